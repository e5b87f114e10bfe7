// The benchmark page: restore from the stored keys, tabs, runs with small scripts standing in for
// the bundle's tools, cancels, and the result panel.
#include "bench/ui/TestViewController.h"
#include "app/AnimatedImageView.h"
#include "bench/BenchmarkController.h"
#include "bench/BenchmarkRun.h"
#include "bench/ScoreStore.h"
#include "bench/WorkFolder.h"
#include "bench/ui/BenchTabBar.h"
#include "bench/ui/DiskTableView.h"
#include "bench/ui/ScoreText.h"
#include "bench/ui/TestPanelView.h"
#include "bench/ui/TestResultView.h"
#include "platform/Services.h"
#include "support/EventWait.h"
#include "support/Fixtures.h"
#include "support/LoopbackHttpServer.h"
#include "util/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <csignal>

namespace tarvik {
namespace {

using PanelState = TestViewController::PanelState;

// Label checks go through displayedText rather than QLabel::text, because some labels hold markup
// around the visible words; the restore test finds a color code inside the raw text of the CPU
// total label.
QString text(const QLabel* label) {
    return displayedText(label);
}

// A 7z that prints one report per phase, chosen by its arguments.
QByteArray sevenZipScript() {
    // The shell case matches the whole argument string joined by spaces. Each of the four argument
    // sets listed gets one fixed report line, and any other set prints nothing. The multi-threaded
    // and single-thread calls differ only in whether -mmt1 is present.
    return "case \"$*\" in\n"
           "\"b -mx=9 -mm=AES256CBC:1 -mmt1\") echo 'Tot:          100   1000   1000';;\n"
           "\"b -mx=9 -mm=AES256CBC:1\") echo 'Tot:          190   1050   2000';;\n"
           "\"b -mmt1\") echo 'Avr:   100   1500   1500 |   100   1400   1400';;\n"
           "\"b -mx=9\") echo 'Avr:   190   3150   6000 |   190   2630   5000';;\n"
           "esac\n";
}

// Installed as memory_profiler, this script picks its output by its first argument: a bandwidth
// report for read, another for write, and nothing for anything else.
const QByteArray kMemoryScript = "case \"$1\" in\n"
                                 "read) printf 'read bandwidth, GB/s:\\n  19.75\\nbest: 20.50 GB/s\\n';;\n"
                                 "write) printf 'write bandwidth, GB/s:\\n  18.00\\nbest: 18.25 GB/s\\n';;\n"
                                 "esac\n";

// There is one write text per row of the disk table, in row order. The tests compare them row by
// row against column 1, so the count must stay at the table's four rows.
const QStringList kWriteTexts = {QStringLiteral("1200.00 MB/s"), QStringLiteral("30.00 MB/s"),
                                 QStringLiteral("250.00 MB/s"), QStringLiteral("0.052 ms")};
// These are the read texts for column 2, with the same order and count as the write texts.
const QStringList kReadTexts = {QStringLiteral("1500.00 MB/s"), QStringLiteral("40.00 MB/s"),
                                QStringLiteral("300.00 MB/s"), QStringLiteral("0.011 ms")};

// A disk run that stores the figures of a finished run at once (the disk run itself is tested
// with the core): R1 1500, R2 40, R3 300, W1 1200, W2 30, W3 250 give 4900, 4000 and 10800; the
// total is set to 1500 here so that the overall sums are easy to read.
class StoredDiskRun final : public BenchmarkRun {
public:
    explicit StoredDiskRun(RunEnvironment environment)
        : BenchmarkRun(BenchmarkKind::disk, std::move(environment)) {}

protected:
    // Nothing is measured here. The run announces its start, fills a DiskResult with fixed figures
    // and stores it. If storeUnlessCancelled reports the run as cancelled, the cancelled outcome
    // is returned and no completed outcome is built.
    RunOutcome execute(BenchmarkObserver& observer) override {
        observer.runStarted(BenchmarkKind::disk);
        DiskResult result;
        // These are the same figures storeAllThree writes, so a finished run and a restore from
        // the stored keys show identical disk labels: total 1500, write 4000, read 4900.
        result.totalScore = 1500;
        result.readScore = 4900;
        result.writeScore = 4000;
        result.writeInfo = kWriteTexts;
        result.readInfo = kReadTexts;
        // The store writes through the defaults carried by the run environment, not through the
        // fixture member directly.
        ScoreStore store(*environment().defaults);
        if (!storeUnlessCancelled([&] { return store.storeDiskResult(result); })) {
            return cancelledOutcome();
        }
        // The completed outcome carries the same DiskResult, so the page can fill the disk panel
        // from the outcome as well as from the store.
        RunOutcome outcome;
        outcome.kind = BenchmarkKind::disk;
        outcome.status = RunStatus::completed;
        outcome.disk = result;
        return outcome;
    }
};

// Each test gets a fresh temporary tree holding the defaults file, the home folder and a bundle
// folder for tool scripts. The page is created only by open(), so a test can store scores or write
// tools first.
class BenchPageTest : public ::testing::Test {
protected:
    // defaults is built from a path inside tree. This works because tree is declared, and so
    // constructed, before defaults.
    BenchPageTest()
        : defaults(tree.path(QStringLiteral("defaults.json"))) {
        // The home folder must exist before the page is made, since the restore test creates a
        // work folder inside it before opening.
        QDir().mkpath(home());
        services.bundlePath = tree.path(QStringLiteral("Tarvik.app"));
        // services keeps a raw pointer to the fixture's defaults, which lives as long as the
        // fixture.
        services.defaults = &defaults;
    }

    // Waiting for the controller to go idle before the page is destroyed keeps a run from
    // outliving the page and the temporary tree. A run still busy after 30 seconds fails the test,
    // but the page is destroyed anyway.
    void TearDown() override {
        if (page) {
            EXPECT_TRUE(page->controller().waitUntilIdle(std::chrono::seconds(30)));
        }
        // Resetting here means the page is gone before the fixture destructor tears down services,
        // defaults and tree.
        page.reset();
    }

    QString home() const { return tree.path(QStringLiteral("home")); }
    void tool(const QString& name, const QByteArray& body) const {
        // Every tool script goes under the bundle's Contents/Resources folder. Writing a name a
        // second time replaces the earlier script.
        tree.writeScript(QStringLiteral("Tarvik.app/Contents/Resources/") + name, body);
    }
    // A tool that records its process id and waits until it is ended.
    QString blockingTool(const QString& name) const {
        // The pid file sits in the tree root, outside the bundle.
        const QString pidFile = tree.path(name + QStringLiteral(".pid"));
        // $$ is the shell's own pid, and exec makes sleep replace that shell in the same process.
        // The recorded pid is therefore the sleeping process itself, and ending it makes kill(pid,
        // 0) fail.
        tool(name, "echo $$ > '" + pidFile.toUtf8() + "'\nexec sleep 60\n");
        return pidFile;
    }
    // This returns 0 when the file cannot be opened, and toInt also yields 0 for empty or
    // non-numeric content. A caller polling for a value above 0 therefore waits until the script
    // has written its pid.
    static pid_t pidIn(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? static_cast<pid_t>(f.readAll().trimmed().toInt()) : 0;
    }

    // Stores a full set of results: CPU total 12220 and single-core 3666, memory 20370, and disk
    // total 1500 with write 4000, read 4900 and both row text lists. These are the figures the
    // all-test run in this file is expected to show.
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

    // With withDiskRun, the controller builds its disk runs as StoredDiskRun; passing false leaves
    // the controller's own factory in place. The size is fixed before show so that tab and
    // underline positions are laid out.
    void open(bool withDiskRun = true) {
        page = std::make_unique<TestViewController>(services, home());
        if (withDiskRun) {
            page->controller().setRunFactory(BenchmarkKind::disk, [](const RunEnvironment& environment) {
                return std::make_unique<StoredDiskRun>(environment);
            });
        }
        page->resize(930, 650);
        page->show();
    }

    // Both steps must succeed: the page must leave its all-test mode, then the controller must
    // report idle, each within 30 seconds. If the first wait times out, the second is skipped and
    // false is returned.
    bool waitIdle() {
        return test::waitUntil([this] { return !page->isAllTesting(); }, 30000) &&
               page->controller().waitUntilIdle(std::chrono::seconds(30));
    }

    // Checks the untested look of one panel: its state, a visible start button with the start
    // label, a hidden again button, a bar at 0 and every score label hidden.
    void expectNotTested(BenchmarkKind kind) {
        SCOPED_TRACE(benchmarkKindName(kind).toStdString());
        EXPECT_EQ(page->panelState(kind), PanelState::notTested);
        struct Parts {
            QPushButton* start;
            QPushButton* again;
            QProgressBar* bar;
            QList<QLabel*> scores;
        };
        // Any kind other than cpu and memory falls through to the disk widgets, which have three
        // score labels instead of two.
        const Parts parts = kind == BenchmarkKind::cpu
                                ? Parts{page->cpuStartTestBtn,
                                        page->cpuTestAgainButton,
                                        page->cpuProgressView,
                                        {page->cpuTotalScoreLabel, page->cpuSingleCoreScoreLabel}}
                            : kind == BenchmarkKind::memory
                                ? Parts{page->memStartTestBtn,
                                        page->memAgainTestBtn,
                                        page->memProgressView,
                                        {page->memScoreLabel, page->memFrequencyLabel}}
                                : Parts{page->hddStartTestBtn,
                                        page->hddAgainTestBtn,
                                        page->hddProgressView,
                                        {page->hddScoreLabel, page->hddWriteScoreLabel, page->hddReadScoreLabel}};
        EXPECT_FALSE(parts.start->isHidden());
        EXPECT_EQ(parts.start->text(), QStringLiteral("开始跑分测试"));
        EXPECT_TRUE(parts.again->isHidden());
        EXPECT_EQ(parts.bar->value(), 0);
        for (const QLabel* label : parts.scores) {
            EXPECT_TRUE(label->isHidden()) << label->objectName().toStdString();
        }
    }

    void expectAllTestIntro() {
        // The intro shows a fixed image that does not animate, the idle hint text and the start
        // label on the all-test button.
        EXPECT_EQ(page->allTestImgView->imageName(), QStringLiteral("画板 60"));
        EXPECT_FALSE(page->allTestImgView->animates());
        EXPECT_EQ(page->allTestHintLabel->text(),
                  QStringLiteral("Tarvik还没有对您的电脑进行过全面性能检测，赶紧测试一下看看吧"));
        EXPECT_EQ(page->startAllTestBtn->text(), QStringLiteral("开始跑分测试"));
    }

    // Only the three completion keys and the three totals are checked. Single-core scores, disk
    // details and names are not examined.
    void expectNothingStored() {
        for (const QString& key : {ScoreKeys::cpuTestComplete, ScoreKeys::memTestComplete, ScoreKeys::hddTestComplete,
                                   ScoreKeys::cpuTotalScore, ScoreKeys::memTotalScore, ScoreKeys::hddTotalScore}) {
            EXPECT_FALSE(defaults.contains(key)) << key.toStdString();
        }
    }

    // Declaration order matters: tree comes first so defaults can use it, and page comes last so
    // it is destroyed first.
    test::TempTree tree;
    UserDefaults defaults;
    Services services;
    std::unique_ptr<TestViewController> page;
};

TEST_F(BenchPageTest, FirstLaunchShowsEveryIntroState) {
    // The page is opened with nothing stored and no tool scripts written.
    open();
    // Only the all-test view shows. Every other area starts hidden, including the graphics part of
    // the result panel.
    EXPECT_FALSE(page->allTestView->isHidden());
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{page->cpuTestView, page->gpuTestView, page->hddTestView, page->memTestView,
                                         page->testResultView, page->hddScrollView, page->testResultView->gpuView}) {
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    }
    expectAllTestIntro();
    for (BenchmarkKind kind : {BenchmarkKind::cpu, BenchmarkKind::memory, BenchmarkKind::disk}) {
        expectNotTested(kind);
    }
    // With no stored hardware names, each name label shows the fallback text "Unknow", spelled
    // exactly as the page shows it.
    for (const QLabel* name : {page->testResultView->cpuNameLabel, page->testResultView->gpuNameLabel,
                               page->testResultView->memNameLabel, page->testResultView->hddNameLabel}) {
        EXPECT_EQ(name->text(), QStringLiteral("Unknow"));
    }
    // The disk table is built up front with four rows of height 25 and three columns, the first
    // header empty, before any disk result exists.
    EXPECT_EQ(page->hddTableView->rowCount(), 4);
    EXPECT_EQ(page->hddTableView->rowHeight(0), 25);
    QStringList titles;
    for (int column = 0; column < page->hddTableView->columnCount(); ++column) {
        titles.append(page->hddTableView->horizontalHeaderItem(column)->text());
    }
    EXPECT_EQ(titles, QStringList({QString(), QStringLiteral("写入"), QStringLiteral("读取")}));
    // The tab underline starts under the all-test tab.
    EXPECT_EQ(page->lineView->x(), page->allTestBtn->x());
}

TEST_F(BenchPageTest, StoredScoresRestoreTheDonePanelsAndTheResultPanel) {
    storeAllThree();
    defaults.setString(ScoreKeys::cpuName, QStringLiteral("Test CPU"));
    defaults.setString(ScoreKeys::memSpeed, QStringLiteral("3200 MHz"));
    // The leftover work folder exists before open, so the test can see opening the page remove it.
    const WorkFolder leftover(home());
    ASSERT_TRUE(leftover.create());
    open();

    EXPECT_EQ(text(page->cpuTotalScoreLabel), QStringLiteral("CPU成绩：12220"));
    EXPECT_EQ(text(page->cpuSingleCoreScoreLabel), QStringLiteral("单核成绩：3666"));
    EXPECT_TRUE(page->cpuTotalScoreLabel->text().contains(QStringLiteral("#fe6600")));
    EXPECT_EQ(text(page->memScoreLabel), QStringLiteral("内存成绩：20370"));
    EXPECT_EQ(text(page->memFrequencyLabel), QStringLiteral("内存频率：3200 MHz"));
    EXPECT_EQ(text(page->hddScoreLabel), QStringLiteral("综合成绩：1500"));
    EXPECT_EQ(text(page->hddWriteScoreLabel), QStringLiteral("写入成绩：4000"));
    EXPECT_EQ(text(page->hddReadScoreLabel), QStringLiteral("读取成绩：4900"));
    // Each stored completion takes its panel straight to done, with the again button showing and
    // the progress bar full.
    for (BenchmarkKind kind : {BenchmarkKind::cpu, BenchmarkKind::memory, BenchmarkKind::disk}) {
        EXPECT_EQ(page->panelState(kind), PanelState::done);
    }
    EXPECT_TRUE(page->cpuStartTestBtn->isHidden());
    EXPECT_FALSE(page->cpuTestAgainButton->isHidden());
    EXPECT_EQ(page->cpuProgressView->value(), 100);
    // With a disk result stored, the disk table is shown. Each row pairs the page's row label from
    // array with the stored write and read texts.
    EXPECT_FALSE(page->hddScrollView->isHidden());
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(page->hddTableView->item(row, 0)->text(), page->array.at(row));
        EXPECT_EQ(page->hddTableView->item(row, 1)->text(), kWriteTexts.at(row));
        EXPECT_EQ(page->hddTableView->item(row, 2)->text(), kReadTexts.at(row));
    }

    // All three completions are present, so the result panel replaces the all-test view on
    // opening.
    const TestResultView* result = page->testResultView;
    EXPECT_FALSE(result->isHidden());
    EXPECT_TRUE(page->allTestView->isHidden());
    EXPECT_EQ(result->cpuNameLabel->text(), QStringLiteral("Test CPU"));
    // The result panel's CPU figure is total plus single-core: 12220 + 3666 = 15886.
    EXPECT_EQ(result->cpuScoreLabel->text(), QStringLiteral("15886"));
    EXPECT_EQ(result->memScoreLabel->text(), QStringLiteral("20370"));
    EXPECT_EQ(result->hddScoreLabel->text(), QStringLiteral("1500"));
    // The overall sum adds the three panel figures: 15886 + 20370 + 1500 = 37756.
    EXPECT_EQ(text(result->allScoreLabel), QStringLiteral("核心硬件性能得分：37756"));
    // Removal of the leftover folder is polled, so it may happen after open returns.
    EXPECT_TRUE(test::waitUntil([&] { return !QFileInfo::exists(leftover.path()); }, 10000));
}

TEST_F(BenchPageTest, WithoutAllThreeCompletionsTheResultPanelStaysHidden) {
    // CPU and disk are completed but memory is not. Two done panels are not enough to bring up the
    // result panel.
    ScoreStore(defaults).storeCpuScores(12220, 3666);
    DiskResult disk;
    disk.totalScore = 1500;
    // The disk result is stored with only its total set; every other field keeps its default.
    ScoreStore(defaults).storeDiskResult(disk);
    open();
    EXPECT_EQ(page->panelState(BenchmarkKind::cpu), PanelState::done);
    EXPECT_EQ(page->panelState(BenchmarkKind::disk), PanelState::done);
    expectNotTested(BenchmarkKind::memory);
    EXPECT_TRUE(page->testResultView->isHidden());
    EXPECT_FALSE(page->allTestView->isHidden());
}

TEST_F(BenchPageTest, GraphicsTabShowsAnEmptyPanel) {
    // Stored results make the result panel visible first, so the test can see the graphics tab
    // hide it.
    storeAllThree();
    open();
    ASSERT_FALSE(page->testResultView->isHidden());
    page->gpuTestBtn->click();

    EXPECT_FALSE(page->gpuTestView->isHidden());
    for (QWidget* other : std::initializer_list<QWidget*>{page->allTestView, page->cpuTestView, page->hddTestView,
                                                          page->memTestView, page->testResultView}) {
        EXPECT_TRUE(other->isHidden()) << other->objectName().toStdString();
    }
    // The graphics panel is empty: each of its parts stays hidden.
    for (QWidget* part : std::initializer_list<QWidget*>{page->gpuTitleLabel, page->gpuHintLabel, page->gpuImageView,
                                                         page->gpuProgressView, page->startGpuTestBtn}) {
        EXPECT_TRUE(part->isHidden());
    }
    // The selected tab takes the tint 38, 145, 255, while an unselected tab's tint equals its
    // palette's window text color.
    auto* gpuTab = static_cast<BenchTabButton*>(page->gpuTestBtn);
    EXPECT_EQ(gpuTab->tintColor(), QColor(38, 145, 255));
    EXPECT_EQ(static_cast<BenchTabButton*>(page->allTestBtn)->tintColor(),
              page->allTestBtn->palette().color(QPalette::WindowText));
    // The underline moves to the selected tab over time, hence the poll, and its vertical position
    // must not change.
    const int lineY = page->lineView->y();
    EXPECT_TRUE(test::waitUntil([&] { return page->lineView->x() == page->gpuTestBtn->x(); }, 5000));
    EXPECT_EQ(page->lineView->y(), lineY);

    // The all-test tab does not bring the result panel back.
    page->allTestBtn->click();
    EXPECT_FALSE(page->allTestView->isHidden());
    EXPECT_TRUE(page->testResultView->isHidden());
}

// Cancels: which tool blocks, what starts the run, when and how it is cancelled.
enum class Start { cpu, allTest };
// memoryStart presses the memory panel's start button while the CPU run is still busy.
enum class Cancel { cpuButton, allTestButton, memoryStart };

// Each entry is one row of the cancel table. The cpuAfter and memoryAfter fields hold the states
// expected once the page is idle again.
struct CancelCase {
    const char* name;
    Start start;
    const char* blockingTool; // the tool that waits until it is ended
    const char* runningHint;  // the all-test hint to wait for; nullptr: the CPU panel's testing state
    Cancel cancel;
    // A notTested expectation also triggers the full untested-look check and the absence of that
    // panel's completion key.
    PanelState cpuAfter;
    PanelState memoryAfter;
};

// Makes gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const CancelCase& c, std::ostream* os) {
    *os << c.name;
}

class PageCancel : public BenchPageTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(PageCancel, ReturnsThePanelsToTheirUntestedStatesAndStoresNothingOfTheCancelledRun) {
    const CancelCase& c = GetParam();
    // The normal tools are written first, then blockingTool overwrites the named one with the
    // waiting script. Only that tool blocks; the other still answers normally.
    tool(QStringLiteral("7z"), sevenZipScript());
    tool(QStringLiteral("memory_profiler"), kMemoryScript);
    const QString pidFile = blockingTool(QString::fromLatin1(c.blockingTool));
    open();

    // A CPU start and an all-test start both begin with the CPU step. The all-test button switches
    // to its cancel label as soon as it is clicked.
    if (c.start == Start::cpu) {
        page->cpuStartTestBtn->click();
    } else {
        page->startAllTestBtn->click();
        EXPECT_EQ(page->startAllTestBtn->text(), QStringLiteral("取消跑分测试"));
    }
    // The pid appears only once the blocking tool has started, which proves the run actually
    // reached that tool.
    ASSERT_TRUE(test::waitUntil([&] { return pidIn(pidFile) > 0; }, 30000));
    // In an all-test run, the hint names the running step. Waiting for the memory hint also shows
    // that the CPU step finished with the answering 7z script.
    if (c.runningHint != nullptr) {
        ASSERT_TRUE(
            test::waitUntil([&] { return page->allTestHintLabel->text() == QString::fromUtf8(c.runningHint); }, 10000));
        EXPECT_TRUE(page->allTestImgView->animates());
    } else {
        // In a single-panel CPU run, the start button turns into the cancel button and the panel
        // image animates.
        ASSERT_TRUE(test::waitUntil([&] { return page->cpuStartTestBtn->text() == QStringLiteral("取消跑分测试"); }));
        EXPECT_TRUE(page->cpuTestImageView->imageName().startsWith(QStringLiteral("cpu_benching")));
        EXPECT_TRUE(page->cpuTestImageView->animates());
    }
    // The pid is read once here and polled for existence after the cancel.
    const pid_t child = pidIn(pidFile);

    switch (c.cancel) {
    case Cancel::cpuButton:
        page->cpuStartTestBtn->click();
        break;
    case Cancel::allTestButton:
        page->startAllTestBtn->click();
        // The all-test cancel restores the intro synchronously, before the run has wound down.
        expectAllTestIntro(); // at once
        EXPECT_FALSE(page->allTestView->isHidden());
        break;
    case Cancel::memoryStart:
        page->memStartTestBtn->click();
        break;
    }
    // After the controller settles, processEvents delivers any queued UI updates before the checks
    // run.
    ASSERT_TRUE(waitIdle());
    QCoreApplication::processEvents();
    // kill with signal 0 sends nothing and only reports whether the process exists. A non-zero
    // return means the blocking tool is gone.
    EXPECT_TRUE(test::waitUntil([&] { return kill(child, 0) != 0; }, 10000)) << "the cancelled run's tool runs on";

    // Every case ends on the all-test intro, whichever button cancelled the run.
    expectAllTestIntro();
    // An untested CPU panel must also have no completion key, and its still icon must be back in
    // place.
    if (c.cpuAfter == PanelState::notTested) {
        expectNotTested(BenchmarkKind::cpu);
        EXPECT_FALSE(defaults.contains(ScoreKeys::cpuTestComplete));
        EXPECT_EQ(page->cpuTestImageView->imageName(), QStringLiteral("ico_cpu_test"));
        EXPECT_FALSE(page->cpuTestImageView->animates());
    } else {
        // A panel that completed before the cancel keeps its done state and a full progress bar.
        EXPECT_EQ(page->panelState(BenchmarkKind::cpu), c.cpuAfter);
        EXPECT_EQ(page->cpuProgressView->value(), 100);
    }
    if (c.memoryAfter == PanelState::notTested) {
        expectNotTested(BenchmarkKind::memory);
        EXPECT_FALSE(defaults.contains(ScoreKeys::memTestComplete));
    } else {
        EXPECT_EQ(page->panelState(BenchmarkKind::memory), c.memoryAfter);
    }
    // No case reaches the disk step, so the disk panel is always untested and has no completion
    // key.
    expectNotTested(BenchmarkKind::disk);
    EXPECT_FALSE(defaults.contains(ScoreKeys::hddTestComplete));
    EXPECT_TRUE(page->testResultView->isHidden());
    // The CPU progress ticker, found by object name, must no longer be ticking.
    EXPECT_FALSE(page->findChild<QObject*>(QStringLiteral("cpuProgressTicker"))->property("ticking").toBool());
}

// In the fourth case memory_profiler blocks, so the CPU step finishes and stays done while memory
// is cancelled. In the fifth case the memory start cancels the CPU run and memory then completes
// with its normal script. Test names come from each case's name, which must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageCancel,
    ::testing::Values(CancelCase{"CpuButtonDuringCpuRun", Start::cpu, "7z", nullptr, Cancel::cpuButton,
                                 PanelState::notTested, PanelState::notTested},
                      CancelCase{"AllTestButtonDuringCpuRun", Start::cpu, "7z", nullptr, Cancel::allTestButton,
                                 PanelState::notTested, PanelState::notTested},
                      CancelCase{"AllTestButtonDuringAllTestCpuStep", Start::allTest, "7z", "正在进行CPU性能测试...",
                                 Cancel::allTestButton, PanelState::notTested, PanelState::notTested},
                      CancelCase{"AllTestButtonDuringAllTestMemoryStep", Start::allTest, "memory_profiler",
                                 "正在进行内存性能测试...", Cancel::allTestButton, PanelState::done,
                                 PanelState::notTested},
                      CancelCase{"MemoryStartDuringCpuRun", Start::cpu, "7z", nullptr, Cancel::memoryStart,
                                 PanelState::notTested, PanelState::done}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

TEST_F(BenchPageTest, AllTestRunShowsEveryResultAndSendsTheThreeUploads) {
    test::LoopbackHttpServer server;
    // The API base variable points uploads at the loopback server for the run. The previous value
    // is put back once the uploads have arrived.
    const QByteArray previousBase = qgetenv("TARVIK_API_BASE");
    qputenv("TARVIK_API_BASE", server.baseAddress().toUtf8());
    tool(QStringLiteral("7z"), sevenZipScript());
    tool(QStringLiteral("memory_profiler"), kMemoryScript);
    // The memory frequency label reads this stored speed, since the memory script reports no
    // frequency.
    defaults.setString(ScoreKeys::memSpeed, QStringLiteral("3200 MHz"));
    open();

    page->startAllTestBtn->click();
    // isAllTest is set by the click itself, before any step has run.
    EXPECT_TRUE(page->isAllTest);
    // The result panel appearing marks the end of the run; only then does the test wait for idle
    // and count the three uploads.
    ASSERT_TRUE(test::waitUntil([&] { return !page->testResultView->isHidden(); }, 60000));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(test::waitUntil([&] { return server.requestCount() == 3; }, 10000));
    qputenv("TARVIK_API_BASE", previousBase);

    EXPECT_EQ(text(page->cpuTotalScoreLabel), QStringLiteral("CPU成绩：12220"));
    EXPECT_EQ(text(page->cpuSingleCoreScoreLabel), QStringLiteral("单核成绩：3666"));
    EXPECT_EQ(text(page->memScoreLabel), QStringLiteral("内存成绩：20370"));
    EXPECT_EQ(text(page->memFrequencyLabel), QStringLiteral("内存频率：3200 MHz"));
    for (BenchmarkKind kind : {BenchmarkKind::cpu, BenchmarkKind::memory, BenchmarkKind::disk}) {
        EXPECT_EQ(page->panelState(kind), PanelState::done);
    }
    EXPECT_EQ(page->cpuProgressView->value(), 100);
    EXPECT_EQ(page->memProgressView->value(), 100);
    // After a finished run, each panel returns to its still icon and its progress ticker stops.
    EXPECT_EQ(page->cpuTestImageView->imageName(), QStringLiteral("ico_cpu_test"));
    EXPECT_FALSE(page->memTestImageVIew->animates());
    for (const char* ticker : {"cpuProgressTicker", "memProgressTicker"}) {
        EXPECT_FALSE(page->findChild<QObject*>(QLatin1String(ticker))->property("ticking").toBool()) << ticker;
    }

    EXPECT_TRUE(page->allTestView->isHidden());
    EXPECT_EQ(page->testResultView->cpuScoreLabel->text(), QStringLiteral("15886"));
    EXPECT_EQ(page->testResultView->memScoreLabel->text(), QStringLiteral("20370"));
    EXPECT_EQ(page->testResultView->hddScoreLabel->text(), QStringLiteral("1500"));
    EXPECT_EQ(text(page->testResultView->allScoreLabel), QStringLiteral("核心硬件性能得分：37756"));
    // The intro stays set up under the result panel.
    expectAllTestIntro(); // behind the result panel, ready for the next run

    // Again: a new run, the result panel gives way to it.
    page->testResultView->againButton->click();
    // The again button hides the result panel, shows the all-test view and starts a new run at
    // once, as the cancel label shows. The second run is then awaited until its result panel
    // appears.
    EXPECT_TRUE(page->testResultView->isHidden());
    EXPECT_FALSE(page->allTestView->isHidden());
    EXPECT_EQ(page->startAllTestBtn->text(), QStringLiteral("取消跑分测试"));
    ASSERT_TRUE(test::waitUntil([&] { return !page->testResultView->isHidden(); }, 60000));
}

TEST_F(BenchPageTest, DiskRunAloneShowsTheResultPanelWithTheDiskScoreAsOverall) {
    test::LoopbackHttpServer server;
    const QByteArray previousBase = qgetenv("TARVIK_API_BASE");
    qputenv("TARVIK_API_BASE", server.baseAddress().toUtf8());
    // The CPU scores are stored, but their completion key is false, so the CPU panel stays
    // untested.
    ScoreStore(defaults).storeCpuScores(12220, 3666); // stored, but not completed by a run here
    defaults.setBoolean(ScoreKeys::cpuTestComplete, false);
    open();
    // The test switches to the disk tab first, then starts the disk run from its own panel.
    page->hddTestBtn->click();
    page->hddStartTestBtn->click();
    ASSERT_TRUE(test::waitUntil([&] { return !page->testResultView->isHidden(); }, 30000));
    ASSERT_TRUE(waitIdle());

    EXPECT_EQ(page->panelState(BenchmarkKind::disk), PanelState::done);
    EXPECT_EQ(text(page->hddScoreLabel), QStringLiteral("综合成绩：1500"));
    EXPECT_EQ(text(page->hddWriteScoreLabel), QStringLiteral("写入成绩：4000"));
    EXPECT_EQ(text(page->hddReadScoreLabel), QStringLiteral("读取成绩：4900"));
    EXPECT_FALSE(page->hddAgainTestBtn->isHidden());
    EXPECT_TRUE(page->hddStartTestBtn->isHidden());
    // After the run, the disk panel shows its still icon again.
    EXPECT_EQ(page->hddTestImageView->imageName(), QStringLiteral("ico_hdd_test"));
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(page->hddTableView->item(row, 1)->text(), kWriteTexts.at(row));
        EXPECT_EQ(page->hddTableView->item(row, 2)->text(), kReadTexts.at(row));
    }
    EXPECT_EQ(page->testResultView->hddScoreLabel->text(), QStringLiteral("1500"));
    // Only disk is completed, so the overall score is the disk total alone: 1500.
    EXPECT_EQ(text(page->testResultView->allScoreLabel), QStringLiteral("核心硬件性能得分：1500"));
    expectNotTested(BenchmarkKind::cpu);
    expectNotTested(BenchmarkKind::memory);

    // After a disk run: the all-test upload with the stored totals.
    ASSERT_TRUE(test::waitUntil([&] { return server.requestCount() == 1; }, 10000));
    qputenv("TARVIK_API_BASE", previousBase);
    // The upload body is form-encoded, so it is parsed as a URL query. cpuscore carries the stored
    // 12220 even though the CPU panel is untested, while memory and video go out as 0.
    const QUrlQuery sent(QString::fromUtf8(server.lastRequest().body));
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("type")), QStringLiteral("1"));
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("cpuscore")), QStringLiteral("12220"));
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("memoryscore")), QStringLiteral("0"));
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("diskscore")), QStringLiteral("1500"));
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("videoscore")), QStringLiteral("0"));

    // Its again button, pressed over the disk tab, brings the all-test panel and its tab; without
    // a 7z the run fails at once and the area returns to its intro.
    page->testResultView->againButton->click();
    // The again button switches to the all-test view and hides the disk view.
    EXPECT_FALSE(page->allTestView->isHidden());
    EXPECT_TRUE(page->hddTestView->isHidden());
    EXPECT_TRUE(page->testResultView->isHidden());
    ASSERT_TRUE(waitIdle());
    QCoreApplication::processEvents();
    expectAllTestIntro();
    // The underline moves back under the all-test tab.
    EXPECT_TRUE(test::waitUntil([&] { return page->lineView->x() == page->allTestBtn->x(); }, 5000));
}

TEST_F(BenchPageTest, ARunWithoutItsToolShowsNothingAndReturnsToNotTested) {
    // No memory_profiler script is written, so the memory run has no tool to start.
    open();
    page->memTestBtn->click();
    page->memStartTestBtn->click();
    ASSERT_TRUE(waitIdle());
    QCoreApplication::processEvents();
    // The failed run leaves an untested panel and stores none of the six checked keys.
    expectNotTested(BenchmarkKind::memory);
    expectNothingStored();
}

} // namespace
} // namespace tarvik
