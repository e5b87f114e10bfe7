// The grade table on recorded series, the pre-flight warnings and the change text.
#include "history/Grade.h"
#include "history/ConditionsRecorder.h"

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

// A recorded one-minute run: steady 3000 MHz, 60 °C, no throttling, no swap, 1 % others.
std::vector<RunSample> cleanSeries(int seconds = 60) {
    // Seconds run from 1 to the given count, one sample each, with identical readings throughout.
    std::vector<RunSample> samples;
    for (int i = 0; i < seconds; ++i) {
        RunSample s;
        s.seconds = i + 1;
        s.frequencyMHz = 3000;
        s.packageCelsius = 60;
        s.othersShare = 0.01;
        s.throttleCount = 40; // counted since boot, unchanged during the run
        // The swap counters stay the same across the series, so no swapping is seen unless a case
        // changes a sample.
        s.swap = SwapCounters{900, 1200};
        samples.push_back(s);
    }
    return samples;
}

// This is the baseline pre-flight for every case: on mains, 1 % others, load 0.2 on 2 processors.
// Only kind varies.
PreFlight onMains(BenchmarkKind kind) {
    PreFlight p;
    p.kind = kind;
    p.power = PowerSource::ac;
    p.othersShare = 0.01;
    p.loadAverage1 = 0.2;
    p.processors = 2;
    return p;
}

struct GradeCase {
    const char* name;
    BenchmarkKind kind;
    // change edits the baseline pre-flight, the clean series and the optional disk figures in
    // place before grading.
    std::function<void(PreFlight&, std::vector<RunSample>&, std::optional<DiskReadFigures>&)> change;
    GradeLevel level;
    // The expected reasons are compared as a whole list, so both their order and their count
    // matter.
    QStringList reasons;
};

class GradeTable : public ::testing::TestWithParam<GradeCase> {};

// Every sample gets the same share, so the figure named in the reason is that share as a whole
// percentage.
void busyNeighbour(double share, std::vector<RunSample>& samples) {
    for (RunSample& s : samples) {
        s.othersShare = share;
    }
}

// Each case changes one condition from the clean baseline, apart from WorstRowWins, which combines
// two.
const GradeCase kCases[] = {
    {"Clean", BenchmarkKind::cpu, [](auto&, auto&, auto&) {}, GradeLevel::valid, {}},
    {"CleanDisk",
     BenchmarkKind::disk,
     [](PreFlight& p, auto&, std::optional<DiskReadFigures>& disk) {
         p.memoryCopyBytesPerSecond = 8e9;
         p.workFolderMount = MountEntry{"/", "/dev/vda1", "ext4", "rw"};
         // The sequential rate of 1.5e9 is below the 8e9 memory copy rate, and the folder is on
         // ext4, so nothing points to a cached read.
         disk = DiskReadFigures{1.5e9, LatencyPercentiles{180, 900, 2400, 262144}};
     },
     GradeLevel::valid,
     {}},
    {"BusyNeighbour",
     BenchmarkKind::memory,
     [](auto&, auto& s, auto&) { busyNeighbour(0.35, s); },
     GradeLevel::invalid,
     {"other processes used 35 % of the processors"}},
    {"LightNeighbour",
     BenchmarkKind::cpu,
     [](auto&, auto& s, auto&) { busyNeighbour(0.08, s); },
     GradeLevel::degraded,
     {"other processes used 8 % of the processors"}},
    {"OnBattery",
     BenchmarkKind::cpu,
     [](PreFlight& p, auto&, auto&) { p.power = PowerSource::battery; },
     GradeLevel::degraded,
     {"on battery"}},
    {"Throttled",
     BenchmarkKind::cpu,
     [](auto&, std::vector<RunSample>& s, auto&) {
         for (size_t i = 30; i < s.size(); ++i) {
             // The counter moves from 40 to 52 from sample 30 on, and the difference of 12 between
             // the first and last sample is what the reason reports.
             s[i].throttleCount = 52; // 12 events half-way
         }
     },
     GradeLevel::degraded,
     {"throttled 12 times"}},
    {"FrequencyFell",
     BenchmarkKind::cpu,
     [](auto&, std::vector<RunSample>& s, auto&) {
         for (size_t i = 20; i < s.size(); ++i) {
             // 1800 of the starting 3000 MHz is 60 %, which is low enough to mark the run invalid.
             s[i].frequencyMHz = 1800;
         }
     },
     GradeLevel::invalid,
     {"frequency fell to 60 % of its start"}},
    {"SwapDuringMemory",
     BenchmarkKind::memory,
     [](auto&, auto& s, auto&) {
         // Only the last sample's second counter rises, from 1200 to 1300, and that is enough to
         // mark the memory test degraded.
         s.back().swap = SwapCounters{900, 1300};
     },
     GradeLevel::degraded,
     {"swap used during the memory test"}},
    {"SwapDuringCpuIsNotGraded",
     BenchmarkKind::cpu,
     [](auto&, auto& s, auto&) {
         s.back().swap = SwapCounters{900, 1300};
     },
     GradeLevel::valid,
     {}},
    {"CachedRead",
     BenchmarkKind::disk,
     [](PreFlight& p, auto&, std::optional<DiskReadFigures>& disk) {
         p.memoryCopyBytesPerSecond = 8e9;
         // A read rate of 9.5e9 is above the 8e9 memory copy rate, which is taken as the file
         // being served from cache.
         disk = DiskReadFigures{9.5e9, std::nullopt};
     },
     GradeLevel::invalid,
     {"read faster than memory: cached"}},
    {"CachedRandomReads",
     BenchmarkKind::disk,
     [](auto&, auto&, std::optional<DiskReadFigures>& disk) {
         // No memory copy rate is set here, so the small latencies alone must lead to the cached
         // verdict.
         disk = DiskReadFigures{std::nullopt, LatencyPercentiles{1.2, 3, 8, 262144}};
     },
     GradeLevel::invalid,
     {"read faster than memory: cached"}},
    {"WorkFolderInMemory",
     BenchmarkKind::disk,
     [](PreFlight& p, auto&, auto&) {
         // A tmpfs work folder gives the cached reason even though no disk figures were recorded.
         p.workFolderMount = MountEntry{"/tmp", "tmpfs", "tmpfs", "rw"};
     },
     GradeLevel::invalid,
     {"read faster than memory: cached"}},
    {"WorstRowWinsAndAllReasonsShow",
     BenchmarkKind::cpu,
     [](PreFlight& p, auto& s, auto&) {
         p.power = PowerSource::battery;
         // The level is the worse of invalid (50 % others) and degraded (battery), while both
         // reasons are listed, the others' share first.
         busyNeighbour(0.5, s);
     },
     GradeLevel::invalid,
     {"other processes used 50 % of the processors", "on battery"}},
    {"NoSamplesFallsBackToThePreFlight",
     BenchmarkKind::cpu,
     [](PreFlight& p, std::vector<RunSample>& s, auto&) {
         s.clear();
         // With no samples, the pre-flight share of 30 % is graded in their place.
         p.othersShare = 0.3;
     },
     GradeLevel::invalid,
     {"other processes used 30 % of the processors"}},
    {"AbsentReadingsAreNotFaults",
     BenchmarkKind::memory,
     [](PreFlight& p, std::vector<RunSample>& s, auto&) {
         p = PreFlight{};
         p.kind = BenchmarkKind::memory;
         // A default PreFlight and default samples leave every reading absent, and absence alone
         // must add no reason.
         s.assign(10, RunSample{});
     },
     GradeLevel::valid,
     {}},
};

} // namespace

TEST_P(GradeTable, GradesTheRecordedSeries) {
    const GradeCase& c = GetParam();
    PreFlight preFlight = onMains(c.kind);
    std::vector<RunSample> samples = cleanSeries();
    std::optional<DiskReadFigures> disk;
    c.change(preFlight, samples, disk);
    const Grade grade = gradeRun(preFlight, samples, disk);
    // Level names are compared rather than the enum values, so a failure prints readable text.
    EXPECT_EQ(gradeLevelName(grade.level), gradeLevelName(c.level));
    EXPECT_EQ(grade.reasons, c.reasons);
}

// Each case's name becomes the test's suffix, so the names must be unique and usable as test
// names.
INSTANTIATE_TEST_SUITE_P(Series, GradeTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PreFlightWarnings, NamePoorConditionsOnly) {
    PreFlight good = onMains(BenchmarkKind::disk);
    EXPECT_TRUE(preFlightWarnings(good).isEmpty());

    PreFlight poor = good;
    poor.othersShare = 0.52;
    poor.loadAverage1 = 2.1;
    poor.power = PowerSource::battery;
    poor.workFolderMount = MountEntry{"/tmp", "tmpfs", "tmpfs", "rw"};
    // Warnings come in this order: others' share, load average with the processor count of 2 from
    // onMains, power, then the tmpfs work folder.
    EXPECT_EQ(preFlightWarnings(poor),
              (QStringList{"other processes use 52 % of the processors", "load average 2.10 on 2 processors",
                           "on battery", "the work folder is in memory (tmpfs)"}));
}

TEST(Comparison, ChangeAgainstThePreviousRun) {
    // 10320 against 10000 is a 3.2 % rise, shown with a sign and one decimal.
    EXPECT_EQ(changeText(*changePercent(10320, 10000)), QStringLiteral("比上次 +3.2 %"));
    EXPECT_EQ(changeText(*changePercent(9500, 10000)), QStringLiteral("比上次 -5.0 %"));
    EXPECT_EQ(changeText(*changePercent(10000, 10000)), QStringLiteral("比上次 +0.0 %"));
    EXPECT_EQ(changeText(-0.04), QStringLiteral("比上次 +0.0 %")); // rounds to zero: no "-0.0"
    // A previous value of zero gives no percentage, since there is nothing to divide by.
    EXPECT_FALSE(changePercent(100, 0));
}

TEST(Latency, NearestRankPercentiles) {
    std::vector<double> values;
    for (int i = 1; i <= 1000; ++i) {
        values.push_back(1001 - i); // unsorted on purpose
    }
    // The input is unsorted, so the function must order the values itself. With nearest rank on
    // 1..1000, the 50th, 99th and 99.9th percentiles are the 500th, 990th and 999th values.
    const auto p = latencyPercentiles(values);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->p50, 500);
    EXPECT_EQ(p->p99, 990);
    EXPECT_EQ(p->p999, 999);
    EXPECT_EQ(p->requests, 1000);
    // A single value is every percentile, and an empty input gives no result.
    EXPECT_EQ(latencyPercentiles({7})->p999, 7);
    EXPECT_FALSE(latencyPercentiles({}));
}

TEST(Grade, StoredReasonsAreShownInTheInterfacesLanguage) {
    // Without a translation the Chinese source texts show; the stored text never changes.
    const std::pair<const char*, const char*> cases[] = {
        {"other processes used 12 % of the processors", "其他进程占用了 12 % 的处理器"},
        {"throttled 3 times", "降频 3 次"},
        {"the processor reached 97 °C", "处理器温度达到 97 °C"},
        {"load average 3.20 on 4 processors", "4 个处理器上的平均负载为 3.20"},
        {"the work folder is in memory (tmpfs)", "工作文件夹位于内存中（tmpfs）"},
        {"a reason from a newer Tarvik", "a reason from a newer Tarvik"},
    };
    for (const auto& [stored, shown] : cases) {
        EXPECT_EQ(reasonText(QString::fromUtf8(stored)), QString::fromUtf8(shown)) << stored;
    }
    // The reasons the grading and the pre-flight give have their forms: none comes back as stored.
    PreFlight onBattery;
    onBattery.power = PowerSource::battery;
    onBattery.othersShare = 0.5;
    // Empty samples make the grading fall back to the pre-flight, so the 50 % share and the
    // battery both give reasons. The warnings then add at least as many more.
    QStringList given = gradeRun(onBattery, {}, std::nullopt, kGradeThresholds).reasons;
    given += preFlightWarnings(onBattery);
    ASSERT_GE(given.size(), 3);
    for (const QString& reason : given) {
        // Every reason the code produces must have a translated form, so none may come back
        // unchanged the way an unknown stored text does.
        EXPECT_NE(reasonText(reason), reason) << reason.toStdString();
    }
}
