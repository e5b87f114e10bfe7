// The system state page on the offscreen platform, reading recorded SMCs: tiles, tables, fan panel,
// tabs, the tick's failure rule and the one tick stream.
#include "state/ui/SystemStateViewController.h"

#include "state/StateLines.h"
#include "state/StateTestSupport.h"
#include "state/TemperatureTableModel.h"
#include "state/ui/SpinningImageView.h"
#include "state/ui/SystemStateInfoView.h"
#include "state/ui/SystemStateSmcView.h"
#include "state/ui/SystemStateTemperatureView.h"
#include "state/ui/SystemStateTextFieldCell.h"
#include "state/ui/ViewTags.h"
#include "widgets/TopScrollView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

using namespace tarvik;
using namespace tarvik::test;

namespace {

// Runs the Qt event loop in slices of up to 20 ms until `done` holds or the budget runs out. It
// checks `done` once more at the end, so a condition met during the last slice still counts. On
// timeout it returns false and fails nothing itself, which is why every caller wraps it in EXPECT
// or ASSERT.
bool waitUntil(const std::function<bool()>& done, int milliseconds = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// What the table shows in a cell, as its model hands it to the view.
QString cellText(QTableView* table, int row, int column) {
    const QModelIndex index = table->model()->index(row, column);
    // An index past the model's rows or columns is invalid, so a missing row shows up as "<no
    // cell>" in the failure message rather than as an empty string.
    return index.isValid() ? index.data().toString() : QStringLiteral("<no cell>");
}

// Reads every column the model reports, so a row comparison also catches a model with too many or
// too few columns.
QStringList rowTexts(QTableView* table, int row) {
    QStringList texts;
    for (int column = 0; column < table->model()->columnCount(); ++column) {
        texts << cellText(table, row, column);
    }
    return texts;
}

QString fanLabel(SystemStateSmcView* view, int index) {
    // Fan labels are found by tag, kFanLabelTag plus the fan's index. A tag with no widget, or
    // with a widget that is not a QLabel, yields "<no label>", which lets a test show that a fan
    // got no box at all.
    auto* label = qobject_cast<QLabel*>(viewWithTag(view, SystemStateSmcView::kFanLabelTag + index));
    return label != nullptr ? label->text() : QStringLiteral("<no label>");
}

class SystemStatePage : public testing::Test {
protected:
    // The page is destroyed before SMCKit is closed, so it is gone before the connection it reads
    // goes away. The recording variable is cleared so that no test inherits another's fan-tool
    // recording.
    void TearDown() override {
        page.reset();
        SMCKit::close();
        qunsetenv("TARVIK_SMC_RECORDING");
    }

    // The page over `opener`, shown, after its first tick.
    SystemStateViewController& showPage(SMCDriverOpener opener) {
        // Every page gets the build bundle, the fixture's shared memory and volume sources and a
        // fixed documents path; only the SMC opener varies per test.
        services.openSMCDriver = std::move(opener);
        services.bundlePath = QStringLiteral(TARVIK_BUILD_BUNDLE);
        services.memoryInfo = memory;
        services.fileSystemInfo = volume;
        services.documentsPath = QStringLiteral("/home/user/Documents");
        page = std::make_unique<SystemStateViewController>(services);
        // Connected before show(), so the first tick is counted. `ticks` counts every tickFinished
        // and `lastCompleted` keeps the flag of the latest one.
        QObject::connect(page.get(), &SystemStateViewController::tickFinished, [this](bool completed) {
            ++ticks;
            lastCompleted = completed;
        });
        // A fixed size gives the layout the same geometry on each run, which the tab bar position
        // checks compare against.
        page->resize(930, 650);
        page->show();
        // EXPECT rather than ASSERT, because ASSERT macros can only be used in functions returning
        // void and this one returns the page.
        EXPECT_TRUE(waitUntil([this] { return ticks == 1; }));
        return *page;
    }

    Services services;
    // Held by shared pointer so a test can change `memory->figure` after the page has it, and the
    // next tick reads the new figure.
    std::shared_ptr<FixedMemory> memory = std::make_shared<FixedMemory>();
    std::shared_ptr<FixedVolume> volume = std::make_shared<FixedVolume>();
    std::unique_ptr<SystemStateViewController> page;
    int ticks = 0;
    bool lastCompleted = false;
};

} // namespace

TEST_F(SystemStatePage, TilesShowTheirPlaceholdersUntilTheFirstTickFillsThem) {
    // A bare temperature view shown with no controller, so its texts are the ones it builds when
    // created.
    SystemStateTemperatureView view;
    view.show();
    EXPECT_TRUE(view.isCreated);
    EXPECT_EQ(view.titleLabel->text(), QStringLiteral("整机温度"));
    // Nothing is known before the first tick, and the state line says no more than that.
    EXPECT_EQ(view.stateLabel->text(), QStringLiteral("正在读取硬件温度…"));
    // "--" marks a value not yet read; all four tiles start with it.
    EXPECT_EQ(view.cpuNameAndValueTextField->text(), QStringLiteral("CPU温度\n\n--摄氏度"));
    EXPECT_EQ(view.gpuNameAndValueTextField->text(), QStringLiteral("GPU温度\n\n--摄氏度"));
    EXPECT_EQ(view.hddNameAndValueTextField->text(), QStringLiteral("硬盘温度\n\n--摄氏度"));
    EXPECT_EQ(view.motherNameAndValueTextField->text(), QStringLiteral("主板温度\n\n--摄氏度"));

    // After one tick the tile titles follow what was read: the second tile is titled 显卡温度 and the
    // fourth shows the memory temperature under 内存温度, not its placeholder title.
    SystemStateViewController& shown = showPage(shippedOpener("laptop-two-fans.rec"));
    EXPECT_TRUE(lastCompleted);
    EXPECT_EQ(shown.tempView->cpuNameAndValueTextField->text(), QStringLiteral("CPU温度\n\n51℃"));
    EXPECT_EQ(shown.tempView->gpuNameAndValueTextField->text(), QStringLiteral("显卡温度\n\n47℃"));
    EXPECT_EQ(shown.tempView->hddNameAndValueTextField->text(), QStringLiteral("硬盘温度\n\n31℃"));
    EXPECT_EQ(shown.tempView->motherNameAndValueTextField->text(), QStringLiteral("内存温度\n\n44℃"));
    EXPECT_EQ(shown.tempView->stateLabel->text(), QStringLiteral("当前硬件温度正常。"));
    EXPECT_EQ(shown.tempView->stateImageView->objectName(), QStringLiteral("ico_state_normal"));

    // After a single reading the current, lowest, highest and middle columns all hold the same
    // value, since the statistics seed all four from the first reading.
    EXPECT_EQ(rowTexts(shown.cpuTableView, 1), QStringList({"CPU总线温度", "58 ℃", "58 ℃", "58 ℃", "58 ℃"}));
    EXPECT_EQ(rowTexts(shown.memTableView, 0), QStringList({"内存表面温度", "44 ℃", "44 ℃", "44 ℃", "44 ℃"}));
    EXPECT_EQ(shown.cpuTableView->rowHeight(0), 42);
    const QStringList identifiers = {"SystemStateSectionOne", "SystemStateSectionTwo", "SystemStateSectionThree",
                                     "SystemStateSectionFour", "SystemStateSectionFive"};
    // Each of the five columns carries its own CellIdentifierRole text, checked on row 1.
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(
            shown.smcTableView->model()->index(1, column).data(TemperatureTableModel::CellIdentifierRole).toString(),
            identifiers.at(column));
    }
    // Fan rows end with the " 转/分" unit. The panel's label for fan 1 shows the same 1995 as the
    // table's current column for that row.
    EXPECT_EQ(rowTexts(shown.smcTableView, 1),
              QStringList({"Fan01", "1995 转/分", "1200 转/分", "5927 转/分", "3563 转/分"}));
    EXPECT_EQ(fanLabel(shown.smcInfoView, 0), QStringLiteral("风扇0\n1799转/分"));
    EXPECT_EQ(fanLabel(shown.smcInfoView, 1), QStringLiteral("风扇1\n1995转/分"));
}

TEST_F(SystemStatePage, BeforeAnyTickTheTablesHaveNoRowsOfZeros) {
    services.bundlePath = QStringLiteral(TARVIK_BUILD_BUNDLE);
    // The services carry no SMC opener here; construction alone must not read it.
    SystemStateViewController fresh(services); // never shown: no SMC, no tick
    for (QTableView* table : {fresh.cpuTableView, fresh.gpuTableView, fresh.smcTableView}) {
        EXPECT_EQ(table->model()->rowCount(), 0) << table->objectName().toStdString();
    }
    // The tick timer starts only when the page is shown.
    EXPECT_FALSE(fresh.timer.isActive());
}

TEST_F(SystemStatePage, AMachineWithoutSensorsListsNoRowsAndSaysSo) {
    // With no memory figure the usage line must fall back to "--" instead of judging memory.
    memory->figure.reset();
    // The recording holds only a fan count, so no temperature sensor and no fan is read.
    SystemStateViewController& shown = showPage(recordingOpener("FNum ui8  00\n"));
    EXPECT_TRUE(lastCompleted);
    for (QTableView* table :
         {shown.cpuTableView, shown.gpuTableView, shown.hddTableView, shown.memTableView, shown.smcTableView}) {
        EXPECT_EQ(table->model()->rowCount(), 0) << table->objectName().toStdString();
    }
    // Switching to the CPU tab puts its area on screen. isVisible() is true only when all
    // ancestors are shown, so without the click both checks below would be false whatever the page
    // did.
    shown.cpuStateBtn->click();
    // In an empty area the table is hidden and this label is shown in its place.
    auto* empty = shown.cpuScrollView->findChild<QLabel*>(QStringLiteral("emptyTableLabel"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_FALSE(shown.cpuTableView->isVisible());
    // No temperature, so no claim that temperatures are normal; no memory figure, no memory claim.
    EXPECT_EQ(shown.tempView->stateLabel->text(), QStringLiteral("未找到温度传感器，无法读取硬件温度。"));
    EXPECT_EQ(shown.tempView->cpuNameAndValueTextField->text(), QStringLiteral("CPU温度\n\n--摄氏度"));
    EXPECT_EQ(shown.tempView->gpuNameAndValueTextField->text(), QStringLiteral("GPU温度\n\n--摄氏度"));
    EXPECT_EQ(shown.systemInfoView->stateLabel->text(), QStringLiteral("内存占用：--"));
}

TEST_F(SystemStatePage, OnlyTheSensorsReadGetARow) {
    // Only CPU_PECI of the three CPU sensors, and the memory sensor.
    SystemStateViewController& shown = showPage(recordingOpener("TCXC sp78 3a 00\nTM0P sp78 2c 00\nFNum ui8  00\n"));
    // ASSERT, because rowTexts on a missing row 0 would only compare "<no cell>" markers.
    ASSERT_EQ(shown.cpuTableView->model()->rowCount(), 1);
    EXPECT_EQ(rowTexts(shown.cpuTableView, 0), QStringList({"CPU总线温度", "58 ℃", "58 ℃", "58 ℃", "58 ℃"}));
    EXPECT_EQ(shown.gpuTableView->model()->rowCount(), 0); // its substitute, CPU row 0, was not read
    EXPECT_EQ(shown.hddTableView->model()->rowCount(), 0);
    EXPECT_EQ(shown.memTableView->model()->rowCount(), 1);
}

TEST(StateLines, SayWhatIsSo) {
    // A model with no sources and no readings, so every line below comes from the values set by
    // hand.
    SystemStateModel model{SystemStateSources{}};
    // With nothing read, the level is unknown rather than normal.
    EXPECT_EQ(temperatureStateLine(model).level, StateLine::Level::unknown);
    model.cpu.setCurrent(0, 60);
    EXPECT_EQ(temperatureStateLine(model), (StateLine{QStringLiteral("当前硬件温度正常。"), StateLine::Level::normal}));
    // The CPU at 60 counts as normal while the disk at 61 is flagged.
    model.hdd.setCurrent(0, 61);
    EXPECT_EQ(temperatureStateLine(model),
              (StateLine{QStringLiteral("当前硬件温度偏高：硬盘。"), StateLine::Level::warning}));
    model.cpu.setCurrent(2, 95);
    // Each hot part is named, CPU before disk, even though the disk was set first.
    EXPECT_EQ(temperatureStateLine(model).text, QStringLiteral("当前硬件温度偏高：CPU、硬盘。"));

    struct Case {
        std::optional<float> fraction;
        StateLine line;
    };
    // The memory threshold is inclusive at 0.85: 0.849 is normal and 0.85 warns. A missing
    // fraction gives the unknown "--" line.
    const Case cases[] = {
        {std::nullopt, {QStringLiteral("内存占用：--"), StateLine::Level::unknown}},
        {0.02f, {QStringLiteral("内存占用正常。"), StateLine::Level::normal}},
        {0.849f, {QStringLiteral("内存占用正常。"), StateLine::Level::normal}},
        {0.85f, {QStringLiteral("内存占用率高，可关闭部分程序释放内存"), StateLine::Level::warning}},
    };
    for (const Case& c : cases) {
        // A missing fraction is printed as -1 so a failure names its case.
        EXPECT_EQ(memoryStateLine(c.fraction), c.line) << (c.fraction ? *c.fraction : -1.0f);
    }
}

TEST_F(SystemStatePage, WithoutAGraphicsSensorTheGraphicsTileAndRowShowCpuRowZero) {
    SystemStateViewController& shown = showPage(recordingOpener("TC0P sp78 33 00\nTCXC sp78 3a 00\nFNum ui8  00\n"));
    // With no graphics sensor read, the GPU tile and GPU table show CPU row 0's reading under
    // their own labels.
    EXPECT_EQ(shown.tempView->gpuNameAndValueTextField->text(), QStringLiteral("显卡温度\n\n51摄氏度"));
    EXPECT_EQ(rowTexts(shown.gpuTableView, 0), QStringList({"GPU表面温度", "51 ℃", "51 ℃", "51 ℃", "51 ℃"}));
}

TEST_F(SystemStatePage, FansReadingZeroComeFromTheBundledFanTool) {
    // The bundle's smc tool reads the same recording and decodes its "fpe2" fan keys, which the
    // page's "flt " reads see as 0.
    qputenv("TARVIK_SMC_RECORDING", shippedRecording(QStringLiteral("laptop-fpe2-fans.rec")).toUtf8());
    SystemStateViewController& shown = showPage(shippedOpener("laptop-fpe2-fans.rec"));
    ASSERT_EQ(shown.smcTableView->model()->rowCount(), 2);
    // The fan tool supplies the current speeds and the limits; the middle column is middleOf(1200,
    // 6200) = 3700.
    EXPECT_EQ(rowTexts(shown.smcTableView, 0),
              QStringList({"Fan0", "1799 转/分", "1200 转/分", "6200 转/分", "3700 转/分"}));
    EXPECT_EQ(rowTexts(shown.smcTableView, 1),
              QStringList({"Fan1", "1996 转/分", "1200 转/分", "6200 转/分", "3700 转/分"}));
    EXPECT_EQ(shown.smcInfoView->boxCount(), 2);
    EXPECT_EQ(fanLabel(shown.smcInfoView, 0), QStringLiteral("风扇0\n1799转/分"));
    EXPECT_EQ(fanLabel(shown.smcInfoView, 1), QStringLiteral("风扇1\n1996转/分"));
}

TEST_F(SystemStatePage, EachTickReplacesTheFanRowsAndLabelsButNotTheBoxes) {
    // The first tick sees two fans and builds two boxes.
    SystemStateViewController& shown = showPage(recordingOpener(fanRecording({k1800Rpm, k1800Rpm})));
    EXPECT_EQ(fanLabel(shown.smcInfoView, 1), QStringLiteral("风扇1\n1800转/分"));
    switchRecording(fanRecording({k2000Rpm, k2000Rpm, k2000Rpm}));
    // The checks right after rely on tick() having updated the table and labels by the time it
    // returns.
    shown.tick();
    // The table follows the new fan count of three, while the panel keeps only the boxes from the
    // first update.
    ASSERT_EQ(shown.smcTableView->model()->rowCount(), 3);
    EXPECT_EQ(cellText(shown.smcTableView, 0, 1), QStringLiteral("2000 转/分"));
    EXPECT_EQ(cellText(shown.smcTableView, 1, 1), QStringLiteral("2000 转/分"));
    EXPECT_EQ(fanLabel(shown.smcInfoView, 1), QStringLiteral("风扇1\n2000转/分"));
    // The boxes are those of the first update; the third fan has none and costs nothing.
    EXPECT_EQ(shown.smcInfoView->boxCount(), 2);
    EXPECT_EQ(fanLabel(shown.smcInfoView, 2), QStringLiteral("<no label>"));
    // Each box's icon spins without end (loop count -1), one turn per 1000 ms, and is running
    // after the tick.
    const auto icons = shown.smcInfoView->findChildren<SpinningImageView*>();
    ASSERT_EQ(icons.size(), 2);
    EXPECT_EQ(icons.first()->imageName(), QStringLiteral("ico_sys_smc"));
    EXPECT_EQ(icons.first()->rotation().loopCount(), -1);
    EXPECT_EQ(icons.first()->rotation().duration(), 1000);
    EXPECT_EQ(icons.first()->rotation().state(), QAbstractAnimation::Running);
}

TEST_F(SystemStatePage, WithoutFansThePanelSaysSoAndTheTableHasNoRows) {
    SystemStateViewController& shown = showPage(recordingOpener("TC0P sp78 33 00\nFNum ui8  00\n"));
    EXPECT_EQ(shown.smcTableView->model()->rowCount(), 0);
    EXPECT_EQ(shown.smcInfoView->boxCount(), 0);
    QStringList visible;
    // Only direct children that are on screen are counted, so hidden fan boxes or leftovers from
    // layout do not count.
    for (QWidget* child : shown.smcInfoView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible()) {
            visible << child->metaObject()->className();
        }
    }
    // The title, the separator, and a state line that says there are no fans.
    EXPECT_EQ(visible.size(), 4);
    EXPECT_TRUE(shown.smcInfoView->stateLabel->isVisible());
    EXPECT_EQ(shown.smcInfoView->stateLabel->text(), QStringLiteral("未找到风扇：本机没有提供转速读数。"));
    EXPECT_TRUE(shown.smcInfoView->titleLabel->isVisible());
    EXPECT_EQ(shown.smcInfoView->titleLabel->text(), QStringLiteral("风扇转速"));
    EXPECT_TRUE(shown.smcInfoView->separatorView->isVisible());
}

TEST_F(SystemStatePage, AnSmcErrorMidTickLeavesTablesFanPanelAndUsageAsTheyWere) {
    // The figure {6000, 2000} shows as 75 % after the first tick.
    memory->figure = MemoryFigure{6000, 2000};
    SystemStateViewController& shown = showPage(recordingOpener("TC0P sp78 33 00\n" + fanRecording({k1800Rpm})));
    auto* memoryLabel = qobject_cast<QLabel*>(viewWithTag(shown.systemInfoView, SystemStateInfoView::kMemLabelTag));
    EXPECT_EQ(memoryLabel->text(), QStringLiteral("内存使用率:75%"));

    // The temperature reads; the fan count then names a fan whose limits are missing.
    switchRecording("TC0P sp78 3c 00\nFNum ui8  02\n"
                    "F0Ac flt  00 00 fa 44\nF0Mn flt  00 00 96 44\nF0Mx flt  00 e0 ab 45\nF1Ac flt  00 00 fa 44\n");
    // This figure would change the usage text if the failing tick got as far as memory.
    memory->figure = MemoryFigure{1000, 3000};
    shown.tick();
    // The fan whose limits are missing makes the tick report false.
    EXPECT_FALSE(lastCompleted);
    // The CPU statistics and tile already hold the new reading because temperatures are read
    // before fans. The tables, the fan panel and the memory text stay as the last completed tick
    // left them.
    EXPECT_EQ(shown.model().cpu.currentTempArray[0], 60);
    EXPECT_EQ(shown.tempView->cpuNameAndValueTextField->text(), QStringLiteral("CPU温度\n\n60℃")); // changed before
    EXPECT_EQ(cellText(shown.cpuTableView, 0, 1), QStringLiteral("51 ℃"));                         // not reloaded
    EXPECT_EQ(cellText(shown.smcTableView, 0, 1), QStringLiteral("1800 转/分"));
    EXPECT_EQ(fanLabel(shown.smcInfoView, 0), QStringLiteral("风扇0\n1800转/分"));
    EXPECT_EQ(memoryLabel->text(), QStringLiteral("内存使用率:75%"));
}

TEST_F(SystemStatePage, TabsShowExactlyOneAreaTintTheClickedButtonAndMoveTheBar) {
    SystemStateViewController& shown = showPage(shippedOpener("laptop-two-fans.rec"));
    const std::vector<std::pair<QPushButton*, QWidget*>> tabs = {
        {shown.allStateBtn, shown.scrollView},    {shown.cpuStateBtn, shown.cpuScrollView},
        {shown.gpuStateBtn, shown.gpuScrollView}, {shown.hddStateBtn, shown.hddScrollView},
        {shown.memStateBtn, shown.memScrollView}, {shown.smcStateBtn, shown.smcScrollView},
    };
    // For one selection this checks four things: exactly one area is visible; only the selected
    // button has the selection colour; the 26×2 bar has stopped moving; and the bar sits centred
    // under that button to within 1 px, below its bottom edge.
    const auto check = [&](QPushButton* selected, QWidget* area) {
        for (const auto& [button, shownArea] : tabs) {
            EXPECT_EQ(shownArea->isVisible(), shownArea == area) << shownArea->objectName().toStdString();
            EXPECT_EQ(button->palette().color(QPalette::ButtonText) == SystemStateViewController::selectionColor(),
                      button == selected)
                << button->objectName().toStdString();
        }
        // The bar slides by animation, so its geometry is read only after the animation stops.
        ASSERT_TRUE(waitUntil([&] { return shown.lineAnimation()->state() == QAbstractAnimation::Stopped; }, 3000));
        EXPECT_EQ(shown.lineView->size(), QSize(26, 2));
        EXPECT_NEAR(shown.lineView->geometry().center().x(), selected->geometry().center().x(), 1);
        EXPECT_GT(shown.lineView->y(), selected->geometry().bottom());
    };
    check(shown.allStateBtn, shown.scrollView);

    shown.cpuStateBtn->click();
    // Each tab switch slides the bar over 500 ms.
    EXPECT_EQ(shown.lineAnimation()->duration(), 500);
    check(shown.cpuStateBtn, shown.cpuScrollView);
    shown.tick(); // the selected tab survives ticks
    check(shown.cpuStateBtn, shown.cpuScrollView);
    shown.smcStateBtn->click();
    check(shown.smcStateBtn, shown.smcScrollView);
    shown.allStateBtn->click();
    check(shown.allStateBtn, shown.scrollView);
}

TEST_F(SystemStatePage, ShowingThePageAgainKeepsOneTickStream) {
    SystemStateViewController& shown = showPage(shippedOpener("laptop-two-fans.rec"));
    // Counts running timers with the tick interval, so a second tick stream started by repeated
    // showing would be seen.
    const auto activeTickTimers = [&shown] {
        int active = 0;
        for (QTimer* timer : shown.findChildren<QTimer*>()) {
            active += timer->isActive() && timer->interval() == SystemStateViewController::kTickMilliseconds;
        }
        return active;
    };
    EXPECT_EQ(activeTickTimers(), 1);
    EXPECT_TRUE(shown.timer.isActive());

    // Shown again twice before the event loop runs: one timer, one tick due at once.
    shown.hide();
    shown.show();
    shown.hide();
    shown.show();
    // Both show() calls together must add exactly one tick, the second. The extra processEvents()
    // pass gives a third tick a chance to appear, and the count is checked again after it.
    ASSERT_TRUE(waitUntil([this] { return ticks == 2; }));
    QApplication::processEvents();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(activeTickTimers(), 1);
    // More than 4000 ms remain, so the timer was restarted by the last show() and no second tick
    // is close behind.
    EXPECT_GT(shown.timer.remainingTime(), 4000);

    // The statistics live on across appearances.
    shown.hide();
    switchRecording("TC0P sp78 2d 00\nFNum ui8  00\n");
    // A direct tick while hidden still reads the new recording: it is the third tick, and showing
    // again brings the fourth.
    shown.tick();
    shown.show();
    ASSERT_TRUE(waitUntil([this] { return ticks == 4; }));
    // A minimum of 45 and a maximum of 51 can only come from readings taken on both sides of the
    // hide, so the statistics were kept.
    EXPECT_EQ(shown.model().cpu.minTempArray[0], 45);
    EXPECT_EQ(shown.model().cpu.maxTempArray[0], 51);
}

// A hidden page costs nothing: no tick timer, no sampler; showing it again starts both.
TEST_F(SystemStatePage, AHiddenPageRunsNoTimer) {
    SystemStateViewController& shown = showPage(recordingOpener("FNum ui8  00\n"));
    const auto activeTimers = [&shown] {
        int active = 0;
        for (QTimer* timer : shown.findChildren<QTimer*>()) {
            active += timer->isActive();
        }
        return active;
    };
    // Pending events run first, so the count includes timers started from the event loop after
    // showing.
    QApplication::processEvents();
    const int running = activeTimers();
    EXPECT_TRUE(shown.timer.isActive());
    shown.hide();
    // Hiding stops every timer the page owns, the processor sampler's included.
    EXPECT_EQ(activeTimers(), 0);
    shown.show();
    EXPECT_TRUE(shown.timer.isActive());
    QApplication::processEvents();
    // After one more event pass, showing brings back the same number of running timers as before.
    EXPECT_EQ(activeTimers(), running);
}

TEST_F(SystemStatePage, ThePagesOwnProcessorSamplerFeedsTheUsagePanel) {
    // One processor with fixed tick counts that the sampler turns into a 50 % load.
    struct HalfBusy final : ProcessorTicksSource {
        std::optional<std::vector<CpuTicks>> readTicks() override { return std::vector<CpuTicks>{{300, 100, 400, 0}}; }
        std::optional<quint32> processorCount() override { return 1; }
    };
    services.processorTicks = std::make_shared<HalfBusy>();
    SystemStateViewController& shown = showPage(recordingOpener("FNum ui8  00\n"));
    auto* cpuLabel = qobject_cast<QLabel*>(viewWithTag(shown.systemInfoView, SystemStateInfoView::kCpuLabelTag));
    // No sample has arrived yet, so the CPU label keeps its placeholder.
    EXPECT_EQ(cpuLabel->text(), QStringLiteral("使用率：--%"));
    // The sampler's first sample comes after its 3-second period: the load since boot, 50 %.
    ASSERT_TRUE(waitUntil([cpuLabel] { return cpuLabel->text() != QStringLiteral("使用率：--%"); }, 8000));
    EXPECT_EQ(cpuLabel->text(), QStringLiteral("CPU使用率:50%"));
    // 0.5 × 190 = 95 points.
    EXPECT_EQ(shown.systemInfoView->cpuProgressView->width(), 95);
}

TEST(SystemStatePageDeath, ShowingThePageWhenTheSmcCannotBeOpenedEndsTheProcessWithStatus69) {
    // The threadsafe style re-runs the test binary for the child instead of forking the running
    // process, which has Qt state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The page ends the process with status 69 when the SMC cannot be opened; the output is not
    // checked ("").
    EXPECT_EXIT(
        {
            Services services;
            services.openSMCDriver = [] {
                return openRecordedSMCDriver(shippedRecording(QStringLiteral("unopenable.rec")));
            };
            SystemStateViewController page(services);
            page.show();
        },
        testing::ExitedWithCode(69), "");
}

TEST(SystemStateInfoView, BarsAreTheFractionOf190PointsAndTheTextsItsPercentage) {
    SystemStateInfoView view;
    EXPECT_FALSE(view.isCreated);
    // The view is built on first use, so an update made before it is ever shown still creates it.
    view.updateCpuUsage(0.5f); // before the panel was ever shown
    EXPECT_TRUE(view.isCreated);
    EXPECT_EQ(view.cpuProgressView->width(), 95);
    // Tags 2000, 2001 and 2002 are the CPU, memory and disk labels, as the texts below show.
    const auto label = [&view](int tag) { return qobject_cast<QLabel*>(viewWithTag(&view, tag))->text(); };
    EXPECT_EQ(label(2000), QStringLiteral("CPU使用率:50%"));
    EXPECT_EQ(label(2001), QStringLiteral("使用率：--%"));
    EXPECT_EQ(view.memProgressView->width(), 0);

    // (500 − 100) / 500 = 0.8, so the bar is 0.8 × 190 = 152 and the text reads 80 %.
    view.updateDiskUsage(float(500 - 100) / 500);
    EXPECT_EQ(view.hddProgressView->width(), 152);
    EXPECT_EQ(label(2002), QStringLiteral("硬盘使用率:80%"));
    view.updateMemoryUsage(1.5f); // not clamped
    // 1.5 × 190 = 285; the bar may grow past its 190-point track.
    EXPECT_EQ(view.memProgressView->width(), 285);
    EXPECT_EQ(label(2001), QStringLiteral("内存使用率:150%"));

    view.resize(930, 196);
    view.show();
    EXPECT_EQ(view.titleLabel->text(), QStringLiteral("系统资源"));
    // The 150 % memory update set this warning before the view was shown, since 1.5 is at least
    // 0.85.
    EXPECT_EQ(view.stateLabel->text(), QStringLiteral("内存占用率高，可关闭部分程序释放内存"));
    EXPECT_EQ(view.cpuProgressView->width(), 95); // the first showing does not undo an earlier update
    EXPECT_EQ(view.memProgressView->palette().color(QPalette::Window), QColor(38, 145, 255));
}
