#pragma once

#include "overview/HardwareOverview.h"
#include "overview/HomeRefresh.h"
#include "widgets/ColorView.h"

#include <QDeadlineTimer>
#include <QList>

class QLabel;
class QPushButton;
class QTimer;

namespace tarvik {

class BaseTableView;
class ComponentDetailView;
class MainHomeTableViewCellView;
class MyCpuUsage;
class TopScrollView;
class UseBarView;
class UserDefaults;
struct Services;

// The home page, "硬件检测": the machine's model and system version, the table of identified
// components, and the live block with processor, memory and disk use, four temperatures and the
// fan speed. Building it identifies the hardware, opens the SMC (the process ends with status 69
// when it cannot), starts the processor sampler and the 30-second refresh, and sends the device
// report. Everything runs on the main thread. The refresh pauses while the page is hidden.
class MainHomeViewController final : public ColorView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainHomeViewController)

public:
    static constexpr int kRefreshIntervalMilliseconds = 30000;
    static constexpr int kTableWidth = 617;

    explicit MainHomeViewController(Services& services, QWidget* parent = nullptr);
    ~MainHomeViewController() override;

    // One refresh: temperatures, fan speed, memory and disk use. An SMC error ends it early.
    void refresh();
    // The processor display: the sampler's callback with the load fraction.
    void cpuUseDidRefresh(float fraction);

    // The table.
    int numberOfRows() const;
    MainHomeTableViewCellView* cellView(int row) const;
    // Selecting a row: it becomes selectIndex and the table is drawn again.
    void selectRow(int row);
    // Opens the detail view of row `row` over the page (a click on a row does both).
    void showComponentDetail(int row);
    // The detail view; null until a row was opened.
    ComponentDetailView* detailView() const { return m_detailView; }
    const HardwareOverview& overview() const { return m_overview; }

    bool isRefreshSuspended() const { return m_suspended; }
    int refreshCount() const { return m_refreshCount; }
    MyCpuUsage* cpuUsage() const { return m_cpuUsage; }

    // The interface elements, by the names the rest of the application knows them.
    QPushButton* scanBtn = nullptr;
    TopScrollView* scrollView = nullptr;
    BaseTableView* mainTableView = nullptr;
    UseBarView* cupUseProgressView = nullptr;
    QLabel* cpuUseTextField = nullptr;
    UseBarView* memUseProgressView = nullptr;
    QLabel* memUseTextField = nullptr;
    UseBarView* diskUseProgressView = nullptr;
    QLabel* diskUseTextField = nullptr;
    QLabel* macNameTextField = nullptr;
    QLabel* macOSVersionTextField = nullptr;
    QLabel* cpuTemperatureTextField = nullptr;
    QLabel* memoryTemperatureTextField = nullptr;
    QLabel* gpuTemperatureTextField = nullptr;
    QLabel* hddTemperatureTextField = nullptr;
    QLabel* cpuFanSpeed = nullptr;

    // The repeating refresh timer.
    QTimer* timer = nullptr;
    // The hardware rows, in table order.
    QList<HardwareRow> array2;
    int selectIndex = -1;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildInterface();
    QWidget* buildLivePanel();
    void appendRows(const QList<HardwareRow>& rows);
    void reloadTable();
    void startRefreshTimer();
    void refreshTimerFired();
    void suspendRefresh();
    void resumeRefresh();
    QLabel* temperatureField(TemperatureUse use) const;

    Services& m_services;
    UserDefaults& m_defaults;
    HomeRefreshSources m_refreshSources;
    HardwareOverview m_overview;
    ComponentDetailView* m_detailView = nullptr;
    MyCpuUsage* m_cpuUsage = nullptr;
    // When the next refresh is due, kept while the timer is suspended.
    QDeadlineTimer m_nextRefresh;
    bool m_suspended = false;
    int m_refreshCount = 0;
};

} // namespace tarvik
