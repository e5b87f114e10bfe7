// The benchmark page as it loads from the stored keys, and its tabs.
#include "BenchPageFixture.h"

#include <QCoreApplication>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <csignal>

namespace tarvik::test {
namespace {

// With an empty defaults store every kind is untested and only the all-test area shows. The disk
// table already has its four rows, and its first header is blank.
TEST_F(BenchPageTest, FirstLaunchShowsEveryIntroState) {
    open();
    EXPECT_FALSE(ui.allTestView->isHidden());
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{ui.cpuTestView, ui.gpuTestView, ui.hddTestView, ui.memTestView,
                                         ui.testResultView, ui.hddScrollView, ui.result.gpuView}) {
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    }
    expectAllTestIntro();
    for (BenchmarkKind kind : {BenchmarkKind::cpu, BenchmarkKind::memory, BenchmarkKind::disk}) {
        expectNotTested(kind);
    }
    for (const QLabel* name :
         {ui.result.cpuNameLabel, ui.result.gpuNameLabel, ui.result.memNameLabel, ui.result.hddNameLabel}) {
        EXPECT_EQ(name->text(), QStringLiteral("Unknow"));
    }
    EXPECT_EQ(ui.hddTableView->rowCount(), 4);
    EXPECT_EQ(ui.hddTableView->rowHeight(0), 25);
    QStringList titles;
    for (int column = 0; column < ui.hddTableView->columnCount(); ++column) {
        titles.append(ui.hddTableView->horizontalHeaderItem(column)->text());
    }
    EXPECT_EQ(titles, QStringList({QString(), QStringLiteral("写入"), QStringLiteral("读取")}));
    // The tab underline starts under the all-test tab.
    EXPECT_EQ(ui.lineView->x(), ui.allTestBtn->x());
}

// Besides the three stored results, this stores a CPU name and a memory speed for the labels. It
// also creates a leftover work folder before open(), which the page is expected to remove; the
// last check waits up to 10 s for that.
TEST_F(BenchPageTest, StoredScoresRestoreTheDonePanelsAndTheResultPanel) {
    storeAllThree();
    defaults.setString(StoredKeys::cpuName.name, QStringLiteral("Test CPU"));
    defaults.setString(StoredKeys::memSpeed.name, QStringLiteral("3200 MHz"));
    const WorkFolder leftover(home());
    ASSERT_TRUE(leftover.create());
    open();

    EXPECT_EQ(text(ui.cpuTotalScoreLabel), QStringLiteral("CPU成绩：12220"));
    EXPECT_EQ(text(ui.cpuSingleCoreScoreLabel), QStringLiteral("单核成绩：3666"));
    EXPECT_TRUE(ui.cpuTotalScoreLabel->text().contains(QStringLiteral("#fe6600")));
    EXPECT_EQ(text(ui.memScoreLabel), QStringLiteral("内存成绩：20370"));
    EXPECT_EQ(text(ui.memFrequencyLabel), QStringLiteral("内存频率：3200 MHz"));
    EXPECT_EQ(text(ui.hddScoreLabel), QStringLiteral("综合成绩：1500"));
    EXPECT_EQ(text(ui.hddWriteScoreLabel), QStringLiteral("写入成绩：4000"));
    EXPECT_EQ(text(ui.hddReadScoreLabel), QStringLiteral("读取成绩：4900"));
    for (BenchmarkKind kind : {BenchmarkKind::cpu, BenchmarkKind::memory, BenchmarkKind::disk}) {
        EXPECT_EQ(page->panelState(kind), PanelState::done);
    }
    EXPECT_TRUE(ui.cpuStartTestBtn->isHidden());
    EXPECT_FALSE(ui.cpuTestAgainButton->isHidden());
    EXPECT_EQ(ui.cpuProgressView->value(), 100);
    EXPECT_FALSE(ui.hddScrollView->isHidden());
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(ui.hddTableView->item(row, 0)->text(), diskTableRowNames().at(row));
        EXPECT_EQ(ui.hddTableView->item(row, 1)->text(), kWriteTexts.at(row));
        EXPECT_EQ(ui.hddTableView->item(row, 2)->text(), kReadTexts.at(row));
    }

    const PageWidgets::Result& result = ui.result;
    const QWidget* resultView = ui.testResultView;
    EXPECT_FALSE(resultView->isHidden());
    EXPECT_TRUE(ui.allTestView->isHidden());
    EXPECT_EQ(result.cpuNameLabel->text(), QStringLiteral("Test CPU"));
    // The result panel's CPU figure adds the two stored CPU scores: 12220 + 3666 = 15886.
    EXPECT_EQ(result.cpuScoreLabel->text(), QStringLiteral("15886"));
    EXPECT_EQ(result.memScoreLabel->text(), QStringLiteral("20370"));
    EXPECT_EQ(result.hddScoreLabel->text(), QStringLiteral("1500"));
    // The overall is the sum of the three panel figures: 15886 + 20370 + 1500 = 37756.
    EXPECT_EQ(text(result.allScoreLabel), QStringLiteral("核心硬件性能得分：37756"));
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(leftover.path()); }, 10000));
}

// CPU and disk are stored but memory is not. Two panels are done, but the result panel needs all
// three, so the all-test area stays in front.
TEST_F(BenchPageTest, WithoutAllThreeCompletionsTheResultPanelStaysHidden) {
    ScoreStore(defaults).storeCpuScores(12220, 3666);
    DiskResult disk;
    disk.totalScore = 1500;
    ScoreStore(defaults).storeDiskResult(disk);
    open();
    EXPECT_EQ(page->panelState(BenchmarkKind::cpu), PanelState::done);
    EXPECT_EQ(page->panelState(BenchmarkKind::disk), PanelState::done);
    expectNotTested(BenchmarkKind::memory);
    EXPECT_TRUE(ui.testResultView->isHidden());
    EXPECT_FALSE(ui.allTestView->isHidden());
}

TEST_F(BenchPageTest, GraphicsTabShowsAnEmptyPanel) {
    storeAllThree();
    open();
    // Starts from the result panel to show that switching tabs hides it too.
    ASSERT_FALSE(ui.testResultView->isHidden());
    ui.gpuTestBtn->click();

    EXPECT_FALSE(ui.gpuTestView->isHidden());
    for (QWidget* other : std::initializer_list<QWidget*>{ui.allTestView, ui.cpuTestView, ui.hddTestView,
                                                          ui.memTestView, ui.testResultView}) {
        EXPECT_TRUE(other->isHidden()) << other->objectName().toStdString();
    }
    // No graphics test: the tab says so and offers nothing to start.
    for (QWidget* part : std::initializer_list<QWidget*>{ui.gpuImageView, ui.gpuProgressView, ui.startGpuTestBtn}) {
        EXPECT_TRUE(part->isHidden());
    }
    EXPECT_FALSE(ui.gpuTitleLabel->isHidden());
    EXPECT_FALSE(ui.gpuHintLabel->isHidden());
    EXPECT_TRUE(ui.gpuHintLabel->text().contains(QStringLiteral("暂无显卡性能测试")));
    auto* gpuTab = static_cast<BenchTabButton*>(ui.gpuTestBtn);
    // The active tab takes the blue tint; an inactive one keeps its palette's text colour.
    EXPECT_EQ(gpuTab->tintColor(), QColor(38, 145, 255));
    EXPECT_EQ(static_cast<BenchTabButton*>(ui.allTestBtn)->tintColor(),
              ui.allTestBtn->palette().color(QPalette::WindowText));
    // The line slides to the new tab, so its x is polled for up to 5 s while its y must not
    // change.
    const int lineY = ui.lineView->y();
    EXPECT_TRUE(waitUntil([&] { return ui.lineView->x() == ui.gpuTestBtn->x(); }, 5000));
    EXPECT_EQ(ui.lineView->y(), lineY);

    // The all-test tab does not bring the result panel back.
    ui.allTestBtn->click();
    EXPECT_FALSE(ui.allTestView->isHidden());
    EXPECT_TRUE(ui.testResultView->isHidden());
}

} // namespace
} // namespace tarvik::test
