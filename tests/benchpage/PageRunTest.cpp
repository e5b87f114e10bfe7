// The benchmark page's runs, with small scripts standing in for the bundle's tools: cancels, an
// all-test run to its result panel, a disk run alone, a run without its tool.
#include "BenchPageFixture.h"

#include <QCoreApplication>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <csignal>

namespace tarvik::test {
namespace {

// Which button starts the run under test.
enum class Start { cpu, allTest };
// How the run is ended: the CPU panel's button (its start button now a cancel), the all-test
// button, or starting the memory run over it.
enum class Cancel { cpuButton, allTestButton, memoryStart };

struct CancelCase {
    const char* name;
    Start start;
    // Written after quickTools, so this blocking script is the tool the run finds under that name.
    const char* blockingTool; // the tool that waits until it is ended
    const char* runningHint;  // the all-test hint to wait for; nullptr: the CPU panel's testing state
    Cancel cancel;
    // The panel states expected once the cancel has settled.
    PanelState cpuAfter;
    PanelState memoryAfter;
};

// Lets gtest print a case by its name in failure output.
void PrintTo(const CancelCase& c, std::ostream* os) {
    *os << c.name;
}

class PageCancel : public BenchPageTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(PageCancel, ReturnsThePanelsToTheirUntestedStatesAndStoresNothingOfTheCancelledRun) {
    // Installs the quick tools with one replaced by a blocking script, starts a run and waits
    // until that script runs and the panel shows a running state. It then cancels and checks that
    // the tool ended, the status line says nothing was kept, and no completion key was stored.
    const CancelCase& c = GetParam();
    quickTools();
    const QString pidFile = blockingTool(QString::fromLatin1(c.blockingTool));
    open();

    if (c.start == Start::cpu) {
        ui.cpuStartTestBtn->click();
    } else {
        ui.startAllTestBtn->click();
        EXPECT_EQ(ui.startAllTestBtn->text(), QStringLiteral("取消跑分测试"));
    }
    // A pid in the file means the run has reached the blocking tool.
    ASSERT_TRUE(waitUntil([&] { return pidIn(pidFile) > 0; }, 30000));
    // All-test cases wait for the hint that names the blocked step. CPU-panel cases wait for the
    // CPU panel's cancel label, moving image and status line.
    if (c.runningHint != nullptr) {
        ASSERT_TRUE(waitUntil([&] { return ui.allTestHintLabel->text() == QString::fromUtf8(c.runningHint); }, 10000));
        EXPECT_TRUE(ui.allTestImgView->animates());
        // The all-test panel names the step of the run in progress and its time.
        auto* line = page->findChild<RunStatusLine*>(QStringLiteral("allTestStatusLine"));
        EXPECT_TRUE(waitUntil([&] { return line->text().contains(QStringLiteral(" 1/")); }))
            << line->text().toStdString();
    } else {
        ASSERT_TRUE(waitUntil([&] { return ui.cpuStartTestBtn->text() == QStringLiteral("取消跑分测试"); }));
        EXPECT_TRUE(ui.cpuTestImageView->imageName().startsWith(QStringLiteral("cpu_benching")));
        EXPECT_TRUE(ui.cpuTestImageView->animates());
        // The phase and the time taken, not a bar alone.
        auto* line = page->findChild<RunStatusLine*>(QStringLiteral("cpuStatusLine"));
        EXPECT_TRUE(waitUntil([&] { return line->text().startsWith(QStringLiteral("AES 单线程 1/4 · 已用时 0:0")); }))
            << line->text().toStdString();
    }
    // Read before the cancel, so the kill check below targets the tool this run started.
    const pid_t child = pidIn(pidFile);

    switch (c.cancel) {
    case Cancel::cpuButton:
        ui.cpuStartTestBtn->click();
        break;
    case Cancel::allTestButton:
        ui.startAllTestBtn->click();
        // The all-test intro is back as soon as the click returns, before the run has wound down.
        expectAllTestIntro(); // at once
        EXPECT_FALSE(ui.allTestView->isHidden());
        break;
    case Cancel::memoryStart:
        // Starting the memory run cancels the CPU run in progress. The memory run then finishes
        // with the quick tool, as the case's done expectation shows.
        ui.memStartTestBtn->click();
        break;
    }
    ASSERT_TRUE(waitIdle());
    // processEvents delivers updates the run queued before the widgets are read.
    QCoreApplication::processEvents();
    // kill with signal 0 sends nothing and succeeds while the process exists, so a non-zero result
    // means the cancelled tool has ended.
    EXPECT_TRUE(waitUntil([&] { return kill(child, 0) != 0; }, 10000)) << "the cancelled run's tool runs on";
    // A word that the cancelled run stored nothing, on the panel that showed it.
    auto* shownLine = page->findChild<RunStatusLine*>(c.start == Start::cpu ? QStringLiteral("cpuStatusLine")
                                                                            : QStringLiteral("allTestStatusLine"));
    EXPECT_EQ(shownLine->text(), QStringLiteral("已取消：没有保存或上传任何成绩"));

    expectAllTestIntro();
    // If CPU ends untested, nothing of its run is kept and its image is back to the still icon.
    // Otherwise the CPU step had finished before the cancel and its panel stays full.
    if (c.cpuAfter == PanelState::notTested) {
        expectNotTested(BenchmarkKind::cpu);
        EXPECT_FALSE(defaults.contains(StoredKeys::cpuTestComplete.name));
        EXPECT_EQ(ui.cpuTestImageView->imageName(), QStringLiteral("ico_cpu_test"));
        EXPECT_FALSE(ui.cpuTestImageView->animates());
    } else {
        EXPECT_EQ(page->panelState(BenchmarkKind::cpu), c.cpuAfter);
        EXPECT_EQ(ui.cpuProgressView->value(), 100);
    }
    if (c.memoryAfter == PanelState::notTested) {
        expectNotTested(BenchmarkKind::memory);
        EXPECT_FALSE(defaults.contains(StoredKeys::memTestComplete.name));
    } else {
        EXPECT_EQ(page->panelState(BenchmarkKind::memory), c.memoryAfter);
    }
    expectNotTested(BenchmarkKind::disk);
    EXPECT_FALSE(defaults.contains(StoredKeys::hddTestComplete.name));
    EXPECT_TRUE(ui.testResultView->isHidden());
    // The CPU bar's ticker must have stopped as well.
    EXPECT_FALSE(page->findChild<QObject*>(QStringLiteral("cpuProgressTicker"))->property("ticking").toBool());
}

// In the memory-step case the quick 7z lets the CPU step finish first, so only memory returns to
// untested. In the memory-start case the CPU run is dropped while memory runs to done.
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

namespace {

// The stored disk total, the figure the disk run measured.
qint64 storedDiskTotal(UserDefaults& defaults) {
    // The total comes from a real disk run and varies, so callers compare against this value
    // rather than a fixed number.
    return ScoreStore(defaults).hddTotalScore();
}

// The table's write and read columns.
DiskTable shownTable(const DiskTableView* table) {
    // Column 0 holds the row names, so only the two value columns are copied, for rows 0 to kRows
    // - 1.
    DiskTable shown;
    for (int row = 0; row < DiskTableView::kRows; ++row) {
        shown.write[row] = table->item(row, 1)->text();
        shown.read[row] = table->item(row, 2)->text();
    }
    return shown;
}

} // namespace

TEST_F(BenchPageTest, AllTestRunShowsEveryResultAndSendsTheThreeUploads) {
    // Uploads go to a local server named through TARVIK_API_BASE, so the test can count and read
    // them.
    LoopbackHttpServer server;
    const ScopedEnvironment api("TARVIK_API_BASE", server.baseAddress().toUtf8());
    quickTools();
    defaults.setString(StoredKeys::memSpeed.name, QStringLiteral("3200 MHz"));
    open();

    ui.startAllTestBtn->click();
    // True straight after the click, before any step has ended.
    EXPECT_TRUE(page->hasStartedAllTest());
    // The whole chain (CPU, memory, then the small disk run) gets up to 60 s to reach the result
    // panel.
    ASSERT_TRUE(waitUntil([&] { return !ui.testResultView->isHidden(); }, 60000));
    ASSERT_TRUE(waitIdle());
    // Uploads may still arrive after the controller is idle, so their count is polled.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 3; }, 10000));

    EXPECT_EQ(text(ui.cpuTotalScoreLabel), QStringLiteral("CPU成绩：12220"));
    EXPECT_EQ(text(ui.cpuSingleCoreScoreLabel), QStringLiteral("单核成绩：3666"));
    EXPECT_EQ(text(ui.memScoreLabel), QStringLiteral("内存成绩：20370"));
    EXPECT_EQ(text(ui.memFrequencyLabel), QStringLiteral("内存频率：3200 MHz"));
    for (BenchmarkKind kind : {BenchmarkKind::cpu, BenchmarkKind::memory, BenchmarkKind::disk}) {
        EXPECT_EQ(page->panelState(kind), PanelState::done);
    }
    EXPECT_EQ(ui.cpuProgressView->value(), 100);
    EXPECT_EQ(ui.memProgressView->value(), 100);
    // Once done, the CPU image is back to its still icon and both progress tickers have stopped.
    EXPECT_EQ(ui.cpuTestImageView->imageName(), QStringLiteral("ico_cpu_test"));
    EXPECT_FALSE(ui.memTestImageVIew->animates());
    for (const char* ticker : {"cpuProgressTicker", "memProgressTicker"}) {
        EXPECT_FALSE(page->findChild<QObject*>(QLatin1String(ticker))->property("ticking").toBool()) << ticker;
    }

    // The disk run measures real figures, so only a positive stored total is required, and the
    // later checks use that value.
    const qint64 disk = storedDiskTotal(defaults);
    EXPECT_GT(disk, 0);
    EXPECT_TRUE(ui.allTestView->isHidden());
    EXPECT_EQ(ui.result.cpuScoreLabel->text(), QStringLiteral("15886"));
    EXPECT_EQ(ui.result.memScoreLabel->text(), QStringLiteral("20370"));
    EXPECT_EQ(ui.result.hddScoreLabel->text(), QString::number(disk));
    EXPECT_EQ(text(ui.result.allScoreLabel),
              QStringLiteral("核心硬件性能得分：") + QString::number(15886 + 20370 + disk));
    expectAllTestIntro(); // behind the result panel, ready for the next run

    // One upload per run: CPU, memory, then the all-test one with the stored totals.
    QStringList types;
    QUrlQuery allTest;
    // Each body is parsed as a form query. Arrival order is not fixed, so the types are sorted and
    // the all-test upload is picked out as the one carrying diskscore.
    for (const LoopbackHttpServer::Request& request : server.requests()) {
        const QUrlQuery sent(QString::fromUtf8(request.body));
        types.append(sent.queryItemValue(QStringLiteral("type")));
        if (sent.hasQueryItem(QStringLiteral("diskscore"))) {
            allTest = sent;
        }
    }
    types.sort();
    EXPECT_EQ(types, QStringList({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(allTest.queryItemValue(QStringLiteral("cpuscore")), QStringLiteral("12220"));
    EXPECT_EQ(allTest.queryItemValue(QStringLiteral("memoryscore")), QStringLiteral("20370"));
    EXPECT_EQ(allTest.queryItemValue(QStringLiteral("diskscore")), QString::number(disk));
    // There is no graphics test, so the graphics score sent is 0.
    EXPECT_EQ(allTest.queryItemValue(QStringLiteral("videoscore")), QStringLiteral("0"));

    // Again: a new run, the result panel gives way to it.
    ui.result.againButton->click();
    EXPECT_TRUE(ui.testResultView->isHidden());
    EXPECT_FALSE(ui.allTestView->isHidden());
    EXPECT_EQ(ui.startAllTestBtn->text(), QStringLiteral("取消跑分测试"));
    // Waits for the second run to reach the result panel before the test ends.
    ASSERT_TRUE(waitUntil([&] { return !ui.testResultView->isHidden(); }, 60000));
}

TEST_F(BenchPageTest, DiskRunAloneShowsTheResultPanelWithTheDiskScoreAsOverall) {
    LoopbackHttpServer server;
    const ScopedEnvironment api("TARVIK_API_BASE", server.baseAddress().toUtf8());
    ScoreStore(defaults).storeCpuScores(12220, 3666); // stored, but not completed by a run here
    // CPU scores are stored but marked not complete, and memory has no score, so the disk run is
    // the only completed kind here.
    defaults.setBoolean(StoredKeys::cpuTestComplete.name, false);
    open();
    ui.hddTestBtn->click();
    ui.hddStartTestBtn->click();
    ASSERT_TRUE(waitUntil([&] { return !ui.testResultView->isHidden(); }, 30000));
    ASSERT_TRUE(waitIdle());

    const ScoreStore store(defaults);
    const qint64 disk = store.hddTotalScore();
    EXPECT_EQ(page->panelState(BenchmarkKind::disk), PanelState::done);
    EXPECT_EQ(text(ui.hddScoreLabel), QStringLiteral("综合成绩：") + QString::number(disk));
    EXPECT_EQ(text(ui.hddWriteScoreLabel), QStringLiteral("写入成绩：") + QString::number(store.hddWriteScore()));
    EXPECT_EQ(text(ui.hddReadScoreLabel), QStringLiteral("读取成绩：") + QString::number(store.hddReadScore()));
    EXPECT_FALSE(ui.hddAgainTestBtn->isHidden());
    EXPECT_TRUE(ui.hddStartTestBtn->isHidden());
    EXPECT_EQ(ui.hddTestImageView->imageName(), QStringLiteral("ico_hdd_test"));
    const DiskTable shown = shownTable(ui.hddTableView);
    EXPECT_EQ(shown.write, store.hddWriteInfo());
    EXPECT_EQ(shown.read, store.hddReadInfo());
    EXPECT_TRUE(shown.write[0].endsWith(QStringLiteral(" MB/s")));
    EXPECT_TRUE(shown.read[3].endsWith(QStringLiteral(" ms")));
    EXPECT_EQ(ui.result.hddScoreLabel->text(), QString::number(disk));
    // With only disk complete, the overall is the disk total alone, not 15886 plus disk.
    EXPECT_EQ(text(ui.result.allScoreLabel), QStringLiteral("核心硬件性能得分：") + QString::number(disk));
    expectNotTested(BenchmarkKind::cpu);
    expectNotTested(BenchmarkKind::memory);
    // The run's work folder is gone once the run is idle.
    EXPECT_FALSE(QFileInfo::exists(WorkFolder(home()).path()));

    // After a disk run: the all-test upload with the stored totals.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }, 10000));
    const QUrlQuery sent(QString::fromUtf8(server.lastRequest().body));
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("type")), QStringLiteral("1"));
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("cpuscore")), QStringLiteral("12220"));
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("memoryscore")), QStringLiteral("0"));
    EXPECT_EQ(sent.queryItemValue(QStringLiteral("diskscore")), QString::number(disk));
    // The result panel says the upload arrived.
    auto* uploadLine = page->findChild<RunStatusLine*>(QStringLiteral("resultUploadLine"));
    EXPECT_TRUE(waitUntil([&] { return uploadLine->text() == QStringLiteral("成绩已上传至Tarvik数据中心"); }))
        << uploadLine->text().toStdString();

    // Its again button, pressed over the disk tab, brings the all-test panel and its tab; without
    // a 7z the run fails at once and the area returns to its intro.
    ui.result.againButton->click();
    EXPECT_FALSE(ui.allTestView->isHidden());
    EXPECT_TRUE(ui.hddTestView->isHidden());
    EXPECT_TRUE(ui.testResultView->isHidden());
    // The run fails for want of 7z. waitIdle and processEvents let the area settle back to its
    // intro.
    ASSERT_TRUE(waitIdle());
    QCoreApplication::processEvents();
    expectAllTestIntro();
    // The line slides back under the all-test tab.
    EXPECT_TRUE(waitUntil([&] { return ui.lineView->x() == ui.allTestBtn->x(); }, 5000));
}

TEST_F(BenchPageTest, TheDiskTableFillsInAsTheRunGoesAndACancelLeavesTheStoredTexts) {
    storeAllThree();
    open();
    // Set after open(), so it replaces the small DiskRun factory that open() installed.
    page->controller().setRunFactory(BenchmarkKind::disk, [](const RunEnvironment& environment) {
        return std::make_unique<HeldDiskRun>(environment);
    });
    ui.hddTestBtn->click();
    ui.hddStartTestBtn->click();
    // Row 0's read cell comes from the run's second update. Row 1 is empty although storeAllThree
    // stored texts for it, which shows the table was cleared at the start and then filled by this
    // run.
    ASSERT_TRUE(waitUntil([&] {
        return ui.hddTableView->item(0, 2)->text() == kReadTexts[0] && ui.hddTableView->item(1, 2)->text().isEmpty();
    }));
    EXPECT_EQ(page->panelState(BenchmarkKind::disk), PanelState::testing);
    EXPECT_FALSE(ui.hddScrollView->isHidden());
    // The disk run too can be cancelled from its panel; the line says which phase runs.
    EXPECT_FALSE(ui.hddStartTestBtn->isHidden());
    EXPECT_EQ(ui.hddStartTestBtn->text(), QStringLiteral("取消跑分测试"));
    auto* line = page->findChild<RunStatusLine*>(QStringLiteral("hddStatusLine"));
    // A phase counter out of 8, followed by the elapsed time.
    EXPECT_TRUE(line->text().contains(QStringLiteral("/8 · 已用时"))) << line->text().toStdString();
    EXPECT_TRUE(ui.hddScoreLabel->isHidden());
    EXPECT_TRUE(ui.hddTestImageView->animates());
    EXPECT_EQ(ui.hddTableView->item(0, 1)->text(), kWriteTexts[0]);
    EXPECT_EQ(ui.hddTableView->item(0, 0)->text(), QStringLiteral("连续读写"));

    ui.startAllTestBtn->click(); // cancels the disk run
    ASSERT_TRUE(waitIdle());
    QCoreApplication::processEvents();
    // A cancel returns the disk panel to untested and hides the table even though a stored result
    // exists. The table and the store still keep the stored texts and total.
    expectNotTested(BenchmarkKind::disk);
    EXPECT_TRUE(ui.hddScrollView->isHidden());
    const DiskTable shown = shownTable(ui.hddTableView);
    EXPECT_EQ(shown.write, kWriteTexts);
    EXPECT_EQ(shown.read, kReadTexts);
    EXPECT_EQ(ScoreStore(defaults).hddTotalScore(), 1500); // the stored result stays
}

// No tools are written, so the memory run fails for want of memory_profiler.
TEST_F(BenchPageTest, ARunWithoutItsToolShowsNothingAndReturnsToNotTested) {
    open();
    ui.memTestBtn->click();
    ui.memStartTestBtn->click();
    ASSERT_TRUE(waitIdle());
    QCoreApplication::processEvents();
    expectNotTested(BenchmarkKind::memory);
    // A failed run stores no completion flag and no total.
    expectNothingStored();
    // It says so, and the reason names the missing tool.
    auto* line = page->findChild<RunStatusLine*>(QStringLiteral("memStatusLine"));
    EXPECT_EQ(line->text(), QStringLiteral("跑分没有完成：没有保存或上传任何成绩"));
    EXPECT_TRUE(line->toolTip().contains(QStringLiteral("memory_profiler is missing")))
        << line->toolTip().toStdString();
}

// While the run is blocked in its tool, the memory panel's start button becomes a cancel.
TEST_F(BenchPageTest, TheMemoryRunCanBeCancelledFromItsPanel) {
    quickTools();
    const QString pidFile = blockingTool(QStringLiteral("memory_profiler"));
    open();
    ui.memTestBtn->click();
    ui.memStartTestBtn->click();
    ASSERT_TRUE(waitUntil([&] { return pidIn(pidFile) > 0; }, 30000));
    auto* line = page->findChild<RunStatusLine*>(QStringLiteral("memStatusLine"));
    ASSERT_TRUE(waitUntil([&] { return line->text().startsWith(QStringLiteral("内存读取 1/2 · 已用时 ")); }))
        << line->text().toStdString();
    EXPECT_FALSE(ui.memStartTestBtn->isHidden());
    EXPECT_EQ(ui.memStartTestBtn->text(), QStringLiteral("取消跑分测试"));
    ui.memStartTestBtn->click();
    ASSERT_TRUE(waitIdle());
    QCoreApplication::processEvents();
    expectNotTested(BenchmarkKind::memory);
    expectNothingStored();
    // The same status line changes from the phase to the cancel notice.
    EXPECT_EQ(line->text(), QStringLiteral("已取消：没有保存或上传任何成绩"));
}

} // namespace
} // namespace tarvik::test
