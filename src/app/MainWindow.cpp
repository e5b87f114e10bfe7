/*
 * Hosts the split view in a frameless top-level window. Because the window manager draws no frame,
 * this file supplies both ways of changing the window: a corner size grip for resizing and a
 * system move for presses that reach the window. showPage goes through the side bar's selectRow,
 * so it behaves exactly like a click.
 */
#include "app/MainWindow.h"

#include "app/MainSplitViewController.h"
#include "app/MainViewController.h"

#include <QMouseEvent>
#include <QSizeGrip>
#include <QVBoxLayout>
#include <QWindow>

namespace tarvik {

MainWindow::MainWindow(Services& services, PageFactories factories, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_split(new MainSplitViewController(services, std::move(factories), this))
    , m_grip(nullptr) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Tarvik"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_split);
    // The minimum equals the default size, so the window never gets smaller than 1120 by 650.
    setMinimumSize(kDefaultWidth, kDefaultHeight);
    resize(kDefaultWidth, kDefaultHeight);
    // Without the window manager's frame, the corner grip is how the window is made larger.
    m_grip = new QSizeGrip(this);
    m_grip->setObjectName(QStringLiteral("sizeGrip"));
    m_grip->setFixedSize(14, 14);
    // Raised above the split view, which would otherwise cover the corner.
    m_grip->raise();
}

MainWindow::~MainWindow() = default;

void MainWindow::showPage(int row) {
    // Row 0 is passed over, so asking for the home page never calls selectRow.
    if (row != 0) {
        m_split->sideBar()->selectRow(row);
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Pins the grip to the bottom-right corner: at 1120 by 650 it sits at (1106, 636).
    m_grip->move(width() - m_grip->width(), height() - m_grip->height());
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    // Only presses that no child takes arrive here. The window system then runs the drag; if it
    // cannot start one, the press goes to the default handling.
    if (event->button() == Qt::LeftButton && windowHandle() != nullptr && windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace tarvik
