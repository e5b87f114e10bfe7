#pragma once

#include "api/ConnectionState.h"
#include "app/PageFactories.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace tarvik {

class BaseTableView;
class MainSplitViewController;
class TitleBarHoverView;
struct Services;

// The side bar's connection text: "已连接Tarvik数据中心" only when the scoring server answered,
// "未连接Tarvik数据中心" when it did not, and a checking text before anything asked it.
QString connectionText(ConnectionState::Reach reach);

// "v " and the application's short version; "v 1.0.0" when it has none.
QString versionLabelText(const QString& shortVersion);

// The side bar: the four page entries, the title-bar buttons above them and the connection and
// version labels below. Selecting an entry shows its page in item 1 of the split view; the pages
// are made on the first selection of any entry and kept.
class MainViewController final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainViewController)

public:
    MainViewController(MainSplitViewController* splitViewController, Services& services, PageFactories factories,
                       QWidget* parent = nullptr);
    ~MainViewController() override;

    int numberOfRows() const;
    // The page switch done before a row is selected; answers whether the row may be selected.
    bool tableViewShouldSelectRow(int row);
    // The selection moved to `row`: the highlight follows it.
    void tableViewSelectionDidChange(int row);
    // A selection by the user (a click): the page switch, then the selection itself.
    void selectRow(int row);

    bool mouseInside() const;
    QLabel* connectionLabel() const { return m_connectionLabel; }
    QLabel* versionLabel() const { return m_versionLabel; }
    TitleBarHoverView* titleBarButtons() const { return m_titleBarButtons; }

    BaseTableView* mainTableView = nullptr;
    QWidget* backgroundView = nullptr;
    const QStringList array;
    const QStringList imageArray;
    QList<QWidget*> splitItems;
    bool flag = false;
    int selectIndex = -1;
    QAbstractButton* minitButton = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    MainSplitViewController* m_splitViewController;
    Services& m_services;
    PageFactories m_factories;
    TitleBarHoverView* m_titleBarButtons = nullptr;
    QLabel* m_connectionLabel = nullptr;
    QLabel* m_versionLabel = nullptr;
};

} // namespace tarvik
