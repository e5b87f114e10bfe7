#include "app/MainSplitViewController.h"

#include "app/MainViewController.h"

namespace tarvik {

MainSplitViewController::MainSplitViewController(Services& services, PageFactories factories, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
    , m_sideBar(nullptr)
    , m_shelf(std::make_unique<QWidget>()) {
    setObjectName(QStringLiteral("MainSplitViewController"));
    setChildrenCollapsible(false);
    setHandleWidth(0);
    QWidget* home = factories.home(services);
    m_sideBar = new MainViewController(this, services, std::move(factories));
    m_sideBar->setMinimumWidth(kSideBarWidth);
    m_sideBar->setMaximumWidth(kSideBarWidth);
    addWidget(m_sideBar);
    addWidget(home);
    setCollapsible(0, false);
    setCollapsible(1, false);
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    // Left alone, the splitter would share the width out evenly and leave a gap beside the side bar.
    setSizes({kSideBarWidth, QWIDGETSIZE_MAX});
    // The side bar is not resizable: its edge neither drags nor shows a resize pointer.
    handle(1)->setEnabled(false);
    handle(1)->setCursor(Qt::ArrowCursor);
}

MainSplitViewController::~MainSplitViewController() = default;

QWidget* MainSplitViewController::item(int index) const {
    return widget(index);
}

void MainSplitViewController::replaceItem(int index, QWidget* page) {
    if (page == nullptr || widget(index) == page) {
        return;
    }
    QWidget* previous = replaceWidget(index, page);
    if (previous != nullptr) {
        previous->setParent(m_shelf.get());
    }
}

void MainSplitViewController::keepPage(QWidget* page) {
    if (page != nullptr && page->parent() == nullptr) {
        page->setParent(m_shelf.get());
    }
}

} // namespace tarvik
