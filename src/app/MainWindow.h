#pragma once

#include "app/PageFactories.h"

#include <QWidget>

class QSizeGrip;

namespace tarvik {

class MainSplitViewController;
struct Services;

// The application's single window: the split view with the side bar and the page, drawn without
// the window manager's frame. The title-bar buttons are the side bar's own; the window moves when
// dragged by any part that does not take the mouse itself.
class MainWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    static constexpr int kDefaultWidth = 1120;
    static constexpr int kDefaultHeight = 650;

    explicit MainWindow(Services& services, PageFactories factories = defaultPageFactories(),
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    MainSplitViewController* splitViewController() const { return m_split; }
    // Opens the side-bar entry `row` (0 home, 1 benchmark, 2 system state, 3 ranking) as a click does.
    void showPage(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    MainSplitViewController* m_split;
    QSizeGrip* m_grip;
};

} // namespace tarvik
