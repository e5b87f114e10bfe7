/*
 * Tests loadBetween, which turns two per-processor tick samples into a busy fraction, and
 * MyCpuUsage, which polls a ticks source and passes each new fraction to its callback. Busy ticks
 * are user + system + nice, and the total adds idle. With no previous sample the count runs from
 * boot. The processor count limits which entries are summed.
 */
#include "usage/MyCpuUsage.h"

#include <gtest/gtest.h>

#include <deque>

using namespace tarvik;

namespace {

// Ticks served one sample at a time; an empty optional stands for a failed read.
class ScriptedTicks final : public ProcessorTicksSource {
public:
    // Each readTicks pops the front sample, so a test must queue at least one sample per
    // updateInfo call.
    std::deque<std::optional<std::vector<CpuTicks>>> samples;
    // Two processors, unless a test sets another count or makes the count unreadable.
    std::optional<quint32> count = 2;

    std::optional<std::vector<CpuTicks>> readTicks() override {
        auto next = samples.front();
        samples.pop_front();
        return next;
    }
    std::optional<quint32> processorCount() override { return count; }
};

CpuTicks ticks(quint64 user, quint64 system, quint64 idle, quint64 nice) {
    return CpuTicks{user, system, idle, nice};
}

} // namespace

TEST(LoadBetween, FirstSampleIsTheLoadSinceBoot) {
    // Busy ticks are 300 + 100 + 100 on the first processor and 100 on the second, 600 in all.
    // Each processor totals 1000 ticks, so the load is 600 / 2000 = 0.3.
    const std::vector<CpuTicks> now{ticks(300, 100, 500, 100), ticks(100, 0, 900, 0)};
    EXPECT_FLOAT_EQ(*loadBetween(nullptr, now, 2), 600.0f / 2000.0f);
}

TEST(LoadBetween, CountsUserSystemAndNiceOverTheElapsedTicks) {
    const std::vector<CpuTicks> before{ticks(100, 50, 1000, 10), ticks(0, 0, 0, 0)};
    const std::vector<CpuTicks> after{ticks(130, 60, 1050, 10), ticks(10, 0, 90, 0)};
    // in use 30 + 10 + 0 and 10; idle 50 and 90.
    EXPECT_FLOAT_EQ(*loadBetween(&before, after, 2), 50.0f / 190.0f);
}

TEST(LoadBetween, OnlyTheCountedProcessorsEnter) {
    const std::vector<CpuTicks> now{ticks(1, 0, 1, 0), ticks(0, 0, 100, 0)};
    // With count 1 only the first entry is summed: 1 busy tick of 2. With count 8 both entries are
    // summed: 1 busy tick of 102.
    EXPECT_FLOAT_EQ(*loadBetween(nullptr, now, 1), 0.5f);
    // A count above what the counters list never reads past them.
    EXPECT_FLOAT_EQ(*loadBetween(nullptr, now, 8), 1.0f / 102.0f);
}

TEST(LoadBetween, ThirtyTwoBitCountersThatWrappedGiveTheTicksAcrossTheWrap) {
    // As 32-bit counters, user goes from 2^32 - 6 to 4 and idle from 2^32 - 296 to 704, so each
    // difference is taken modulo 2^32.
    const std::vector<CpuTicks> before{ticks(4294967290u, 0, 4294967000u, 0)};
    const std::vector<CpuTicks> after{ticks(4, 0, 704, 0)};
    // user: 6 + 4 = 10 ticks; idle: 296 + 704 = 1000 ticks.
    EXPECT_FLOAT_EQ(*loadBetween(&before, after, 1), 10.0f / 1010.0f);
}

TEST(LoadBetween, LargeSinceBootCountersDoNotOverflow) {
    // 6e9 does not fit in 32 bits, so the since-boot sums must be held wider; 6e9 busy of 12e9
    // ticks gives 0.5.
    const std::vector<CpuTicks> now{ticks(6000000000ull, 0, 6000000000ull, 0)};
    EXPECT_FLOAT_EQ(*loadBetween(nullptr, now, 1), 0.5f);
}

TEST(LoadBetween, NoElapsedTicksGiveNoFigure) {
    const std::vector<CpuTicks> same{ticks(5, 5, 5, 5)};
    // Equal samples leave zero elapsed ticks, and an empty sample has no processors to sum; both
    // give no value instead of dividing by zero.
    EXPECT_FALSE(loadBetween(&same, same, 1).has_value());
    EXPECT_FALSE(loadBetween(nullptr, std::vector<CpuTicks>{}, 1).has_value());
}

TEST(MyCpuUsage, DeliversFractionsAndSkipsFailedOrEmptyTicks) {
    ScriptedTicks source;
    // In the first sample each processor has 10 busy ticks of 40, so 20 of 80 gives 0.25. The last
    // sample adds 9 busy and 1 idle tick on the first processor and 10 idle on the second.
    source.samples = {std::vector<CpuTicks>{ticks(10, 0, 30, 0), ticks(10, 0, 30, 0)},
                      std::nullopt,
                      std::vector<CpuTicks>{ticks(10, 0, 30, 0), ticks(10, 0, 30, 0)},
                      std::vector<CpuTicks>{ticks(19, 0, 31, 0), ticks(10, 0, 40, 0)}};
    MyCpuUsage usage(source);
    EXPECT_EQ(usage.numCPUs(), 2u);
    std::vector<float> delivered;
    usage.cpuUseRefreshBlock = [&](float fraction) { delivered.push_back(fraction); };

    usage.updateInfo(); // since boot: 20 of 80
    usage.updateInfo(); // failed read: nothing changes
    usage.updateInfo(); // no tick elapsed: the previous load stands, nobody is called
    EXPECT_EQ(delivered, std::vector<float>{0.25f});
    EXPECT_FLOAT_EQ(usage.cpuUse(), 0.25f);
    usage.updateInfo(); // 9 of 20
    EXPECT_EQ(delivered, (std::vector<float>{0.25f, 0.45f}));
}

TEST(MyCpuUsage, UnreadableProcessorCountCountsProcessorZeroOnly) {
    ScriptedTicks source;
    // With no readable count only processor zero is summed: 1 busy tick of 4 gives 0.25, and the
    // second processor's 100 idle ticks are ignored.
    source.count = std::nullopt;
    source.samples = {std::vector<CpuTicks>{ticks(1, 0, 3, 0), ticks(0, 0, 100, 0)}};
    MyCpuUsage usage(source);
    usage.updateInfo();
    EXPECT_FLOAT_EQ(usage.cpuUse(), 0.25f);
}
