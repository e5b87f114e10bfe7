/*
 * Runs the benchmark page: builds a tab bar over panels stacked in one grid cell, wires their
 * buttons to start and cancel methods, and forwards those to a BenchmarkController. The controller
 * reports through the nested Events observer, which posts each report to the main thread. There,
 * runStarted, stageStarted, diskTableUpdated, runFinished and the all-test handlers update the
 * panels, their status lines and the BenchmarkPageState m_state. A run whose result m_state stores
 * shows its scores and sends an upload; one that stores nothing resets its panel. At construction,
 * restore replays what m_state holds through the same display methods a finished run uses.
 */
#include "bench/ui/TestViewController.h"
#include "bench/ui/RunConditionsLine.h"

#include "bench/BenchmarkController.h"
#include "bench/BenchmarkObserver.h"
#include "bench/BenchmarkReports.h"
#include "bench/BenchmarkTexts.h"
#include "bench/ScoreUpload.h"
#include "bench/ui/BenchPanels.h"
#include "bench/ui/BenchTabBar.h"
#include "bench/ui/RunStatusLine.h"
#include "bench/ui/TestResultView.h"
#include "platform/Services.h"
#include "util/Dispatch.h"
#include "util/Logging.h"
#include "util/UserDefaults.h"
#include "widgets/Artwork.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QGridLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace tarvik {

namespace {

// Translated on each call, so the title follows the translator current at the time it is set.
QString kStartTitle() {
    return QCoreApplication::translate("Bench", "开始跑分测试");
}
QString kCancelTitle() {
    return QCoreApplication::translate("Bench", "取消跑分测试");
}

} // namespace

// Receives the runs' reports on their worker thread and posts each to the page on the main
// thread; a report that arrives after the page is gone is dropped.
class TestViewController::Events final : public BenchmarkObserver {
public:
    explicit Events(TestViewController* page)
        : m_page(page) {}

    // Each override captures its arguments by value, because the lambda runs later on the main
    // thread, after the reporting call has returned.
    void runStarted(BenchmarkKind kind) override {
        post([kind](TestViewController& page) { page.runStarted(kind); });
    }
    void stageStarted(const ProgressStage& stage) override {
        post([stage](TestViewController& page) { page.stageStarted(stage); });
    }
    void preFlightFinished(BenchmarkKind kind, const QStringList& warnings) override {
        post([kind, warnings](TestViewController& page) { page.preFlightFinished(kind, warnings); });
    }
    void diskTableUpdated(const DiskTable& table) override {
        post([table](TestViewController& page) { page.diskTableUpdated(table); });
    }
    void runFinished(const RunOutcome& outcome) override {
        post([outcome](TestViewController& page) { page.runFinished(outcome); });
    }
    void allTestStepStarted(RunId run, BenchmarkKind kind) override {
        post([run, kind](TestViewController& page) { page.allTestStepStarted(run, kind); });
    }
    // The reason is logged here, on the reporting thread; only the run and status are posted to
    // the page.
    void allTestFinished(RunId run, RunStatus status, const QString& reason) override {
        if (!reason.isEmpty()) {
            logged(QStringLiteral("all-test run ended: ") + reason);
        }
        post([run, status](TestViewController& page) { page.allTestFinished(run, status); });
    }
    // Writes straight to the log without posting, since it touches nothing on the page.
    void logged(const QString& line) override { qCDebug(lcBench).noquote() << line; }

private:
    // The QPointer copy is checked on the main thread when the task runs, and it reads null once
    // the page is destroyed, so late reports are skipped.
    void post(std::function<void(TestViewController&)> work) {
        postToMain([page = m_page, work = std::move(work)] {
            if (page) {
                work(*page);
            }
        });
    }

    const QPointer<TestViewController> m_page;
};

// Delegates with the user's home folder as the disk run's work folder.
TestViewController::TestViewController(Services& services, QWidget* parent)
    : TestViewController(services, QDir::homePath(), parent) {}

// m_state is built from m_defaults, which is declared before it in the class, so m_defaults is
// already bound.
TestViewController::TestViewController(Services& services, const QString& homePath, QWidget* parent)
    : ColorView(colors::trvkRight(), parent)
    , m_services(services)
    , m_defaults(services.defaults != nullptr ? *services.defaults : UserDefaults::standard())
    , m_state(m_defaults)
    , m_homePath(homePath) {
    setObjectName(QStringLiteral("TestViewController"));
    // Created before the controller, which is given a reference to it below.
    m_events = std::make_unique<Events>(this);
    // The environment points at m_defaults and m_benchmarkQueue; both are declared before
    // m_controller, so they outlive it.
    RunEnvironment environment;
    environment.bundlePath = services.bundlePath;
    environment.defaults = &m_defaults;
    environment.queue = &m_benchmarkQueue;
    environment.homePath = m_homePath;
    environment.fileSystemInfo = services.fileSystemInfo;
    if (services.runWatcher) {
        // A watcher is passed only when the services supply a factory for one.
        environment.watcher = services.runWatcher(false);
    }
    m_controller = std::make_unique<BenchmarkController>(environment, *m_events);
    // The views must exist before restore, which writes stored results into them.
    buildViews();
    restore();
}

TestViewController::~TestViewController() {
    // Ends the running work and waits for its thread, whose reports then find the page gone.
    m_controller.reset();
}

void TestViewController::buildViews() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(0);

    // The label order must match the Tab enum, because tabClicked reports an index into it.
    m_tabBar =
        new BenchTabBar({QCoreApplication::translate("Bench", "综合跑分"), QStringLiteral("CPU"),
                         QCoreApplication::translate("Bench", "显卡"), QCoreApplication::translate("Bench", "硬盘"),
                         QCoreApplication::translate("Bench", "内存")},
                        this);
    // Indexed by Tab values; the loop relies on the enum running contiguously from allTab to
    // memTab.
    const char* tabNames[] = {"allTestTab", "cpuTab", "gpuTab", "hddTab", "memTab"};
    for (int index = allTab; index <= memTab; ++index) {
        m_tabBar->tab(index)->setObjectName(QLatin1String(tabNames[index]));
    }
    // An index outside the enum matches no case and does nothing.
    connect(m_tabBar, &BenchTabBar::tabClicked, this, [this](int index) {
        switch (index) {
        case allTab:
            allTestButtonClick();
            break;
        case cpuTab:
            cpuTestBtnClick();
            break;
        case gpuTab:
            gpuTestBtnClick();
            break;
        case hddTab:
            hddTestBtnClick();
            break;
        case memTab:
            memTestBtnClick();
            break;
        }
    });
    layout->addWidget(m_tabBar);

    // The panels share one place; the result panel, made last, lies above the others.
    auto* content = new QWidget(this);
    // Every panel is put in cell (0,0) below; showPanel and the result view's show and hide decide
    // which one is seen.
    auto* stack = new QGridLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content, 1);

    m_allTestPanel = new AllTestPanel(content);
    connect(m_allTestPanel, &AllTestPanel::startClicked, this, &TestViewController::startAllTest);
    m_cpuPanel = new CpuTestPanel(content);
    connect(m_cpuPanel, &CpuTestPanel::startRequested, this, &TestViewController::startCpuTest);
    m_gpuPanel = new GraphicsTestPanel(content);
    m_diskPanel = new DiskTestPanel(content);
    connect(m_diskPanel, &DiskTestPanel::startRequested, this, &TestViewController::startHddTest);
    m_memoryPanel = new MemoryTestPanel(content);
    connect(m_memoryPanel, &MemoryTestPanel::startRequested, this, &TestViewController::startMemTest);
    // The conditions and grade line under each benchmark panel's result.
    m_cpuConditionsLine = new RunConditionsLine(QStringLiteral("cpuConditionsLine"), m_cpuPanel);
    m_cpuPanel->addResultView(m_cpuConditionsLine);
    m_diskConditionsLine = new RunConditionsLine(QStringLiteral("hddConditionsLine"), m_diskPanel);
    m_diskPanel->addResultView(m_diskConditionsLine);
    m_memoryConditionsLine = new RunConditionsLine(QStringLiteral("memConditionsLine"), m_memoryPanel);
    m_memoryPanel->addResultView(m_memoryConditionsLine);
    // The result panel's again button starts a new all-test run, or cancels one in progress,
    // through allTestAgain.
    m_resultView = new TestResultView(content);
    connect(m_resultView, &TestResultView::againClicked, this, &TestViewController::allTestAgain);

    m_allTestLine = new RunStatusLine(QStringLiteral("allTestStatusLine"), m_allTestPanel);
    m_allTestPanel->addStatusView(m_allTestLine);
    m_cpuLine = new RunStatusLine(QStringLiteral("cpuStatusLine"), m_cpuPanel);
    m_cpuPanel->addStatusView(m_cpuLine);
    m_memoryLine = new RunStatusLine(QStringLiteral("memStatusLine"), m_memoryPanel);
    m_memoryPanel->addStatusView(m_memoryLine);
    m_diskLine = new RunStatusLine(QStringLiteral("hddStatusLine"), m_diskPanel);
    m_diskPanel->addStatusView(m_diskLine);
    // Added after the result panel's bottom stretch, so it sits at the foot of that panel.
    m_resultLine = new RunStatusLine(QStringLiteral("resultUploadLine"), m_resultView);
    m_resultView->layout()->addWidget(m_resultLine);

    for (QWidget* panel : std::initializer_list<QWidget*>{m_allTestPanel, m_cpuPanel, m_gpuPanel, m_diskPanel,
                                                          m_memoryPanel, m_resultView}) {
        stack->addWidget(panel, 0, 0);
    }
}

// Opening: the all-test tab, and what the store holds.

void TestViewController::restore() {
    // Starts on the all-test tab with the result panel hidden; stored results then go through the
    // same show methods a finished run uses, so m_state and the panels agree.
    m_tabBar->selectAtOnce(allTab);
    showPanel(m_allTestPanel);
    m_resultView->hide();

    const StoredBenchmarkResults stored = m_state.restore();
    m_resultView->setNames(stored.cpuName, stored.gpuName, stored.memName, stored.hddName);
    if (stored.cpu) {
        showCpuResult(stored.cpu->multiCoreScore, stored.cpu->singleCoreScore);
    }
    if (stored.memoryScore) {
        showMemoryResult(*stored.memoryScore);
    }
    if (stored.disk) {
        m_diskPanel->showResult(stored.disk->totalScore, stored.disk->writeScore, stored.disk->readScore,
                                stored.disk->table);
        // The result panel comes up only when a disk result exists and allTestComplete holds; a
        // stored disk result alone fills just the disk panel.
        if (stored.allTestComplete()) {
            showAllTestResult(stored.disk->totalScore);
        }
    }
}

// Tab switching.

void TestViewController::selectTab(int index, bool hideResult) {
    m_tabBar->select(index);
    // Indexed by Tab, so this order must match the enum.
    QWidget* panels[] = {m_allTestPanel, m_cpuPanel, m_gpuPanel, m_diskPanel, m_memoryPanel};
    showPanel(panels[index]);
    // The all-test tab passes false, so a result panel already shown stays above the all-test
    // panel.
    if (hideResult) {
        m_resultView->hide();
    }
}

// Leaves m_resultView alone; its visibility is handled by its own callers.
void TestViewController::showPanel(QWidget* panel) {
    for (QWidget* each :
         std::initializer_list<QWidget*>{m_allTestPanel, m_cpuPanel, m_gpuPanel, m_diskPanel, m_memoryPanel}) {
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
    // True for any run, single or all-test, not only an all-test one.
    return m_controller->isRunning();
}

PanelState TestViewController::panelState(BenchmarkKind kind) const {
    return m_state.panel(kind);
}

void TestViewController::startAllTest() {
    // The all-test panel with its tab (the result panel's again button may be pressed over another tab).
    if (m_allTestPanel->isHidden()) {
        selectTab(allTab, false);
    }
    // Set before the running check, so a press that cancels also counts as started.
    m_allTestStarted = true;
    m_allTestPanel->setButtonTitle(kCancelTitle());
    if (!isAllTesting()) {
        // The area shows the run, not the result of the previous one.
        m_resultView->hide();
        // m_state records the returned run so later all-test reports can be matched against it.
        m_state.allTestStarted(m_controller->startAll());
        return;
    }
    // Pressed while any run is in progress, the same button cancels it with the all type.
    cancelTests(TRVKCancelType::all);
}

void TestViewController::allTestAgain() {
    // Behaves exactly like the all-test button, so pressing again during a run cancels it.
    startAllTest();
}

void TestViewController::startCpuTest() {
    // While the CPU panel shows its run, its button reads "取消跑分测试" and ends that run.
    if (m_state.panel(BenchmarkKind::cpu) == PanelState::testing && isAllTesting()) {
        cancelTests(TRVKCancelType::cpu);
        return;
    }
    // A run in progress is ended first (the controller waits for it before the new one begins).
    m_controller->start(BenchmarkKind::cpu);
}

void TestViewController::startMemTest() {
    // Like the CPU panel's, the memory and disk panels' buttons end their own run while it shows.
    if (m_state.panel(BenchmarkKind::memory) == PanelState::testing && isAllTesting()) {
        cancelTests(TRVKCancelType::mem);
        return;
    }
    m_controller->start(BenchmarkKind::memory);
}

void TestViewController::startHddTest() {
    if (m_state.panel(BenchmarkKind::disk) == PanelState::testing && isAllTesting()) {
        cancelTests(TRVKCancelType::hdd);
        return;
    }
    m_controller->start(BenchmarkKind::disk);
}

void TestViewController::cancelTests(TRVKCancelType type) {
    // Ends the running work whatever its kind; its panel returns to not tested when its end is
    // reported. The type says which controls to reset now.
    m_controller->cancel(type);
    m_state.cancelRequested(type);
    // Only the CPU type resets its panel here; the memory and disk panels are reset when
    // runFinished reports the cancelled run.
    if (type == TRVKCancelType::cpu) {
        m_cpuPanel->reset();
    } else if (type == TRVKCancelType::all) {
        if (m_allTestPanel->isHidden()) {
            selectTab(allTab, false);
        }
        m_resultView->hide();
        // Returns the all-test panel to its intro and the CPU panel's button to the start title.
        resetAllTestArea();
        m_cpuPanel->setStartTitle(kStartTitle());
        // A panel that shows a result keeps its full bar: the bar belongs to its done state.
        if (m_state.panel(BenchmarkKind::cpu) != PanelState::done) {
            m_cpuPanel->clearBar();
        }
        if (m_state.panel(BenchmarkKind::memory) != PanelState::done) {
            m_memoryPanel->clearBar();
        }
        if (m_state.panel(BenchmarkKind::disk) != PanelState::done) {
            m_diskPanel->clearBar();
        }
    }
}

// What the runs report.

void TestViewController::runStarted(BenchmarkKind kind) {
    m_state.runStarted(kind);
    // The step counter restarts for each run; CPU and memory reach step 1 at their first stage.
    m_runStep = 0;
    statusLineFor(kind)->runStarted(kind);
    // The disk run's first phase begins with it; its table tells when each next one begins.
    if (kind == BenchmarkKind::disk) {
        // For a disk run, the first step counts from the start: it is 1 here, and each table
        // update while testing adds one, up to kDiskRunSteps.
        showStep(kind, m_runStep = 1);
    }
    switch (kind) {
    case BenchmarkKind::cpu:
        m_cpuPanel->showTesting(benchingImage(QStringLiteral("cpu_benching")));
        break;
    case BenchmarkKind::memory:
        m_memoryPanel->showTesting(benchingImage(QStringLiteral("memory_benching")));
        break;
    case BenchmarkKind::disk:
        m_diskPanel->showTesting(benchingImage(QStringLiteral("disk_benching")));
        break;
    }
}

void TestViewController::stageStarted(const ProgressStage& stage) {
    // The disk run shows its progress by filling the table, not on its bar.
    if (stage.kind == BenchmarkKind::cpu) {
        m_cpuPanel->startStage(stage.start, stage.cap);
    } else if (stage.kind == BenchmarkKind::memory) {
        m_memoryPanel->startStage(stage.start, stage.cap);
    }
    // Every reported stage advances the step, whatever its kind.
    showStep(stage.kind, ++m_runStep);
}

void TestViewController::diskTableUpdated(const DiskTable& table) {
    m_diskPanel->showTable(table);
    // Advances only while the disk panel is testing and below kDiskRunSteps, so table updates
    // outside a run, or extra ones, leave the step alone.
    if (m_state.panel(BenchmarkKind::disk) == PanelState::testing && m_runStep < kDiskRunSteps) {
        showStep(BenchmarkKind::disk, ++m_runStep);
    }
}

void TestViewController::showStep(BenchmarkKind kind, int step) {
    statusLineFor(kind)->stepStarted(step);
    // The all-test line repeats the step only while it is showing a run.
    if (m_allTestLine->isRunning()) {
        m_allTestLine->stepStarted(step);
    }
}

RunStatusLine* TestViewController::statusLineFor(BenchmarkKind kind) const {
    switch (kind) {
    case BenchmarkKind::cpu:
        return m_cpuLine;
    case BenchmarkKind::memory:
        return m_memoryLine;
    case BenchmarkKind::disk:
        // Disk falls through to the return below, so a kind outside the three also gets the disk
        // line.
        break;
    }
    return m_diskLine;
}

void TestViewController::uploadScores(const RunOutcome& outcome) {
    // The panel of the run says whether its scores reached the server; after a disk run the
    // all-test upload goes out and the result panel says it too.
    QPointer<RunStatusLine> panelLine = statusLineFor(outcome.kind);
    // Null for CPU and memory runs, so each then visits only the panel's line.
    QPointer<RunStatusLine> resultLine = outcome.kind == BenchmarkKind::disk ? m_resultLine : nullptr;
    const auto each = [panelLine, resultLine](const std::function<void(RunStatusLine&)>& show) {
        for (RunStatusLine* line : {panelLine.data(), resultLine.data()}) {
            if (line != nullptr) {
                show(*line);
            }
        }
    };
    each([](RunStatusLine& line) { line.uploadStarted(); });
    // The reply callback captures each by value, with its QPointers, so it does not depend on this
    // call's frame.
    const bool sent = sendScoreUpload(outcome, m_defaults, [each](const MDRequest::Reply& reply) {
        each([&reply](RunStatusLine& line) { line.uploadAnswered(reply); });
    });
    // When nothing was sent, the lines drop the upload-started text.
    if (!sent) {
        each([](RunStatusLine& line) { line.clear(); });
    }
}

void TestViewController::preFlightFinished(BenchmarkKind kind, const QStringList& warnings) {
    // Skipped when no conditions line matches the kind.
    if (RunConditionsLine* line = conditionsLineFor(kind)) {
        line->showWarnings(warnings);
    }
}

RunConditionsLine* TestViewController::conditionsLineFor(BenchmarkKind kind) const {
    switch (kind) {
    case BenchmarkKind::cpu:
        return m_cpuConditionsLine;
    case BenchmarkKind::memory:
        return m_memoryConditionsLine;
    case BenchmarkKind::disk:
        return m_diskConditionsLine;
    }
    return nullptr;
}

void TestViewController::runFinished(const RunOutcome& outcome) {
    if (RunConditionsLine* line = conditionsLineFor(outcome.kind)) {
        // A completed run with an assessment shows it, a completed run without one leaves the line
        // unchanged, and any other status clears it.
        if (outcome.status == RunStatus::completed && outcome.assessment) {
            line->showAssessment(*outcome.assessment);
        } else if (outcome.status != RunStatus::completed) {
            line->clearLine();
        }
    }
    // Stopped before the stored check, so the ticker ends however the run ends; the disk panel has
    // no ticker call.
    if (outcome.kind == BenchmarkKind::cpu) {
        m_cpuPanel->stopTicker();
    } else if (outcome.kind == BenchmarkKind::memory) {
        m_memoryPanel->stopTicker();
    }
    if (!m_state.runFinished(outcome)) {
        // Cancelled, or no figure: nothing was stored and nothing is shown (the run logged why);
        // the panel says so briefly.
        if (outcome.status == RunStatus::cancelled) {
            statusLineFor(outcome.kind)->runCancelled();
        } else {
            statusLineFor(outcome.kind)->runFailed(outcome.reason);
        }
        switch (outcome.kind) {
        case BenchmarkKind::cpu:
            m_cpuPanel->reset();
            break;
        case BenchmarkKind::memory:
            m_memoryPanel->reset();
            break;
        case BenchmarkKind::disk:
            // The table goes back to what is stored: a run that stored nothing leaves no texts behind.
            m_diskPanel->reset(m_state.storedDiskTable());
            break;
        }
        return;
    }
    // Only the first present result is used, checked in CPU, memory, disk order.
    if (outcome.cpu) {
        m_cpuPanel->stopPicture();
        showCpuResult(outcome.cpu->multiCoreScore, outcome.cpu->singleCoreScore);
    } else if (outcome.memory) {
        m_memoryPanel->stopPicture();
        showMemoryResult(outcome.memory->score);
    } else if (outcome.disk) {
        const DiskResult& result = *outcome.disk;
        m_diskPanel->stopPicture();
        m_memoryPanel->stopPicture();
        m_diskPanel->showResult(result.totalScore, result.writeScore, result.readScore,
                                DiskTable{result.writeInfo, result.readInfo});
        // Called for every stored disk result, whether the run was an all-test or a single disk
        // test, so the result panel comes up over the current tab.
        showAllTestResult(result.totalScore);
    }
    // Reached only for stored results; cancelled and figure-less runs returned above.
    uploadScores(outcome);
}

void TestViewController::allTestStepStarted(RunId run, BenchmarkKind kind) {
    // Reports from a run m_state no longer follows, such as one that was cancelled and replaced,
    // are dropped.
    if (!m_state.isFollowedAllTest(run)) {
        return;
    }
    // Indexed by the kind's integer value, so the rows must follow BenchmarkKind's order;
    // QT_TRANSLATE_NOOP only marks the texts, and translate looks them up when used.
    static const std::pair<const char*, const char*> steps[] = {
        {"cpu_benching", QT_TRANSLATE_NOOP("Bench", "正在进行CPU性能测试...")},
        {"memory_benching", QT_TRANSLATE_NOOP("Bench", "正在进行内存性能测试...")},
        {"disk_benching", QT_TRANSLATE_NOOP("Bench", "正在进行硬盘性能测试...")},
    };
    const auto& step = steps[static_cast<int>(kind)];
    m_allTestPanel->showStep(benchingImage(QString::fromLatin1(step.first)),
                             QCoreApplication::translate("Bench", step.second));
    m_allTestLine->runStarted(kind);
}

void TestViewController::allTestFinished(RunId run, RunStatus status) {
    // A newer all-test run, started after this one was cancelled, keeps what it shows. A run that
    // completed shows its result panel; any other says briefly that nothing was stored.
    if (m_state.isFollowedAllTest(run)) {
        // Stops following the run; for a completed run this only clears the line, because the disk
        // run's runFinished already showed the result panel.
        m_state.allTestEnded(run);
        resetAllTestArea();
        if (status == RunStatus::cancelled) {
            m_allTestLine->runCancelled();
        } else if (status == RunStatus::failed) {
            // The all-test line gets no reason, because only the run and status reach the page.
            m_allTestLine->runFailed(QString());
        } else {
            m_allTestLine->clear();
        }
    }
}

// Result displays.

void TestViewController::showCpuResult(double multiCoreScore, double singleCoreScore) {
    m_state.cpuResultShown(multiCoreScore, singleCoreScore);
    // The result row shows the sum: for example, 800.5 multi-core plus 200.25 single-core gives
    // formatScore(1000.75).
    m_resultView->setCpuScore(formatScore(multiCoreScore + singleCoreScore));
    m_cpuPanel->showResult(multiCoreScore, singleCoreScore);
}

void TestViewController::showMemoryResult(qint64 score) {
    m_state.memoryResultShown(score);
    // Without a readable memory module the speed is unknown: the placeholder, not a blank.
    const QString speed = m_state.storedMemorySpeed().trimmed();
    m_memoryPanel->showResult(score, speed.isEmpty() ? QStringLiteral("--") : speed);
    m_resultView->setMemoryScore(QString::number(score));
}

void TestViewController::showAllTestResult(qint64 diskTotalScore) {
    m_resultView->setDiskScore(QString::number(diskTotalScore));
    // The overall figure comes from m_state, given the disk total just shown.
    m_resultView->setOverallScore(m_state.overallScore(diskTotalScore));
    m_resultView->show();
    // Raised so it stays over the other panels in the shared cell; hiding the all-test panel
    // leaves only the result in view.
    m_resultView->raise();
    m_allTestPanel->hide();
}

void TestViewController::resetAllTestArea() {
    m_allTestPanel->showIntro();
}

QString TestViewController::benchingImage(const QString& name) const {
    // Picks the image variant for the appearance current when the run starts; a later appearance
    // change does not swap it.
    return appearanceVariant(name, currentAppearance());
}

} // namespace tarvik
