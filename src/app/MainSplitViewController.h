#pragma once

#include "app/PageFactories.h"

#include <QSplitter>

#include <memory>

namespace tarvik {

class MainViewController;
struct Services;

// The window's two panes: item 0 is the side bar, fixed at 190 pixels and never collapsed; item 1
// is the page shown, the home page at start-up.
class MainSplitViewController final : public QSplitter {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainSplitViewController)

public:
    static constexpr int kSideBarWidth = 190;

    MainSplitViewController(Services& services, PageFactories factories, QWidget* parent = nullptr);
    ~MainSplitViewController() override;

    MainViewController* sideBar() const { return m_sideBar; }
    QWidget* item(int index) const;
    // Shows `page` as item `index`. The page taken out is kept (hidden, owned here) so that it
    // can come back; putting in the page already there changes nothing.
    void replaceItem(int index, QWidget* page);
    // Takes over a page that is not shown yet.
    void keepPage(QWidget* page);

private:
    MainViewController* m_sideBar;
    // Holds the pages not shown; a window of its own that is never shown.
    std::unique_ptr<QWidget> m_shelf;
};

} // namespace tarvik
