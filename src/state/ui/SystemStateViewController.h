#pragma once

#include "platform/Services.h"
#include "state/SystemStateModel.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

class QPropertyAnimation;
class QPushButton;
class QTableView;

namespace tarvik {

class HistoryView;
class MyCpuUsage;
class SystemStateInfoView;
class SystemStateSmcView;
class SystemStateTemperatureView;
class TemperatureTableModel;
class TopScrollView;

// The "系统状态" page: six tabs over an overview (temperature tiles, usage bars, fan boxes) and
// five tables (CPU, graphics, disk, memory, fans) of the statistics kept by SystemStateModel.
//
// Each time the page is shown it opens the SMC (the process ends with status 69 when that fails)
// and (re)starts its one 5-second tick, the first due at once; showing it again restarts that same
// timer, so there is never more than one tick stream. The tick keeps running while another page is
// shown. The page's own processor sampler feeds the usage panel every 3 s; the tick feeds it the
// memory and disk figures.
class SystemStateViewController final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemStateViewController)

public:
    static constexpr int kTickMilliseconds = 5000;
    static constexpr int kRowHeight = 42;
    static constexpr int kLineAnimationMilliseconds = 500;
    static constexpr QSize kLineSize{26, 2};
    // The tint of the selected tab and the bar under it: (38, 145, 255).
    static QColor selectionColor();

    explicit SystemStateViewController(Services& services, QWidget* parent = nullptr);
    ~SystemStateViewController() override;

    // The tab actions: show one area, tint the clicked button, move the bar under it.
    void allStateBtnClick();
    void cpuStateBtnClick();
    void gpuStateBtnClick();
    void hddStateBtnClick();
    void memStateBtnClick();
    void smcStateBtnClick();
    // The history tab, there when the window has a sensor monitor.
    void historyStateBtnClick();

    // The five tables: each view shows a TemperatureTableModel over its group of the model's
    // statistics, rows 42 points high, columns "名称" (icon and name) to "中间值" (the middle), values
    // followed by " ℃", or " 转/分" in the fan table.
    TemperatureTableModel* tableModel(const QTableView* tableView) const;
    // Hands the five groups to their table models, which announce only the rows that changed.
    void reloadData();

    // One tick (the timer's handler): the model's tick, the tiles, and unless an SMC error ended
    // it, the fan panel, the usage figures and the five tables.
    void tick();

    const SystemStateModel& model() const { return m_model; }
    const QPropertyAnimation* lineAnimation() const { return m_lineAnimation; }

    // The overview: the scrolling area and its content with the three panels.
    QWidget* backView = nullptr;
    TopScrollView* scrollView = nullptr;
    SystemStateTemperatureView* tempView = nullptr;
    SystemStateInfoView* systemInfoView = nullptr;
    SystemStateSmcView* smcInfoView = nullptr;
    // The tabs, in order.
    QPushButton* allStateBtn = nullptr;
    QPushButton* cpuStateBtn = nullptr;
    QPushButton* gpuStateBtn = nullptr;
    QPushButton* hddStateBtn = nullptr;
    QPushButton* memStateBtn = nullptr;
    QPushButton* smcStateBtn = nullptr;
    QPushButton* historyStateBtn = nullptr;
    // The detail tables, each in an area of its own.
    QWidget* cpuScrollView = nullptr;
    QTableView* cpuTableView = nullptr;
    QWidget* gpuScrollView = nullptr;
    QTableView* gpuTableView = nullptr;
    QWidget* hddScrollView = nullptr;
    QTableView* hddTableView = nullptr;
    QWidget* memScrollView = nullptr;
    QTableView* memTableView = nullptr;
    QWidget* smcScrollView = nullptr;
    QTableView* smcTableView = nullptr;
    // The charts of the recorded history (with a monitor only).
    HistoryView* historyView = nullptr;
    // The bar under the selected tab.
    QWidget* lineView = nullptr;
    // The repeating tick.
    QTimer timer;

signals:
    // A tick ran; `completed` is false when an SMC error ended it.
    void tickFinished(bool completed);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void viewDidLoad();
    void viewDidAppear();
    QWidget* makeTabBar();
    QWidget* makeOverview();
    QWidget* makeTableArea(const QString& name, const QString& iconName, const QString& unit, QTableView** tableView);
    void selectTab(QPushButton* button, QWidget* area);
    // Every tab in the standard text colour, the selected one in the selection colour.
    void tintTabs();
    QPoint linePositionUnder(const QPushButton* button) const;

    Services m_services;
    SystemStateModel m_model;
    MyCpuUsage* m_cpuUsage = nullptr;
    QTimer m_firstTick;
    QWidget* m_tabBar = nullptr;
    QPushButton* m_selectedButton = nullptr;
    QPropertyAnimation* m_lineAnimation = nullptr;
};

} // namespace tarvik
