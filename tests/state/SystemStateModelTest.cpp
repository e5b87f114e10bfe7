/*
 * Tests the state page's model through its tick. A tick reads temperatures and fans over the open
 * SMC connection, fills the tile texts, the per-sensor statistic rows and the fan rows, and
 * reports memory and disk fractions. The fixture supplies a counting fan tool, fixed memory and
 * volume figures, and a log list. Each test opens an SMC session on a shipped or inline recording
 * or on a key table, and switchRecording swaps the connection between ticks to show how values
 * accumulate. An error ends a tick early and keeps what was changed before it.
 */
#include "state/SystemStateModel.h"

#include "smc/SMCKeyTableDriver.h"
#include "state/StateTestSupport.h"

#include <gtest/gtest.h>

using namespace tarvik;
using namespace tarvik::test;

namespace {

class SystemStateTick : public testing::Test {
protected:
    // The log lambda captures this and the fakes are passed by address, so a model made here must
    // not outlive the fixture.
    SystemStateModel makeModel() {
        SystemStateSources sources;
        sources.fanTool = tool.reader();
        sources.memoryInfo = &memory;
        sources.fileSystemInfo = &volume;
        sources.documentsPath = QStringLiteral("/home/user/Documents");
        sources.log = [this](const QString& line) { log.append(line); };
        return SystemStateModel(std::move(sources));
    }

    FakeFanTool tool;
    FixedMemory memory;
    FixedVolume volume;
    QStringList log;
};

// Puts one sensor's figures in the order current, max, min, avg so rows compare compactly.
std::vector<int> row(const TemperatureStatistics& group, int i) {
    return {group.currentTempArray[i], group.maxTempArray[i], group.minTempArray[i], group.avgTempArray[i]};
}

} // namespace

TEST_F(SystemStateTick, StartsWithTheFixedRowsAtZeroAndThePlaceholderTiles) {
    const SystemStateModel model = makeModel();
    // Row labels exist before any tick, while fan rows start empty.
    EXPECT_EQ(model.cpu.typeArray, QStringList({"CPU表面温度", "CPU总线温度", "CPU核心温度"}));
    EXPECT_EQ(model.gpu.typeArray, QStringList({"GPU表面温度"}));
    EXPECT_EQ(model.hdd.typeArray, QStringList({"硬盘表面温度"}));
    EXPECT_EQ(model.mem.typeArray, QStringList({"内存表面温度"}));
    EXPECT_EQ(model.smc.count(), 0);
    EXPECT_EQ(row(model.cpu, 2), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(model.tiles.cpu, QStringLiteral("CPU温度\n\n--摄氏度"));
    EXPECT_EQ(model.tiles.gpu, QStringLiteral("GPU温度\n\n--摄氏度"));
    EXPECT_EQ(model.tiles.hdd, QStringLiteral("硬盘温度\n\n--摄氏度"));
    EXPECT_EQ(model.tiles.mother, QStringLiteral("主板温度\n\n--摄氏度"));
}

TEST_F(SystemStateTick, ReadsTheRecordedLaptopIntoTilesRowsFansAndDiagnostics) {
    SMCSession session(shippedOpener("laptop-two-fans.rec"));
    memory.figure = MemoryFigure{6000, 2000};
    volume.size = FileSystemSize{500 * kGiB, 100 * kGiB};
    SystemStateModel model = makeModel();

    const SystemStateTickOutcome outcome = model.tick();

    ASSERT_TRUE(outcome.completed());
    EXPECT_EQ(model.tiles.cpu, QStringLiteral("CPU温度\n\n51℃"));
    EXPECT_EQ(model.tiles.gpu, QStringLiteral("显卡温度\n\n47℃"));
    EXPECT_EQ(model.tiles.hdd, QStringLiteral("硬盘温度\n\n31℃"));
    EXPECT_EQ(model.tiles.mother, QStringLiteral("内存温度\n\n44℃"));
    // After a single tick the current, max, min and average are all the same reading.
    EXPECT_EQ(row(model.cpu, 0), (std::vector<int>{51, 51, 51, 51})); // CPU_0_PROXIMITY
    EXPECT_EQ(row(model.cpu, 1), (std::vector<int>{58, 58, 58, 58})); // CPU_PECI
    EXPECT_EQ(row(model.cpu, 2), (std::vector<int>{60, 60, 60, 60})); // CPU_0_DIE
    EXPECT_EQ(row(model.gpu, 0), (std::vector<int>{47, 47, 47, 47}));
    EXPECT_EQ(row(model.hdd, 0), (std::vector<int>{31, 31, 31, 31}));
    EXPECT_EQ(row(model.mem, 0), (std::vector<int>{44, 44, 44, 44}));

    EXPECT_EQ(model.smc.typeArray, QStringList({"Fan00", "Fan01"}));
    EXPECT_EQ(model.smc.currentTempArray, (std::vector<int>{1799, 1995}));
    EXPECT_EQ(model.smc.minTempArray, (std::vector<int>{1200, 1200}));
    EXPECT_EQ(model.smc.maxTempArray, (std::vector<int>{5500, 5927}));
    // Each average is the mean of min and max: (1200 + 5500) / 2 = 3350, and (1200 + 5927) / 2 =
    // 3563.5, kept as 3563.
    EXPECT_EQ(model.smc.avgTempArray, (std::vector<int>{3350, 3563}));
    // Both fans spin, so the tool is not run.
    EXPECT_EQ(tool.runs, 0);
    EXPECT_EQ(outcome.fans.size(), 2u);
    // 0.75 matches 6000 / (6000 + 2000), and 0.8 matches (500 − 100) / 500.
    EXPECT_FLOAT_EQ(outcome.memoryFraction.value(), 0.75f);
    EXPECT_FLOAT_EQ(outcome.diskFraction.value(), 0.8f);

    // One line for each of the 14 catalogue sensors the laptop answers, the others included.
    EXPECT_EQ(log.size(), 14);
    EXPECT_TRUE(log.contains(QStringLiteral("CPU_0_PROXIMITY 51摄氏度")));
    // Sensors that feed no tile are logged too.
    EXPECT_TRUE(log.contains(QStringLiteral("PALM_REST 29摄氏度")));
    EXPECT_TRUE(log.contains(QStringLiteral("GPU_0_DIODE 48摄氏度")));
}

TEST_F(SystemStateTick, WithoutAGraphicsSensorTheTileAndRowTakeCpuRowZeroEachTick) {
    SMCSession session(recordingOpener("TC0P sp78 2d 00\nTCXC sp78 3a 00\nFNum ui8  00\n"));
    SystemStateModel model = makeModel();
    const char* readings[] = {"2d", "3c", "32"}; // 45, 60, 50
    for (const char* celsius : readings) {
        switchRecording(QByteArray("TC0P sp78 ") + celsius + " 00\nTCXC sp78 3a 00\nFNum ui8  00\n");
        ASSERT_TRUE(model.tick().completed());
    }
    // Not the CPU bus reading of row 1 (58), which is another sensor.
    EXPECT_EQ(model.tiles.gpu, QStringLiteral("显卡温度\n\n50摄氏度"));
    EXPECT_EQ(model.tiles.cpu, QStringLiteral("CPU温度\n\n50℃"));
    // Statistics accumulate over ticks: current 50, max 60, min 45, and average (45 + 60 + 50) / 3
    // = 51.67, shown as 52.
    EXPECT_EQ(row(model.cpu, 0), (std::vector<int>{50, 60, 45, 52}));
    // The graphics row is copied from CPU row 0 on each tick, so it carries the same statistics.
    EXPECT_EQ(row(model.gpu, 0), (std::vector<int>{50, 60, 45, 52}));
    EXPECT_EQ(row(model.cpu, 2), (std::vector<int>{0, 0, 0, 0})); // absent sensor
    // With no memory sensor the board tile keeps its placeholder.
    EXPECT_EQ(model.tiles.mother, QStringLiteral("主板温度\n\n--摄氏度"));
    EXPECT_EQ(model.smc.count(), 0);
}

TEST_F(SystemStateTick, WithoutAnySensorTheTilesKeepTheirPlaceholders) {
    SMCSession session(recordingOpener("TA0P sp78 1c 00\nFNum ui8  00\n"));
    SystemStateModel model = makeModel();
    ASSERT_TRUE(model.tick().completed());
    // Only an ambient key answers, so every tile equals the default texts, yet the reading is
    // still logged.
    EXPECT_EQ(model.tiles, TemperatureTileTexts());
    EXPECT_EQ(row(model.gpu, 0), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(log, QStringList({"AMBIENT_AIR_0 28摄氏度"}));
}

TEST_F(SystemStateTick, FansReadingZeroTakeEveryFanOfTheToolAndStopTheLoop) {
    // The fans of this laptop are "fpe2" keys, which read as "flt " give 0.
    SMCSession session(shippedOpener("laptop-fpe2-fans.rec"));
    // The first current has spaces and the second has a decimal, which checks trimming and
    // truncation on this path.
    tool.readings = {toolFan(" 1799 ", "1200", "6200"), toolFan("1996.8", "1200", "")};
    SystemStateModel model = makeModel();
    const SystemStateTickOutcome outcome = model.tick();
    ASSERT_TRUE(outcome.completed());
    EXPECT_EQ(tool.runs, 1);
    // Tool fans are named without the zero padding that SMC fans get.
    EXPECT_EQ(model.smc.typeArray, QStringList({"Fan0", "Fan1"}));
    EXPECT_EQ(model.smc.currentTempArray, (std::vector<int>{1799, 1996}));
    EXPECT_EQ(model.smc.maxTempArray, (std::vector<int>{6200, 0})); // an empty text counts as 0
    // (1200 + 6200) / 2 = 3700, and (1200 + 0) / 2 = 600.
    EXPECT_EQ(model.smc.avgTempArray, (std::vector<int>{3700, 600}));
    EXPECT_EQ(outcome.fans.size(), 2u);
}

TEST_F(SystemStateTick, EachTickReplacesTheFanRows) {
    SMCSession session(recordingOpener(fanRecording({k1800Rpm, k1800Rpm})));
    SystemStateModel model = makeModel();
    ASSERT_TRUE(model.tick().completed());
    switchRecording(fanRecording({k2000Rpm, k2000Rpm}));
    ASSERT_TRUE(model.tick().completed());
    // There are still two rows after two ticks, so the second tick replaced the rows instead of
    // appending to them.
    EXPECT_EQ(model.smc.typeArray, QStringList({"Fan00", "Fan01"}));
    EXPECT_EQ(model.smc.currentTempArray, (std::vector<int>{2000, 2000}));
}

TEST_F(SystemStateTick, AnErrorEndsTheTickKeepingWhatItChangedBefore) {
    SMCSession session(recordingOpener(fanRecording({k1800Rpm})));
    memory.figure = MemoryFigure{6000, 2000};
    SystemStateModel model = makeModel();
    // This first tick leaves one fan row at 1800, which is the state the failing tick must
    // preserve.
    ASSERT_TRUE(model.tick().completed());

    // The temperatures read; the fan count then names a fan whose limits are missing.
    switchRecording("TC0P sp78 33 00\nFNum ui8  02\n"
                    "F0Ac flt  00 00 fa 44\nF0Mn flt  00 00 96 44\nF0Mx flt  00 e0 ab 45\n"
                    "F1Ac flt  00 00 fa 44\nF1Mn flt  00 00 96 44\n");
    // Cleared so that the last line is the error this tick logs.
    log.clear();
    const SystemStateTickOutcome outcome = model.tick();
    ASSERT_FALSE(outcome.completed());
    EXPECT_EQ(*outcome.error, SMCError::keyNotFound(QStringLiteral("F1Mx")));
    // The error is also logged in its description form.
    EXPECT_EQ(log.last(), QStringLiteral("keyNotFound(code: \"F1Mx\")"));
    // The new TC0P reading changed the tile before the fan step failed.
    EXPECT_EQ(model.tiles.cpu, QStringLiteral("CPU温度\n\n51℃"));
    EXPECT_EQ(row(model.cpu, 0), (std::vector<int>{51, 51, 51, 51}));
    EXPECT_EQ(model.smc.currentTempArray, (std::vector<int>{1800})); // the fan count failed: rows stay
    // The fake still supplies a memory figure, but the failed tick reports no fraction.
    EXPECT_FALSE(outcome.memoryFraction.has_value());
}

TEST_F(SystemStateTick, AFailingReadStopsTheWalkAndAFailingSpeedKeepsTheEarlierFans) {
    // Makes a reader that always returns two bytes from the given pointer; string literals outlive
    // the table.
    const auto bytes = [](const char* b) { return [b] { return std::optional(QByteArray(b, 2)); }; };
    // The TM0P lambda reads this by reference, so the test can make that key recover between
    // ticks.
    bool memoryFails = true;
    auto driver = std::make_shared<SMCKeyTableDriver>(SMCKeyTable{
        {fourCharCode("TC0P"), {DataTypes::SP78, bytes("\x33\x80")}},
        {fourCharCode("TM0P"),
         {DataTypes::SP78,
          [&memoryFails] { return memoryFails ? std::nullopt : std::optional(QByteArray("\x2c\x00", 2)); }}},
        {fourCharCode("FNum"), {DataTypes::UI8, [] { return std::optional(QByteArray("\x02", 1)); }}},
        {fourCharCode("F0Ac"), {DataTypes::FLT, [] { return std::optional(QByteArray("\x00\x00\xe1\x44", 4)); }}},
        {fourCharCode("F0Mn"), {DataTypes::FLT, [] { return std::optional(QByteArray("\x00\x00\x96\x44", 4)); }}},
        {fourCharCode("F0Mx"), {DataTypes::FLT, [] { return std::optional(QByteArray("\x00\xe0\xab\x45", 4)); }}},
        {fourCharCode("F1Ac"), {DataTypes::FLT, [] { return std::optional<QByteArray>(); }}},
        {fourCharCode("F1Mn"), {DataTypes::FLT, [] { return std::optional(QByteArray("\x00\x00\x96\x44", 4)); }}},
        {fourCharCode("F1Mx"), {DataTypes::FLT, [] { return std::optional(QByteArray("\x00\xe0\xab\x45", 4)); }}},
    });
    SMCSession session(driver);
    SystemStateModel model = makeModel();

    SystemStateTickOutcome outcome = model.tick();
    // TC0P is read before the failing TM0P, so the CPU tile is updated but the board tile is not.
    EXPECT_EQ(outcome.error, SMCError::unknown(0, 1));
    EXPECT_EQ(model.tiles.cpu, QStringLiteral("CPU温度\n\n51℃"));
    EXPECT_EQ(model.tiles.mother, QStringLiteral("主板温度\n\n--摄氏度"));
    EXPECT_EQ(model.tiles.gpu, QStringLiteral("GPU温度\n\n--摄氏度")); // the walk never ended
    // The fans are never reached in this tick.
    EXPECT_EQ(model.smc.count(), 0);

    memoryFails = false;
    outcome = model.tick();
    // The second tick gets through the temperature walk and fails at F1Ac instead, with the same
    // error value.
    EXPECT_EQ(outcome.error, SMCError::unknown(0, 1));
    EXPECT_EQ(model.tiles.mother, QStringLiteral("内存温度\n\n44℃"));
    // Completing the walk lets the graphics tile take CPU row 0's reading.
    EXPECT_EQ(model.tiles.gpu, QStringLiteral("显卡温度\n\n51摄氏度"));
    // Fan 0 was read before F1Ac failed and its row stays, yet the outcome lists no fans.
    EXPECT_EQ(model.smc.typeArray, QStringList({"Fan00"}));
    EXPECT_TRUE(outcome.fans.empty());
}

TEST_F(SystemStateTick, FanPanelTextsFallBackPerFanAndSurviveErrorsAndShortToolLists) {
    SMCSession session(recordingOpener("F0Ac flt  00 00 e1 44\n"    // 1800
                                       "F1Ac flt  00 00 00 00\n"    // 0: the tool's fan 1
                                       "F3Ac flt  00 00 00 00\n")); // 0, the tool has no fan 3
    tool.readings = {toolFan("1700", "1200", "5500"), toolFan("1750", "1200", "5500")};
    const SystemStateModel model = makeModel();
    const std::vector<Fan> fans = {{0, "Fan00", 0, 0}, {1, "Fan01", 0, 0}, {2, "Fan02", 0, 0}, {3, "Fan03", 0, 0}};

    const auto texts = model.fanPanelTexts(fans, 4);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], QStringLiteral("风扇0\n1800转/分"));
    // F1Ac reads zero, so the text falls back to the tool's fan 1 at 1750.
    EXPECT_EQ(texts[1], QStringLiteral("风扇1\n1750转/分"));
    EXPECT_EQ(texts[2], std::nullopt);                // F2Ac is not answered
    EXPECT_EQ(texts[3], QStringLiteral("风扇3\n--")); // no speed: the placeholder, not a bare unit
    // A missing key is logged and yields no text, rather than ending the call.
    EXPECT_EQ(log, QStringList({"keyNotFound(code: \"F2Ac\")"}));
    // The tool ran once for each zero fan, fan 1 and fan 3, so its answer is not reused between
    // fans.
    EXPECT_EQ(tool.runs, 2);

    // Only as many texts as boxes are returned.
    EXPECT_EQ(model.fanPanelTexts(fans, 1).size(), 1u); // more fans than boxes
    // An empty fan list gives no texts.
    EXPECT_TRUE(model.fanPanelTexts({}, 4).empty());
}
