#pragma once

#include "bench/BenchmarkTypes.h"
#include "bench/ScoreStore.h"
#include "bench/TRVKCancelType.h"
#include "util/OperationQueue.h"
#include "widgets/ColorView.h"

#include <deque>
#include <memory>

class QAbstractButton;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tarvik {

class AnimatedImageView;
class BenchTabBar;
class BenchmarkController;
class DiskTableView;
class ProgressTicker;
class RunStatusLine;
class TestPanelView;
class TestResultView;
class UserDefaults;
struct Services;

// The benchmark page, "性能跑分": five tabs (all tests, CPU, graphics, disk, memory) over their
// panels and the all-test result panel. The start buttons run the benchmarks through a
// BenchmarkController, off the main thread; what the runs report is posted back here and shown.
// A run that completes stores its scores, shows them and sends its score upload; a run that is
// cancelled or gives no figure shows nothing and returns its panel to the not-tested state.
class TestViewController final : public ColorView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TestViewController)

public:
    // The three states of the CPU, memory and disk panels.
    enum class PanelState { notTested, testing, done };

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
    void startAllTest(QAbstractButton* sender);
    void allTestAgain();
    void startCpuTest();
    void startMemTest();
    void startHddTest();

    // Result displays (main thread).
    void showCpuResult(double multiCoreScore, double singleCoreScore);
    void showMemoryResult(qint64 score);
    void showDiskResult(qint64 totalScore, qint64 writeScore, qint64 readScore);
    void showAllTestResult(qint64 diskTotalScore);

    // The running flag: a run (single or all-test) is in progress.
    bool isAllTesting() const;
    PanelState panelState(BenchmarkKind kind) const;
    BenchmarkController& controller() { return *m_controller; }

    // Set the first time an all-test run is started. Runs never execute on the main thread, so
    // it changes nothing about where a single run executes.
    bool isAllTest = false;

    // Outlets.
    BenchTabBar* tabBar = nullptr;
    QAbstractButton* allTestBtn = nullptr;
    QAbstractButton* cpuTestBtn = nullptr;
    QAbstractButton* gpuTestBtn = nullptr;
    QAbstractButton* hddTestBtn = nullptr;
    QAbstractButton* memTestBtn = nullptr;
    QWidget* lineView = nullptr;

    TestPanelView* allTestView = nullptr;
    TestPanelView* cpuTestView = nullptr;
    TestPanelView* gpuTestView = nullptr;
    TestPanelView* hddTestView = nullptr;
    TestPanelView* memTestView = nullptr;
    TestResultView* testResultView = nullptr;

    AnimatedImageView* allTestImgView = nullptr;
    AnimatedImageView* cpuTestImageView = nullptr;
    AnimatedImageView* memTestImageVIew = nullptr;
    AnimatedImageView* hddTestImageView = nullptr;
    AnimatedImageView* gpuImageView = nullptr;

    QProgressBar* cpuProgressView = nullptr;
    QProgressBar* memProgressView = nullptr;
    QProgressBar* hddProgressView = nullptr;
    QProgressBar* gpuProgressView = nullptr;

    QPushButton* startAllTestBtn = nullptr;
    QPushButton* cpuStartTestBtn = nullptr;
    QPushButton* memStartTestBtn = nullptr;
    QPushButton* hddStartTestBtn = nullptr;
    QPushButton* startGpuTestBtn = nullptr;
    QPushButton* cpuTestAgainButton = nullptr;
    QPushButton* memAgainTestBtn = nullptr;
    QPushButton* hddAgainTestBtn = nullptr;

    QLabel* allTestHintLabel = nullptr;
    QLabel* gpuTitleLabel = nullptr;
    QLabel* gpuHintLabel = nullptr;
    QLabel* cpuTotalScoreLabel = nullptr;
    QLabel* cpuSingleCoreScoreLabel = nullptr;
    QLabel* memScoreLabel = nullptr;
    QLabel* memFrequencyLabel = nullptr;
    QLabel* hddScoreLabel = nullptr;
    QLabel* hddWriteScoreLabel = nullptr;
    QLabel* hddReadScoreLabel = nullptr;

    // Under each panel's bar: the phase and time of a run, a word after a cancel, the upload's fate.
    RunStatusLine* allTestStatusLine = nullptr;
    RunStatusLine* cpuStatusLine = nullptr;
    RunStatusLine* memStatusLine = nullptr;
    RunStatusLine* hddStatusLine = nullptr;

    QWidget* hddScrollView = nullptr;
    DiskTableView* hddTableView = nullptr;

    // Disk table: row names, the write column and the read column.
    const QStringList array;
    QStringList array2;
    QStringList array3;

    // The queue the runs' tool steps execute on, one after another.
    OperationQueue cpuTestQueue;

private:
    class Events;
    enum class Session { cpu, memory, disk, all };
    enum Tab { allTab, cpuTab, gpuTab, hddTab, memTab };

    void buildViews();
    void viewDidLoad();
    void selectTab(int index, bool hideResult);
    void showPanel(TestPanelView* panel);

    void startSingle(BenchmarkKind kind);
    void cancelTests(TRVKCancelType type);

    // What the runs report, on the main thread.
    void runStarted(BenchmarkKind kind);
    void stageStarted(const ProgressStage& stage);
    void diskTableUpdated(const DiskTable& table);
    void runFinished(const RunOutcome& outcome);
    void allTestStepStarted(BenchmarkKind kind);
    void allTestFinished(RunStatus status);
    bool isLatestAllTest() const;

    void finishCpuBenchmark(const CpuResult& result);
    void finishMemoryBenchmark(const MemoryResult& result);
    void finishDiskBenchmark(const RunOutcome& outcome);
    void uploadScores(const RunOutcome& outcome);

    void resetCpuPanel();
    void resetMemoryPanel();
    void resetDiskPanel();
    void resetAllTestArea();
    void removeWorkFolderInBackground();
    QString benchingImage(const QString& name) const;
    ProgressTicker* tickerFor(BenchmarkKind kind) const;
    RunStatusLine* statusLineFor(BenchmarkKind kind) const;
    // The step lines show: the all-test line follows the step of the run in progress.
    void showStep(BenchmarkKind kind, int step);
    PanelState& stateOf(BenchmarkKind kind);

    Services& m_services;
    UserDefaults& m_defaults;
    ScoreStore m_store;
    QString m_homePath;
    ProgressTicker* m_cpuTicker = nullptr;
    ProgressTicker* m_memTicker = nullptr;
    PanelState m_cpuState = PanelState::notTested;
    PanelState m_memState = PanelState::notTested;
    PanelState m_hddState = PanelState::notTested;
    // The step the disk run is at: one more for each cell of its table it fills.
    int m_diskStep = 0;
    int m_runStep = 0;
    // The runs started from this page whose end has not been reported yet, oldest first: a report
    // belongs to the oldest, so one of a cancelled run never changes what a newer run shows.
    std::deque<Session> m_sessions;
    // Declared before the controller, which reports to it until the controller is gone.
    std::unique_ptr<Events> m_events;
    std::unique_ptr<BenchmarkController> m_controller;
};

} // namespace tarvik
