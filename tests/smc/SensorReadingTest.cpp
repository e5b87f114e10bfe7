/*
 * Tests how SMC key readings become named temperatures, fan rows and a home-screen fan speed. Each
 * test opens an SMC session on a text recording or a key table, and the functions under test read
 * through that session. Fan functions also get a fake fan-tool reader whose run count shows when
 * they fall back to the tool. Temperatures come from a catalogue walked in order that stops at the
 * first failed read. Fans come from the SMC until one reads zero; then every fan the tool reports
 * is appended and the loop ends.
 */
#include "smc/SensorReading.h"

#include "smc/SMCKeyTableDriver.h"
#include "support/SMCFakes.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

using namespace tarvik;
using test::SMCSession;

namespace {

// Builds a reader that returns the same readings on every run. When runs is given, each run
// increments it, so tests can prove whether the tool was consulted.
FanToolReader toolReporting(QList<FanToolReading> readings, int* runs = nullptr) {
    return [readings, runs] {
        if (runs) {
            ++*runs;
        }
        return readings;
    };
}

// A tool reading maps current, min and max to texts, so tests can feed blanks, spaces and
// decimals.
FanToolReading toolFan(const char* current, const char* min, const char* max) {
    return FanToolReading{{QStringLiteral("current"), QString::fromLatin1(current)},
                          {QStringLiteral("min"), QString::fromLatin1(min)},
                          {QStringLiteral("max"), QString::fromLatin1(max)}};
}

// Fan 0 spins and fan 1 reads zero, which is the case that makes the fan code turn to the tool.
const QByteArray kTwoFansSecondStopped = "FNum ui8  02\n"
                                         "F0Ac flt  00 00 e1 44\n" // 1800
                                         "F0Mn flt  00 00 96 44\n" // 1200
                                         "F0Mx flt  00 e0 ab 45\n" // 5500
                                         "F1Ac flt  00 00 00 00\n" // 0
                                         "F1Mn flt  00 00 96 44\n"
                                         "F1Mx flt  00 e0 ab 45\n";

} // namespace

TEST(TemperatureUses, MatchTheSixNamesExactly) {
    EXPECT_EQ(temperatureUseOf(QStringLiteral("CPU_0_PROXIMITY")), TemperatureUse::cpuProximity);
    EXPECT_EQ(temperatureUseOf(QStringLiteral("ENCLOSURE_BASE_0")), TemperatureUse::diskEnclosure);
    // A trailing space, lower case and a neighbouring index all fail, so the match is exact.
    EXPECT_EQ(temperatureUseOf(QStringLiteral("CPU_0_PROXIMITY ")), std::nullopt);
    EXPECT_EQ(temperatureUseOf(QStringLiteral("cpu_0_proximity")), std::nullopt);
    EXPECT_EQ(temperatureUseOf(QStringLiteral("ENCLOSURE_BASE_1")), std::nullopt);
    // Round trip for every use: the catalogue name of each use maps back to that same use.
    for (const TemperatureUse use : kTemperatureUses) {
        EXPECT_EQ(temperatureUseOf(QString(sensorFor(use).name)), use);
    }
}

TEST(Temperatures, ReadsEachNamedPresentSensorOnceAndIgnoresOthers) {
    SMCSession session(test::recordingOpener("TC0P sp78 33 80\n"
                                             "TB0T sp78 aa 00\n"
                                             "TB1T sp78 20 00\n"
                                             "TM0P sp78 2c 40\n"));
    const TemperatureTick tick = readNamedTemperatures();
    EXPECT_FALSE(tick.error.has_value());
    // Four keys answer but only three readings come back, so one answered key is not among the
    // named uses and is skipped without error.
    ASSERT_EQ(tick.readings.size(), 3u);
    std::map<TemperatureUse, double> values;
    for (const TemperatureReading& reading : tick.readings) {
        values[reading.use] = reading.celsius;
    }
    EXPECT_EQ(values[TemperatureUse::cpuProximity], 51.0);
    // The negative expectation shows that the two bytes are read as a signed value.
    EXPECT_EQ(values[TemperatureUse::diskEnclosure], -42.0);
    EXPECT_EQ(values[TemperatureUse::memoryProximity], 44.0);
    EXPECT_EQ(QString::asprintf("%.0f℃", values[TemperatureUse::cpuProximity]), QStringLiteral("51℃"));
}

TEST(Temperatures, TheFirstErrorEndsTheWalkAndKeepsEarlierReadings) {
    // CPU_0_PROXIMITY reads; GPU_0_PROXIMITY is known but its read fails.
    auto driver = std::make_shared<SMCKeyTableDriver>(SMCKeyTable{
        {fourCharCode("TC0P"), {DataTypes::SP78, [] { return std::optional(QByteArray("\x33\x80", 2)); }}},
        {fourCharCode("TG0P"), {DataTypes::SP78, [] { return std::optional<QByteArray>(); }}},
        {fourCharCode("TM0P"), {DataTypes::SP78, [] { return std::optional(QByteArray("\x2c\x40", 2)); }}},
    });
    SMCSession session(driver);
    const TemperatureTick tick = readNamedTemperatures();
    ASSERT_TRUE(tick.error.has_value());
    // A single failed read turns the whole tick into an error, but the readings gathered before it
    // are kept.
    EXPECT_EQ(*tick.error, SMCError::unknown(0, 1));
    ASSERT_EQ(tick.readings.size(), 1u); // the catalogue walks TC0P before TG0P and TM0P
    EXPECT_EQ(tick.readings[0].use, TemperatureUse::cpuProximity);
}

TEST(FanRows, SpinningFansComeFromTheSmcWithoutRunningTheTool) {
    SMCSession session(test::recordingOpener("FNum ui8  01\n"
                                             "F0Ac flt  cd ec e0 44\n" // 1799.4
                                             "F0Mn flt  00 00 96 44\n"
                                             "F0Mx flt  00 e0 ab 45\n"));
    int runs = 0;
    const FanTick tick = readFanRows(toolReporting({toolFan("9", "9", "9")}, &runs));
    EXPECT_FALSE(tick.error.has_value());
    ASSERT_EQ(tick.rows.size(), 1u);
    EXPECT_EQ(tick.rows[0].name, QStringLiteral("Fan00"));
    // Speeds are truncated to whole revolutions, not rounded.
    EXPECT_EQ(tick.rows[0].current, 1799);
    EXPECT_EQ(tick.rows[0].minSpeed, 1200);
    EXPECT_EQ(tick.rows[0].maxSpeed, 5500);
    EXPECT_EQ(tick.rows[0].source, FanSource::smc);
    // The tool is never run while every SMC fan reports a nonzero speed.
    EXPECT_EQ(runs, 0);
}

TEST(FanRows, AZeroReadingAppendsEveryToolFanAndEndsTheLoop) {
    SMCSession session(test::recordingOpener(kTwoFansSecondStopped));
    int runs = 0;
    const FanTick tick =
        readFanRows(toolReporting({toolFan("1801", "1200", "5500"), toolFan(" 0 ", "1200", "")}, &runs));
    EXPECT_FALSE(tick.error.has_value());
    EXPECT_EQ(runs, 1);
    // There is one SMC row for the spinning fan 0, then both tool fans; the stopped SMC fan 1 gets
    // no row of its own.
    ASSERT_EQ(tick.rows.size(), 3u);
    EXPECT_EQ(tick.rows[0].name, QStringLiteral("Fan00"));
    EXPECT_EQ(tick.rows[0].source, FanSource::smc);
    // Tool rows are named Fan plus the bare index, unlike the two-digit SMC names.
    EXPECT_EQ(tick.rows[1].name, QStringLiteral("Fan0"));
    EXPECT_EQ(tick.rows[1].current, 1801);
    EXPECT_EQ(tick.rows[1].source, FanSource::fanTool);
    EXPECT_EQ(tick.rows[2].name, QStringLiteral("Fan1"));
    EXPECT_EQ(tick.rows[2].current, 0);
    EXPECT_EQ(tick.rows[2].maxSpeed, 0); // an empty text counts as 0
}

TEST(HomeFanSpeed, TheLastFanDecidesAndAZeroFallsBackToTheToolsFirstFan) {
    {
        SMCSession session(test::recordingOpener(kTwoFansSecondStopped));
        // The last SMC fan reads zero, so the text comes from the first tool fan's current speed.
        EXPECT_EQ(readHomeFanSpeedText(toolReporting({toolFan("1799", "1200", "5500")})).value(),
                  QStringLiteral("1799"));
        // With an empty tool list the fallback finds nothing and gives an empty text, still
        // without an error.
        EXPECT_EQ(readHomeFanSpeedText(toolReporting({})).value(), QString());
    }
    {
        SMCSession session(test::recordingOpener("FNum ui8  00\nF0Ac flt  00 00 e1 44\n"));
        // FNum is zero yet F0Ac answers, so fan 0 is read anyway.
        EXPECT_EQ(readHomeFanSpeedText(toolReporting({})).value(), QStringLiteral("1800")); // fan 0 when none
    }
    {
        // No fans and no fan 0 (a fanless machine): no speed, no error and no tool run.
        SMCSession session(test::recordingOpener("FNum ui8  00\n"));
        // The fanless case returns before the tool would be consulted.
        int runs = 0;
        const auto text = readHomeFanSpeedText(toolReporting({toolFan("1799", "1200", "5500")}, &runs));
        ASSERT_TRUE(text.ok());
        EXPECT_EQ(text.value(), QString());
        EXPECT_EQ(runs, 0);
    }
    {
        // A fan that is counted but cannot be read is still an error.
        SMCSession session(test::recordingOpener("FNum ui8  01\nF0Mn flt  00 00 96 44\nF0Mx flt  00 e0 ab 45\n"));
        const auto text = readHomeFanSpeedText(toolReporting({}));
        ASSERT_FALSE(text.ok());
        // The error names the first missing key, the fan's actual speed, even though its limits
        // are present.
        EXPECT_EQ(text.error(), SMCError::keyNotFound(QStringLiteral("F0Ac")));
    }
}

TEST(FanToolSpeed, ConvertsTrimmedDecimalTexts) {
    EXPECT_EQ(fanToolSpeed(QStringLiteral(" 1799 ")), 1799);
    // Decimals are truncated, not rounded.
    EXPECT_EQ(fanToolSpeed(QStringLiteral("1799.6")), 1799);
    EXPECT_EQ(fanToolSpeed(QString()), 0);
    // Unparsable and negative texts both give 0.
    EXPECT_EQ(fanToolSpeed(QStringLiteral("n/a")), 0);
    EXPECT_EQ(fanToolSpeed(QStringLiteral("-5")), 0);
    // Values beyond int range clamp to the largest int.
    EXPECT_EQ(fanToolSpeed(QStringLiteral("99999999999")), std::numeric_limits<int>::max());
}
