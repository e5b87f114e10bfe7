/*
 * Sets up benchmark-page tests around a temporary bundle whose tools are shell scripts written by
 * each test, a defaults store inside that bundle, and a Services object that points the page at
 * both. A test first writes tools or stored scores, then calls open(). open() builds the
 * TestViewController, swaps the disk run for a small-plan DiskRun, shows the page and fills ui by
 * looking widgets up by objectName. The helpers then wait on the controller and check panel states
 * and stored keys. TearDown waits for any run to go idle before it destroys the page.
 */
#pragma once

// The benchmark page's test fixture: a page over a temporary bundle whose tools are small scripts,
// a temporary defaults store and home folder, and a disk run that stores fixed figures.
#include "bench/BenchmarkController.h"
#include "bench/BenchmarkRun.h"
#include "bench/BenchmarkTexts.h"
#include "bench/DiskRun.h"
#include "bench/ScoreStore.h"
#include "bench/WorkFolder.h"
#include "bench/ui/BenchTabBar.h"
#include "bench/ui/DiskTableView.h"
#include "bench/ui/RunStatusLine.h"
#include "bench/ui/ScoreText.h"
#include "bench/ui/TestPanelView.h"
#include "bench/ui/TestResultView.h"
#include "bench/ui/TestViewController.h"
#include "platform/Services.h"
#include "platform/linux/LinuxFileSystemInfo.h"
#include "support/BenchFixtures.h"
#include "support/EventWait.h"
#include "support/Fixtures.h"
#include "support/LoopbackHttpServer.h"
#include "util/UserDefaults.h"
#include "widgets/AnimatedImageView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <csignal>

namespace tarvik::test {

using PanelState = TestViewController::PanelState;

// Compares text as it is displayed. The score labels' raw text carries markup (the CPU total holds
// a colour value), while the tests compare against plain strings such as CPU成绩：12220.
inline QString text(const QLabel* label) {
    return displayedText(label);
}

// Four cells each, one per disk-table row in order: three throughputs, then a latency.
// storeAllThree stores them, the restore test expects them row by row, and HeldDiskRun sends the
// first cell of each.
const QStringList kWriteTexts = {QStringLiteral("1200.00 MB/s"), QStringLiteral("30.00 MB/s"),
                                 QStringLiteral("250.00 MB/s"), QStringLiteral("0.052 ms")};
const QStringList kReadTexts = {QStringLiteral("1500.00 MB/s"), QStringLiteral("40.00 MB/s"),
                                QStringLiteral("300.00 MB/s"), QStringLiteral("0.011 ms")};

// The page's widgets, found by their objectNames.
struct PageWidgets {
    // The parts of the all-test result panel, found within it.
    struct Result {
        QWidget* gpuView = nullptr;
        QLabel* cpuNameLabel = nullptr;
        QLabel* gpuNameLabel = nullptr;
        QLabel* memNameLabel = nullptr;
        QLabel* hddNameLabel = nullptr;
        QLabel* cpuScoreLabel = nullptr;
        // These result-panel scores share their objectNames with the memory and disk panels' own
        // score labels.
        QLabel* memScoreLabel = nullptr;
        QLabel* hddScoreLabel = nullptr;
        QLabel* allScoreLabel = nullptr;
        QPushButton* againButton = nullptr;
    };

    QAbstractButton* allTestBtn = nullptr;
    QAbstractButton* cpuTestBtn = nullptr;
    QAbstractButton* gpuTestBtn = nullptr;
    QAbstractButton* hddTestBtn = nullptr;
    QAbstractButton* memTestBtn = nullptr;
    QWidget* lineView = nullptr;
    QWidget* allTestView = nullptr;
    QWidget* cpuTestView = nullptr;
    QWidget* gpuTestView = nullptr;
    QWidget* hddTestView = nullptr;
    QWidget* memTestView = nullptr;
    QWidget* testResultView = nullptr;
    Result result;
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
    // Holds the disk table. It is hidden on first launch and after a cancelled disk run, and shown
    // while a disk run goes or when a stored disk result is restored.
    QWidget* hddScrollView = nullptr;
    DiskTableView* hddTableView = nullptr;
};

// The widget of type T named `name` inside `parent`; the test fails when there is none.
template <typename T> T* widgetNamed(const QObject* parent, const char* name) {
    // findChild searches recursively and returns a single match. EXPECT rather than ASSERT lets
    // the caller go on with nullptr, so each missing name is reported and the other lookups still
    // run.
    T* found = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << "no widget named " << name;
    return found;
}

inline PageWidgets findPageWidgets(const QWidget* page) {
    PageWidgets w;
    w.allTestBtn = widgetNamed<QAbstractButton>(page, "allTestTab");
    w.cpuTestBtn = widgetNamed<QAbstractButton>(page, "cpuTab");
    w.gpuTestBtn = widgetNamed<QAbstractButton>(page, "gpuTab");
    w.hddTestBtn = widgetNamed<QAbstractButton>(page, "hddTab");
    w.memTestBtn = widgetNamed<QAbstractButton>(page, "memTab");
    w.lineView = widgetNamed<QWidget>(page, "lineView");
    w.allTestView = widgetNamed<QWidget>(page, "allTestView");
    w.cpuTestView = widgetNamed<QWidget>(page, "cpuTestView");
    w.gpuTestView = widgetNamed<QWidget>(page, "gpuTestView");
    w.hddTestView = widgetNamed<QWidget>(page, "hddTestView");
    w.memTestView = widgetNamed<QWidget>(page, "memTestView");
    w.testResultView = widgetNamed<QWidget>(page, "testResultView");
    // Result-panel parts are searched under testResultView only, apart from the rest of the page.
    const QWidget* result = w.testResultView;
    w.result.gpuView = widgetNamed<QWidget>(result, "gpuView");
    w.result.cpuNameLabel = widgetNamed<QLabel>(result, "cpuNameLabel");
    w.result.gpuNameLabel = widgetNamed<QLabel>(result, "gpuNameLabel");
    w.result.memNameLabel = widgetNamed<QLabel>(result, "memNameLabel");
    w.result.hddNameLabel = widgetNamed<QLabel>(result, "hddNameLabel");
    w.result.cpuScoreLabel = widgetNamed<QLabel>(result, "cpuScoreLabel");
    w.result.memScoreLabel = widgetNamed<QLabel>(result, "memScoreLabel");
    w.result.hddScoreLabel = widgetNamed<QLabel>(result, "hddScoreLabel");
    w.result.allScoreLabel = widgetNamed<QLabel>(result, "allScoreLabel");
    w.result.againButton = widgetNamed<QPushButton>(result, "againButton");
    // Each panel's image view is looked up inside that panel's own view.
    w.allTestImgView = widgetNamed<AnimatedImageView>(w.allTestView, "allImageView");
    w.cpuTestImageView = widgetNamed<AnimatedImageView>(w.cpuTestView, "cpuImageView");
    w.memTestImageVIew = widgetNamed<AnimatedImageView>(w.memTestView, "memImageView");
    w.hddTestImageView = widgetNamed<AnimatedImageView>(w.hddTestView, "hddImageView");
    w.gpuImageView = widgetNamed<AnimatedImageView>(w.gpuTestView, "gpuImageView");
    w.cpuProgressView = widgetNamed<QProgressBar>(page, "cpuProgressView");
    w.memProgressView = widgetNamed<QProgressBar>(page, "memProgressView");
    w.hddProgressView = widgetNamed<QProgressBar>(page, "hddProgressView");
    w.gpuProgressView = widgetNamed<QProgressBar>(page, "gpuProgressView");
    w.startAllTestBtn = widgetNamed<QPushButton>(page, "allStartButton");
    w.cpuStartTestBtn = widgetNamed<QPushButton>(page, "cpuStartButton");
    w.memStartTestBtn = widgetNamed<QPushButton>(page, "memStartButton");
    w.hddStartTestBtn = widgetNamed<QPushButton>(page, "hddStartButton");
    w.startGpuTestBtn = widgetNamed<QPushButton>(page, "gpuStartButton");
    w.cpuTestAgainButton = widgetNamed<QPushButton>(page, "cpuAgainButton");
    w.memAgainTestBtn = widgetNamed<QPushButton>(page, "memAgainButton");
    w.hddAgainTestBtn = widgetNamed<QPushButton>(page, "hddAgainButton");
    w.allTestHintLabel = widgetNamed<QLabel>(page, "allHintLabel");
    w.gpuTitleLabel = widgetNamed<QLabel>(page, "gpuTitleLabel");
    w.gpuHintLabel = widgetNamed<QLabel>(page, "gpuHintLabel");
    w.cpuTotalScoreLabel = widgetNamed<QLabel>(page, "cpuTotalScoreLabel");
    w.cpuSingleCoreScoreLabel = widgetNamed<QLabel>(page, "cpuSingleCoreScoreLabel");
    // memScoreLabel and hddScoreLabel are searched inside their test views because the result
    // panel has children with the same names, and a page-wide findChild could return either.
    w.memScoreLabel = widgetNamed<QLabel>(w.memTestView, "memScoreLabel");
    w.memFrequencyLabel = widgetNamed<QLabel>(page, "memFrequencyLabel");
    w.hddScoreLabel = widgetNamed<QLabel>(w.hddTestView, "hddScoreLabel");
    w.hddWriteScoreLabel = widgetNamed<QLabel>(page, "hddWriteScoreLabel");
    w.hddReadScoreLabel = widgetNamed<QLabel>(page, "hddReadScoreLabel");
    w.hddScrollView = widgetNamed<QWidget>(page, "hddScrollView");
    w.hddTableView = widgetNamed<DiskTableView>(page, "hddTableView");
    return w;
}

// A disk run that fills the first row of the table, one cell per phase, and then waits until it is
// cancelled: the page's table as a run fills it in.
class HeldDiskRun final : public BenchmarkRun {
public:
    // Registers as a disk run, so it drives the disk panel and its table.
    explicit HeldDiskRun(RunEnvironment environment)
        : BenchmarkRun(BenchmarkKind::disk, std::move(environment)) {}

protected:
    // Sends two table updates: the first has only row 0's write cell, the second adds row 0's read
    // cell. The loop then polls isCancelled every 10 ms for at most 3000 × 10 ms = 30 s, the span
    // TearDown allows for idle. It returns the cancelled outcome either way.
    RunOutcome execute(BenchmarkObserver& observer) override {
        observer.runStarted(BenchmarkKind::disk);
        DiskTable table;
        table.write[0] = kWriteTexts[0];
        observer.diskTableUpdated(table);
        table.read[0] = kReadTexts[0];
        observer.diskTableUpdated(table);
        for (int i = 0; i < 3000 && !isCancelled(); ++i) {
            QThread::msleep(10);
        }
        return cancelledOutcome();
    }
};

class BenchPageTest : public ::testing::Test {
protected:
    // defaults binds to the bundle's store in the initializer list, which needs bundle declared
    // before it. services then points the page at the bundle path, that store and the Linux
    // file-system info.
    BenchPageTest()
        : defaults(bundle.defaults) {
        services.bundlePath = bundle.bundlePath();
        services.defaults = &defaults;
        services.fileSystemInfo = std::make_shared<LinuxFileSystemInfo>();
    }

    // Waits up to 30 s for the controller to go idle before destroying the page, so that no run is
    // still going when the page it reports to goes away.
    void TearDown() override {
        if (page) {
            EXPECT_TRUE(page->controller().waitUntilIdle(std::chrono::seconds(30)));
        }
        page.reset();
    }

    QString home() const { return bundle.homePath(); }
    void tool(const QString& name, const QByteArray& body) const { bundle.tool(name, body); }
    // The CPU and memory tools printing reports that score 12220 / 3666 and 20370.
    void quickTools() const {
        tool(QStringLiteral("7z"), sevenZipScript(roundSevenZipReports()));
        tool(QStringLiteral("memory_profiler"), memoryProfilerScript());
    }
    // A tool that records its process id and waits until it is ended.
    QString blockingTool(const QString& name) const {
        const QString pidFile = bundle.tree.path(name + QStringLiteral(".pid"));
        // exec makes sleep take over the shell's process, so the pid that echo $$ writes is the
        // sleeping tool's own pid, the one a cancel must end. Left alone, the tool ends after 60
        // s.
        tool(name, "echo $$ > '" + pidFile.toUtf8() + "'\nexec sleep 60\n");
        return pidFile;
    }
    // Gives 0 while the file cannot be opened. QByteArray::toInt also gives 0 for text it cannot
    // parse, so callers wait for a value above 0.
    static pid_t pidIn(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? static_cast<pid_t>(f.readAll().trimmed().toInt()) : 0;
    }

    // Leaves a stored result for all three kinds: CPU 12220 total and 3666 single-core, memory
    // 20370, and disk 1500 with write 4000, read 4900 and the four-row texts above. The restore
    // tests open the page on these and expect every panel done.
    void storeAllThree() {
        ScoreStore store(defaults);
        store.storeCpuScores(12220, 3666);
        store.storeMemoryScore(20370);
        DiskResult disk;
        disk.totalScore = 1500;
        disk.writeScore = 4000;
        disk.readScore = 4900;
        disk.writeInfo = kWriteTexts;
        disk.readInfo = kReadTexts;
        store.storeDiskResult(disk);
    }

    // The page, its disk run the real one at a size a test can afford.
    void open() {
        // Built only now, so the tools and stored keys written before open() are what the page
        // loads.
        page = std::make_unique<TestViewController>(services, home());
        // Replaces the disk run so that a disk step measures at smallDiskPlan's size. A test may
        // install another factory after open().
        page->controller().setRunFactory(BenchmarkKind::disk, [](const RunEnvironment& environment) {
            return std::make_unique<DiskRun>(environment, smallDiskPlan());
        });
        // Shown at a fixed size so that the tab buttons and the sliding line view have laid-out
        // positions to compare.
        page->resize(930, 650);
        page->show();
        // The lookups need the built page, so ui is filled only here and tests must call open()
        // before touching ui.
        ui = findPageWidgets(page.get());
    }

    // Has two stages. First the all-test sequence must end (up to 30000 ms), then the controller
    // must go idle (up to 30 s more). Returns false if either wait times out.
    bool waitIdle() {
        return waitUntil([this] { return !page->isAllTesting(); }, 30000) &&
               page->controller().waitUntilIdle(std::chrono::seconds(30));
    }

    void expectNotTested(BenchmarkKind kind) {
        SCOPED_TRACE(benchmarkKindName(kind).toStdString());
        EXPECT_EQ(page->panelState(kind), PanelState::notTested);
        struct Parts {
            QPushButton* start;
            QPushButton* again;
            QProgressBar* bar;
            QList<QLabel*> scores;
        };
        // Picks the widgets for the kind. cpu and memory have their own; every other kind falls to
        // the disk panel's parts, which add the write and read score labels.
        const Parts parts = kind == BenchmarkKind::cpu ? Parts{ui.cpuStartTestBtn,
                                                               ui.cpuTestAgainButton,
                                                               ui.cpuProgressView,
                                                               {ui.cpuTotalScoreLabel, ui.cpuSingleCoreScoreLabel}}
                            : kind == BenchmarkKind::memory
                                ? Parts{ui.memStartTestBtn,
                                        ui.memAgainTestBtn,
                                        ui.memProgressView,
                                        {ui.memScoreLabel, ui.memFrequencyLabel}}
                                : Parts{ui.hddStartTestBtn,
                                        ui.hddAgainTestBtn,
                                        ui.hddProgressView,
                                        {ui.hddScoreLabel, ui.hddWriteScoreLabel, ui.hddReadScoreLabel}};
        // Untested means the start button shows its start label, the again button is hidden, the
        // bar is back at 0 and every score label is hidden.
        EXPECT_FALSE(parts.start->isHidden());
        EXPECT_EQ(parts.start->text(), QStringLiteral("开始跑分测试"));
        EXPECT_TRUE(parts.again->isHidden());
        EXPECT_EQ(parts.bar->value(), 0);
        for (const QLabel* label : parts.scores) {
            EXPECT_TRUE(label->isHidden()) << label->objectName().toStdString();
        }
    }

    // The all-test panel at rest: the still intro image, the invitation hint and the start label.
    // Checked at first launch, after a cancel, and behind a finished run's result panel.
    void expectAllTestIntro() {
        EXPECT_EQ(ui.allTestImgView->imageName(), QStringLiteral("画板 60"));
        EXPECT_FALSE(ui.allTestImgView->animates());
        EXPECT_EQ(ui.allTestHintLabel->text(),
                  QStringLiteral("Tarvik还没有对您的电脑进行过全面性能检测，赶紧测试一下看看吧"));
        EXPECT_EQ(ui.startAllTestBtn->text(), QStringLiteral("开始跑分测试"));
    }

    // Checks that the keys are absent, not that they hold false or zero: the three completion
    // flags and the three totals.
    void expectNothingStored() {
        for (const QString key :
             {StoredKeys::cpuTestComplete.name, StoredKeys::memTestComplete.name, StoredKeys::hddTestComplete.name,
              StoredKeys::cpuTotalScore.name, StoredKeys::memTotalScore.name, StoredKeys::hddTotalScore.name}) {
            EXPECT_FALSE(defaults.contains(key)) << key.toStdString();
        }
    }

    // bundle must stay declared before defaults, which refers into it.
    TestBundle bundle;
    UserDefaults& defaults;
    Services services;
    std::unique_ptr<TestViewController> page;
    PageWidgets ui;
};
} // namespace tarvik::test
