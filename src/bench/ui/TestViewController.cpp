#include "bench/ui/TestViewController.h"

#include "bench/BenchmarkController.h"
#include "bench/BenchmarkObserver.h"
#include "bench/BenchmarkTexts.h"
#include "bench/ui/BenchTabBar.h"
#include "bench/ui/DiskTableView.h"
#include "bench/ui/ProgressTicker.h"
#include "bench/ui/RunStatusLine.h"
#include "bench/ui/ScoreText.h"
#include "bench/ui/TestPanelView.h"
#include "bench/ui/TestResultView.h"
#include "platform/Services.h"
#include "util/Dispatch.h"
#include "util/Logging.h"
#include "util/UserDefaults.h"
#include "widgets/AnimatedImageView.h"
#include "widgets/Artwork.h"

#include <QDebug>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace tarvik {

namespace {

const QString kStartTitle = QStringLiteral("开始跑分测试");
const QString kCancelTitle = QStringLiteral("取消跑分测试");

} // namespace

// Receives the runs' reports on their worker thread and posts each to the page on the main
// thread; a report that arrives after the page is gone is dropped.
class TestViewController::Events final : public BenchmarkObserver {
public:
    explicit Events(TestViewController* page)
        : m_page(page) {}

    void runStarted(BenchmarkKind kind) override {
        post([kind](TestViewController& page) { page.runStarted(kind); });
    }
    void stageStarted(const ProgressStage& stage) override {
        post([stage](TestViewController& page) { page.stageStarted(stage); });
    }
    void diskTableUpdated(const DiskTable& table) override {
        post([table](TestViewController& page) { page.diskTableUpdated(table); });
    }
    void runFinished(const RunOutcome& outcome) override {
        post([outcome](TestViewController& page) { page.runFinished(outcome); });
    }
    void allTestStepStarted(BenchmarkKind kind) override {
        post([kind](TestViewController& page) { page.allTestStepStarted(kind); });
    }
    void allTestFinished(RunStatus status, const QString& reason) override {
        if (!reason.isEmpty()) {
            logged(QStringLiteral("all-test run ended: ") + reason);
        }
        post([status](TestViewController& page) { page.allTestFinished(status); });
    }
    void logged(const QString& line) override { qCDebug(lcBench).noquote() << line; }

private:
    void post(std::function<void(TestViewController&)> work) {
        postToMain([page = m_page, work = std::move(work)] {
            if (page) {
                work(*page);
            }
        });
    }

    const QPointer<TestViewController> m_page;
};

TestViewController::TestViewController(Services& services, QWidget* parent)
    : TestViewController(services, QDir::homePath(), parent) {}

TestViewController::TestViewController(Services& services, const QString& homePath, QWidget* parent)
    : ColorView(colors::trvkRight(), parent)
    , array(diskTableRowNames())
    , array2(DiskTableView::kRows, QString())
    , array3(DiskTableView::kRows, QString())
    , m_services(services)
    , m_defaults(services.defaults != nullptr ? *services.defaults : UserDefaults::standard())
    , m_store(m_defaults)
    , m_homePath(homePath) {
    setObjectName(QStringLiteral("TestViewController"));
    m_events = std::make_unique<Events>(this);
    RunEnvironment environment;
    environment.bundlePath = services.bundlePath;
    environment.defaults = &m_defaults;
    environment.queue = &cpuTestQueue;
    environment.homePath = m_homePath;
    environment.fileSystemInfo = services.fileSystemInfo;
    m_controller = std::make_unique<BenchmarkController>(environment, *m_events);
    buildViews();
    viewDidLoad();
}

TestViewController::~TestViewController() {
    // Ends the running work and waits for its thread, whose reports then find the page gone.
    m_controller.reset();
}

// Tab switching.

void TestViewController::selectTab(int index, bool hideResult) {
    tabBar->select(index);
    TestPanelView* panels[] = {allTestView, cpuTestView, gpuTestView, hddTestView, memTestView};
    showPanel(panels[index]);
    if (hideResult) {
        testResultView->hide();
    }
}

void TestViewController::showPanel(TestPanelView* panel) {
    for (TestPanelView* each : {allTestView, cpuTestView, gpuTestView, hddTestView, memTestView}) {
        each->setVisible(each == panel);
    }
}

void TestViewController::allTestButtonClick() {
    selectTab(allTab, false);
}

void TestViewController::cpuTestBtnClick() {
    selectTab(cpuTab, true);
}

void TestViewController::gpuTestBtnClick() {
    selectTab(gpuTab, true);
}

void TestViewController::hddTestBtnClick() {
    selectTab(hddTab, true);
}

void TestViewController::memTestBtnClick() {
    selectTab(memTab, true);
}

// Starting and cancelling.

bool TestViewController::isAllTesting() const {
    return m_controller->isRunning();
}

void TestViewController::startAllTest(QAbstractButton* sender) {
    // The all-test panel with its tab (the result panel's again button may be pressed over another tab).
    if (allTestView->isHidden()) {
        selectTab(allTab, false);
    }
    isAllTest = true;
    if (sender != nullptr) {
        sender->setText(kCancelTitle);
    }
    if (!isAllTesting()) {
        // The area shows the run, not the result of the previous one.
        testResultView->hide();
        m_sessions.push_back(Session::all);
        m_controller->startAll();
        return;
    }
    cancelTests(TRVKCancelType::all);
}

void TestViewController::allTestAgain() {
    startAllTest(startAllTestBtn);
}

void TestViewController::startCpuTest() {
    // While the CPU panel shows its run, its button reads "取消跑分测试" and ends that run.
    if (m_cpuState == PanelState::testing && isAllTesting()) {
        cancelTests(TRVKCancelType::cpu);
        return;
    }
    startSingle(BenchmarkKind::cpu);
}

void TestViewController::startMemTest() {
    // Like the CPU panel's, the memory and disk panels' buttons end their own run while it shows.
    if (m_memState == PanelState::testing && isAllTesting()) {
        cancelTests(TRVKCancelType::mem);
        return;
    }
    startSingle(BenchmarkKind::memory);
}

void TestViewController::startHddTest() {
    if (m_hddState == PanelState::testing && isAllTesting()) {
        cancelTests(TRVKCancelType::hdd);
        return;
    }
    startSingle(BenchmarkKind::disk);
}

void TestViewController::startSingle(BenchmarkKind kind) {
    // A run in progress is ended first (the controller waits for it before the new one begins).
    m_sessions.push_back(kind == BenchmarkKind::cpu      ? Session::cpu
                         : kind == BenchmarkKind::memory ? Session::memory
                                                         : Session::disk);
    m_controller->start(kind);
}

void TestViewController::cancelTests(TRVKCancelType type) {
    // Ends the running work whatever its kind; its panel returns to not tested when its end is
    // reported. The type says which controls to reset now.
    m_controller->cancel(type);
    if (type == TRVKCancelType::cpu) {
        resetCpuPanel();
    } else if (type == TRVKCancelType::all) {
        if (allTestView->isHidden()) {
            selectTab(allTab, false);
        }
        testResultView->hide();
        resetAllTestArea();
        cpuStartTestBtn->setText(kStartTitle);
        // A panel that shows a result keeps its full bar: the bar belongs to its done state.
        if (m_cpuState != PanelState::done) {
            m_cpuTicker->showValue(0);
        }
        if (m_memState != PanelState::done) {
            m_memTicker->showValue(0);
        }
        if (m_hddState != PanelState::done) {
            hddProgressView->setValue(0);
        }
    }
}

// What the runs report.

void TestViewController::runStarted(BenchmarkKind kind) {
    stateOf(kind) = PanelState::testing;
    m_runStep = 0;
    m_diskStep = 0;
    statusLineFor(kind)->runStarted(kind);
    if (isLatestAllTest()) {
        allTestStatusLine->runStarted(kind);
    }
    // The disk run's first phase begins with it; its table tells when each next one begins.
    if (kind == BenchmarkKind::disk) {
        showStep(kind, m_diskStep = 1);
    }
    switch (kind) {
    case BenchmarkKind::cpu:
        cpuTestImageView->setImageName(benchingImage(QStringLiteral("cpu_benching")));
        cpuTestImageView->setAnimates(true);
        cpuStartTestBtn->setText(kCancelTitle);
        cpuStartTestBtn->show();
        cpuTotalScoreLabel->hide();
        cpuSingleCoreScoreLabel->hide();
        cpuTestAgainButton->hide();
        m_cpuTicker->showValue(0);
        break;
    case BenchmarkKind::memory:
        memTestImageVIew->setImageName(benchingImage(QStringLiteral("memory_benching")));
        memTestImageVIew->setAnimates(true);
        m_memTicker->showBusy();
        memStartTestBtn->setText(kCancelTitle);
        memStartTestBtn->show();
        memScoreLabel->hide();
        memFrequencyLabel->hide();
        memAgainTestBtn->hide();
        break;
    case BenchmarkKind::disk:
        hddTestImageView->setImageName(benchingImage(QStringLiteral("disk_benching")));
        hddTestImageView->setAnimates(true);
        hddStartTestBtn->setText(kCancelTitle);
        hddStartTestBtn->show();
        hddScoreLabel->hide();
        hddWriteScoreLabel->hide();
        hddReadScoreLabel->hide();
        hddAgainTestBtn->hide();
        hddProgressView->setValue(0);
        hddScrollView->show();
        hddTableView->show();
        break;
    }
}

void TestViewController::stageStarted(const ProgressStage& stage) {
    // The disk run shows its progress by filling the table, not on its bar.
    if (ProgressTicker* ticker = tickerFor(stage.kind)) {
        ticker->startStage(stage.start, stage.cap);
    }
    showStep(stage.kind, ++m_runStep);
}

void TestViewController::diskTableUpdated(const DiskTable& table) {
    array2 = table.write;
    array3 = table.read;
    hddTableView->reloadData(array, array2, array3);
    if (m_hddState == PanelState::testing && m_diskStep < kDiskRunSteps) {
        showStep(BenchmarkKind::disk, ++m_diskStep);
    }
}

void TestViewController::showStep(BenchmarkKind kind, int step) {
    statusLineFor(kind)->stepStarted(step);
    if (isLatestAllTest()) {
        allTestStatusLine->stepStarted(step);
    }
}

void TestViewController::runFinished(const RunOutcome& outcome) {
    if (!m_sessions.empty() && m_sessions.front() != Session::all) {
        m_sessions.pop_front();
    }
    if (ProgressTicker* ticker = tickerFor(outcome.kind)) {
        ticker->stop();
    }
    if (outcome.status == RunStatus::completed) {
        if (outcome.cpu) {
            finishCpuBenchmark(*outcome.cpu);
        } else if (outcome.memory) {
            finishMemoryBenchmark(*outcome.memory);
        } else if (outcome.disk) {
            finishDiskBenchmark(outcome);
        }
        uploadScores(outcome);
        return;
    }
    // Cancelled, or no figure: nothing was stored and nothing is shown (the run logged why); the
    // panel says so briefly.
    if (outcome.status == RunStatus::cancelled) {
        statusLineFor(outcome.kind)->runCancelled();
    } else {
        statusLineFor(outcome.kind)->runFailed(outcome.reason);
    }
    switch (outcome.kind) {
    case BenchmarkKind::cpu:
        resetCpuPanel();
        break;
    case BenchmarkKind::memory:
        resetMemoryPanel();
        break;
    case BenchmarkKind::disk:
        resetDiskPanel();
        break;
    }
}

bool TestViewController::isLatestAllTest() const {
    if (m_sessions.empty() || m_sessions.front() != Session::all) {
        return false;
    }
    return std::count(m_sessions.begin(), m_sessions.end(), Session::all) == 1;
}

void TestViewController::allTestStepStarted(BenchmarkKind kind) {
    if (!isLatestAllTest()) {
        return;
    }
    static const std::pair<const char*, const char*> steps[] = {
        {"cpu_benching", "正在进行CPU性能测试..."},
        {"memory_benching", "正在进行内存性能测试..."},
        {"disk_benching", "正在进行硬盘性能测试..."},
    };
    const auto& step = steps[static_cast<int>(kind)];
    allTestImgView->setImageName(benchingImage(QString::fromLatin1(step.first)));
    allTestImgView->setAnimates(true);
    allTestHintLabel->setText(QString::fromUtf8(step.second));
    startAllTestBtn->setText(kCancelTitle);
}

void TestViewController::allTestFinished(RunStatus status) {
    // Completed: the result panel shows the scores; otherwise nothing is shown but a word that
    // nothing was stored.
    const bool latest = isLatestAllTest();
    if (!m_sessions.empty() && m_sessions.front() == Session::all) {
        m_sessions.pop_front();
    }
    // A newer all-test run, started after this one was cancelled, keeps what it shows.
    if (latest) {
        resetAllTestArea();
        if (status == RunStatus::cancelled) {
            allTestStatusLine->runCancelled();
        } else if (status == RunStatus::failed) {
            allTestStatusLine->runFailed(QString());
        } else {
            allTestStatusLine->clear();
        }
    }
}

QString TestViewController::benchingImage(const QString& name) const {
    return appearanceVariant(name, currentAppearance());
}

RunStatusLine* TestViewController::statusLineFor(BenchmarkKind kind) const {
    switch (kind) {
    case BenchmarkKind::cpu:
        return cpuStatusLine;
    case BenchmarkKind::memory:
        return memStatusLine;
    case BenchmarkKind::disk:
        break;
    }
    return hddStatusLine;
}

ProgressTicker* TestViewController::tickerFor(BenchmarkKind kind) const {
    switch (kind) {
    case BenchmarkKind::cpu:
        return m_cpuTicker;
    case BenchmarkKind::memory:
        return m_memTicker;
    case BenchmarkKind::disk:
        break;
    }
    return nullptr;
}

TestViewController::PanelState& TestViewController::stateOf(BenchmarkKind kind) {
    switch (kind) {
    case BenchmarkKind::cpu:
        return m_cpuState;
    case BenchmarkKind::memory:
        return m_memState;
    case BenchmarkKind::disk:
        break;
    }
    return m_hddState;
}

TestViewController::PanelState TestViewController::panelState(BenchmarkKind kind) const {
    return const_cast<TestViewController*>(this)->stateOf(kind);
}

} // namespace tarvik
