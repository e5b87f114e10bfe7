/*
 * Checks TemperatureStatistics on its own, without a page. Parameterized sequences feed one
 * reading per tick into a single-row table and compare the resulting maximum, minimum and middle.
 * Each reading is applied with update() twice, so repeating an update must not move the figures.
 * The middle is (max + min) / 2 truncated toward zero: 45 and 60 give 52, and −5 and 10 give 2. A
 * zero reading pulls the minimum down to 0, and the next real reading replaces it as the minimum.
 * The last tests cover several independent rows and fan rows appended with their own limits.
 */
#include "state/TemperatureStatistics.h"

#include <gtest/gtest.h>

#include <climits>

using namespace tarvik;

namespace {

struct Sequence {
    // Used as the test-name suffix by the instantiation's name generator.
    const char* name;
    std::vector<int> readings; // one tick each
    int max;
    int min;
    int middle;
};

class StatisticsSequence : public testing::TestWithParam<Sequence> {};

} // namespace

TEST_P(StatisticsSequence, KeepsMaximumMinimumAndMiddleOfTheRangeSeen) {
    // One sensor row, so only index 0 is read and written.
    TemperatureStatistics row({QStringLiteral("CPU表面温度")});
    for (const int reading : GetParam().readings) {
        row.currentTempArray[0] = reading;
        row.update();
        row.update(); // the tick applies the update once per sensor walked: it must not drift
    }
    EXPECT_EQ(row.currentTempArray[0], GetParam().readings.back());
    EXPECT_EQ(row.maxTempArray[0], GetParam().max);
    EXPECT_EQ(row.minTempArray[0], GetParam().min);
    EXPECT_EQ(row.avgTempArray[0], GetParam().middle);
}

// Worked middles: {45, 60, 50} gives (60 + 45) / 2 = 52; {61, 40} gives 50; {45, 60, 0} gives 30;
// and with 50 after the zero, the minimum becomes 50, so the middle is (60 + 50) / 2 = 55.
INSTANTIATE_TEST_SUITE_P(Readings, StatisticsSequence,
                         testing::Values(Sequence{"FirstReading", {45}, 45, 45, 45},
                                         Sequence{"RisingThenFalling", {45, 60, 50}, 60, 45, 52},
                                         Sequence{"MiddleTruncated", {61, 40}, 61, 40, 50},
                                         Sequence{"ZeroSetsTheMinimumBack", {45, 60, 0}, 60, 0, 30},
                                         Sequence{"ReadingAfterZeroBecomesTheMinimum", {45, 60, 0, 50}, 60, 50, 55},
                                         Sequence{"NeverRead", {0}, 0, 0, 0},
                                         Sequence{"BelowZero", {-5, 10}, 10, -5, 2}),
                         [](const testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

TEST(TemperatureStatistics, RowsAreIndependentAndStartAtZero) {
    // Three named rows, each starting at zero in every array.
    TemperatureStatistics cpu({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(cpu.count(), 3);
    EXPECT_EQ(cpu.avgTempArray, (std::vector<int>{0, 0, 0}));
    cpu.currentTempArray = {40, 0, 70};
    // A single update seeds max, min and middle of each row from its own current value; the zero
    // row stays zero.
    cpu.update();
    EXPECT_EQ(cpu.maxTempArray, (std::vector<int>{40, 0, 70}));
    EXPECT_EQ(cpu.minTempArray, (std::vector<int>{40, 0, 70}));
    EXPECT_EQ(cpu.avgTempArray, (std::vector<int>{40, 0, 70}));
}

TEST(TemperatureStatistics, FanRowsAreRebuiltWithTheirOwnLimits) {
    TemperatureStatistics fans;
    // middleOf(1200, 5500) = 3350 becomes the row's middle column.
    fans.append(QStringLiteral("Fan00"), 1800, 1200, 5500, middleOf(1200, 5500));
    EXPECT_EQ(fans.count(), 1);
    EXPECT_EQ(fans.avgTempArray[0], 3350);
    // clear() empties every array, so fan rows can be rebuilt from scratch on each tick.
    fans.clear();
    EXPECT_EQ(fans.count(), 0);
    EXPECT_TRUE(fans.currentTempArray.empty() && fans.avgTempArray.empty());
    // 2 × INT_MAX does not fit in an int, so this expectation holds only if middleOf never adds
    // the two values directly.
    EXPECT_EQ(middleOf(INT_MAX, INT_MAX), INT_MAX); // fan-tool figures may be that large
}
