#pragma once

#include "bench/BenchmarkPageState.h"
#include "bench/BenchmarkTypes.h"
#include "bench/TRVKCancelType.h"
#include "util/OperationQueue.h"
#include "widgets/ColorView.h"

#include <memory>

class QAbstractButton;

namespace tarvik {

class RunStatusLine;

class AllTestPanel;
class BenchTabBar;
class BenchmarkController;
class CpuTestPanel;
class DiskTestPanel;
class GraphicsTestPanel;
class MemoryTestPanel;
class RunConditionsLine;
class TestPanelView;
class TestResultView;
class UserDefaults;
struct Services;

// The benchmark page, "性能跑分": five tabs (all tests, CPU, graphics, disk, memory) over their
// panels and the all-test result panel. The start buttons run the benchmarks through a
// BenchmarkController, off the main thread; what the runs report is posted back here and shown.
// A run that completes stores its scores, shows them and sends its score upload; a run that is
// cancelled or gives no figure shows nothing and returns its panel to the not-tested state.
// The page's state (panel states, restore, the followed all-test run, the upload policy) is a
// BenchmarkPageState; each panel is a widget class of BenchPanels.h. Widgets are found by
// objectName: the tabs "allTestTab", "cpuTab", "gpuTab", "hddTab", "memTab", the tab bar's
// "lineView", the panels "allTestView", "cpuTestView", "gpuTestView", "hddTestView", "memTestView"
// (their parts named as TestPanelView says) and "testResultView".
class TestViewController final : public ColorView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TestViewController)

public:
    using PanelState = tarvik::PanelState;

    // `homePath` holds the work folder of the disk run; the user's home folder by default.
    explicit TestViewController(Services& services, QWidget* parent = nullptr);
    TestViewController(Services& services, const QString& homePath, QWidget* parent = nullptr);
    ~TestViewController() override;

    // Tab actions.
    void allTestButtonClick();
    void cpuTestBtnClick();
    void gpuTestBtnClick();
    void hddTestBtnClick();
    void memTestBtnClick();

    // Start actions. The all-test button starts the all-test run, or cancels whatever runs.
    void startAllTest();
    void allTestAgain();
    void startCpuTest();
    void startMemTest();
    void startHddTest();

    // The running flag: a run (single or all-test) is in progress.
    bool isAllTesting() const;
    PanelState panelState(BenchmarkKind kind) const;
    // Whether an all-test run was ever started from this page.
    bool hasStartedAllTest() const { return m_allTestStarted; }
    BenchmarkController& controller() { return *m_controller; }

private:
    class Events;
    enum Tab { allTab, cpuTab, gpuTab, hddTab, memTab };

    void buildViews();
    void restore();
    void selectTab(int index, bool hideResult);
    void showPanel(QWidget* panel);

    void cancelTests(TRVKCancelType type);

    // What the runs report, on the main thread.
    void runStarted(BenchmarkKind kind);
    void stageStarted(const ProgressStage& stage);
    void diskTableUpdated(const DiskTable& table);
    void runFinished(const RunOutcome& outcome);
    void preFlightFinished(BenchmarkKind kind, const QStringList& warnings);
    RunConditionsLine* conditionsLineFor(BenchmarkKind kind) const;
    void allTestStepStarted(RunId run, BenchmarkKind kind);
    void allTestFinished(RunId run, RunStatus status);
    RunStatusLine* statusLineFor(BenchmarkKind kind) const;
    // Step `step` of a run began: its panel's line says so, and the all-test line while it follows.
    void showStep(BenchmarkKind kind, int step);
    void uploadScores(const RunOutcome& outcome);

    void showCpuResult(double multiCoreScore, double singleCoreScore);
    void showMemoryResult(qint64 score);
    void showAllTestResult(qint64 diskTotalScore);
    void resetAllTestArea();
    QString benchingImage(const QString& name) const;

    Services& m_services;
    UserDefaults& m_defaults;
    BenchmarkPageState m_state;
    QString m_homePath;
    bool m_allTestStarted = false;

    BenchTabBar* m_tabBar = nullptr;
    AllTestPanel* m_allTestPanel = nullptr;
    CpuTestPanel* m_cpuPanel = nullptr;
    GraphicsTestPanel* m_gpuPanel = nullptr;
    DiskTestPanel* m_diskPanel = nullptr;
    MemoryTestPanel* m_memoryPanel = nullptr;
    TestResultView* m_resultView = nullptr;
    // Under each panel's bar: the phase and time of a run, a word after a cancel or a failure, the
    // upload's fate; the result panel's line says the all-test upload's.
    RunStatusLine* m_allTestLine = nullptr;
    RunStatusLine* m_cpuLine = nullptr;
    RunStatusLine* m_memoryLine = nullptr;
    RunStatusLine* m_diskLine = nullptr;
    RunStatusLine* m_resultLine = nullptr;
    // The step the running run is at (CPU and memory: one per stage; disk: one per table cell).
    int m_runStep = 0;
    RunConditionsLine* m_cpuConditionsLine = nullptr;
    RunConditionsLine* m_diskConditionsLine = nullptr;
    RunConditionsLine* m_memoryConditionsLine = nullptr;

    // The queue the runs' tool steps execute on, one after another.
    OperationQueue m_benchmarkQueue;
    // Declared before the controller, which reports to it until the controller is gone.
    std::unique_ptr<Events> m_events;
    std::unique_ptr<BenchmarkController> m_controller;
};

} // namespace tarvik
