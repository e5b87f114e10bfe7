/*
 * Tests the monitoring pieces: SampleRing's in-memory history, Recorder (which joins a source, the
 * ring and a history database), PlatformSampleSource over fixture sysroots, and alert rules with
 * their watch. ScriptedSource hands out fixed readings, and the `recorder` helper injects a clock
 * the test controls. Each sampleNow therefore gets a known time, and hours can pass without
 * waiting. The database is opened separately and shared, so a test can query it through
 * MonitorStore and reopen the same file to stand for a restart. The alert tests feed samples
 * through AlertWatch and check raising and clearing against each rule's band.
 */
#include "monitor/AlertRule.h"
#include "monitor/Recorder.h"
#include "monitor/SampleRing.h"
#include "platform/linux/HwmonSMCDriver.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <deque>

using namespace tarvik;

namespace {

const Channel kDie{QStringLiteral("CPU_0_DIE"), ChannelKind::temperature};
const Channel kFan{QStringLiteral("Fan00"), ChannelKind::fan};

MonitorSample sampleAt(qint64 timeMs, std::vector<ChannelValue> values) {
    return MonitorSample{timeMs, std::move(values)};
}

// Gives the readings it was handed, one per read, then empty readings.
class ScriptedSource final : public SampleSource {
public:
    explicit ScriptedSource(std::deque<std::vector<ChannelValue>> readings)
        : m_readings(std::move(readings)) {}
    // Once the queue is used up, every read returns an empty reading, which a recorder built with
    // `{}` gets from its first sample on.
    std::vector<ChannelValue> read() override {
        if (m_readings.empty()) {
            return {};
        }
        auto next = std::move(m_readings.front());
        m_readings.pop_front();
        return next;
    }

private:
    std::deque<std::vector<ChannelValue>> m_readings;
};

// The clock lambda reads through the pointer on every call, so the test moves time by assigning to
// its local variable. That variable must outlive the recorder.
std::unique_ptr<Recorder> recorder(std::deque<std::vector<ChannelValue>> readings, RecorderOptions options,
                                   std::shared_ptr<HistoryDatabase> database, qint64* clock) {
    auto made = std::make_unique<Recorder>(std::make_unique<ScriptedSource>(std::move(readings)), options,
                                           std::move(database));
    made->setClock([clock] { return *clock; });
    return made;
}

std::shared_ptr<HistoryDatabase> openDatabase(const QString& path) {
    QString error;
    // On failure the test is marked failed, but the null pointer is still returned and the calling
    // test carries on.
    std::shared_ptr<HistoryDatabase> database = HistoryDatabase::open(path, &error);
    EXPECT_TRUE(database) << error.toStdString();
    return database;
}

} // namespace

TEST(SampleRing, KeepsTheNewestSamplesAndAddsChannelsAsTheyAppear) {
    // Room for three samples, so the fourth append below wraps.
    SampleRing ring(3);
    ring.append(sampleAt(1000, {{kDie, 40}}));
    ring.append(sampleAt(2000, {{kDie, 41}, {kFan, 1200}})); // a new column midway
    ring.append(sampleAt(3000, {{kFan, 1300}}));             // the die sensor absent
    // This overwrites the sample at 1000, so the oldest left is 2000 and the 40 is gone.
    ring.append(sampleAt(4000, {{kDie, 43}, {kFan, 1400}})); // overwrites the oldest

    ASSERT_EQ(ring.size(), 3);
    EXPECT_EQ(ring.oldestTimeMs(), 2000);
    const auto all = ring.samples(0, 10000);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], sampleAt(2000, {{kDie, 41}, {kFan, 1200}}));
    EXPECT_EQ(all[1], sampleAt(3000, {{kFan, 1300}}));
    EXPECT_EQ(*ring.latest(), sampleAt(4000, {{kDie, 43}, {kFan, 1400}}));

    const auto die = ring.series(kDie.name, 0, 10000);
    ASSERT_EQ(die.size(), 3u);
    EXPECT_FALSE(die[1].value.has_value()) << "a sample without the sensor is a gap, not 0";

    // Gaps are skipped: 41 at 2000, nothing at 3000, 43 at 4000 give count 2, minimum 41, average
    // 42, maximum 43.
    const WindowStats stats = ring.stats(kDie.name, 0, 10000);
    EXPECT_EQ(stats.count, 2);
    EXPECT_EQ(stats.minimum, 41);
    EXPECT_EQ(stats.average, 42);
    EXPECT_EQ(stats.maximum, 43);
    // Only the sample at 4000 lies in [3500, 10000], so the average is 1400.
    EXPECT_EQ(ring.stats(kFan.name, 3500, 10000).average, 1400) << "only the window counts";
    // A channel never seen has no average rather than 0.
    EXPECT_FALSE(ring.stats(QStringLiteral("GPU_0_DIODE"), 0, 10000).average.has_value());
}

TEST(SampleRing, ADayAtTwoSecondsWithADozenChannelsStaysSmall) {
    // 24 × 60 × 30 = 43200 samples, a day at one sample per two seconds.
    SampleRing ring(24 * 60 * 30);
    std::vector<ChannelValue> values;
    for (int i = 0; i < 12; ++i) {
        values.push_back({Channel{QStringLiteral("T%1").arg(i), ChannelKind::temperature}, 40.0 + i});
    }
    for (int i = 0; i < 10; ++i) {
        ring.append(sampleAt(qint64(i) * 2000, values));
    }
    // Ten samples of 12 channels must fit in 8 KiB, so the ring cannot reserve its full capacity
    // up front.
    EXPECT_LT(ring.memoryBytes(), 8 * 1024) << "the block grows with the samples, not with the capacity";
    // This runs 10 past capacity so the ring wraps. Full, it holds 43200 × 12 = 518400 values, and
    // the 3 MiB bound allows about 6 bytes per value.
    for (int i = 10; i < ring.capacity() + 10; ++i) {
        ring.append(sampleAt(qint64(i) * 2000, values));
    }
    EXPECT_EQ(ring.size(), ring.capacity());
    EXPECT_LT(ring.memoryBytes(), 3 * 1024 * 1024);
}

TEST(Recorder, StoresBatchesKeepsTheRetentionAndRefillsMemoryAfterARestart) {
    test::TempTree tree;
    const QString path = tree.path(QStringLiteral("history.sqlite"));
    RecorderOptions options;
    options.interval = std::chrono::seconds(2);
    options.memorySpan = std::chrono::minutes(1);
    options.retention = std::chrono::hours(2);
    options.batchSize = 4;
    qint64 clock = 1'000'000'000'000;
    const qint64 start = clock;
    {
        std::deque<std::vector<ChannelValue>> readings;
        for (int i = 0; i < 10; ++i) {
            readings.push_back({{kDie, 50.0 + i}, {kFan, 1000.0 + i}});
        }
        // Ten readings with batchSize 4 are written as two batches of 4 while sampling, plus the
        // final 2.
        auto first = recorder(readings, options, openDatabase(path), &clock);
        first->start();
        for (int i = 0; i < 10; ++i) {
            first->sampleNow();
            clock += 2000;
        }
        // Ten samples two seconds apart span 18 s, well inside the one-minute memory span.
        EXPECT_EQ(first->memory().size(), 10);
        // The memory holds a minute (30 samples); asking for more reads the store before it.
        EXPECT_EQ(first->samples(start, clock).size(), 10u);
    } // the last, partial batch is written when the recorder goes

    // Three hours later: a new recorder takes one sample, which also removes what expired.
    clock = start + 3 * 3600 * 1000;
    auto database = openDatabase(path);
    // The only reading has just the die sensor at 70.
    auto second = recorder({{{kDie, 70}}}, options, database, &clock);
    second->start();
    // start only brings back stored samples within memorySpan of the clock, and the newest stored
    // sample is three hours old.
    EXPECT_EQ(second->memory().size(), 0) << "nothing within the last minute to bring back";
    second->sampleNow();
    // One sample is below batchSize 4, so flush is needed to write it before the store is read.
    second->flush();
    MonitorStore store(*database);
    // All ten samples from the first run are older than the two-hour retention, so only the new
    // one remains.
    const auto stored = store.samples(0, clock);
    ASSERT_EQ(stored.size(), 1u) << "samples older than the retention are removed";
    EXPECT_EQ(stored[0].value(kDie.name), 70);

    // A restart within the memory span brings the samples back into memory.
    clock += 2000;
    // Two seconds later, inside the one-minute span, so the single stored sample is loaded into
    // memory.
    auto third = recorder({}, options, openDatabase(path), &clock);
    third->start();
    ASSERT_EQ(third->memory().size(), 1);
    EXPECT_EQ(third->memory().latest()->value(kDie.name), 70);
}

TEST(Recorder, AnUnreadableDatabaseLeavesTheMemory) {
    test::TempTree tree;
    // 4096 'x' bytes, which do not form a readable database.
    const QString path = tree.write(QStringLiteral("history.sqlite"), QByteArray(4096, 'x'));
    qint64 clock = 5000;
    QString error;
    // Whatever open returns here is passed to the recorder unchecked.
    std::shared_ptr<HistoryDatabase> database = HistoryDatabase::open(path, &error);
    auto made = recorder({{{kDie, 60}}}, RecorderOptions{}, database, &clock);
    made->start();
    made->sampleNow();
    // The sample still reaches memory, and samples() answers from it.
    EXPECT_EQ(made->memory().size(), 1);
    EXPECT_EQ(made->samples(0, clock).size(), 1u);
}

TEST(PlatformSampleSource, ReadsTheFixtureMachineAndNothingOnAnEmptyOne) {
    const Sysroot laptop(test::fixturePath(QStringLiteral("hwmon/macbook-applesmc")));
    Services services;
    // The lambda captures the Sysroot by value, so the opener stays usable after this scope.
    services.openSMCDriver = [laptop] { return openHwmonSMCDriver(laptop); };
    PlatformSampleSource source(services);
    const auto values = source.read();
    MonitorSample sample{0, values};
    EXPECT_TRUE(sample.value(QStringLiteral("CPU_0_PROXIMITY")).has_value());
    EXPECT_TRUE(sample.value(QStringLiteral("Fan00")).has_value());
    for (const ChannelValue& value : values) {
        // The Services here only open the driver, so there is nothing to produce use channels.
        EXPECT_NE(value.channel.kind, ChannelKind::use) << "no use sources were given";
    }

    test::TempTree empty;
    const Sysroot nothing(empty.path());
    services.openSMCDriver = [nothing] { return openHwmonSMCDriver(nothing); };
    // An empty directory has no hwmon entries, and the source reads nothing at all.
    EXPECT_TRUE(PlatformSampleSource(services).read().empty());
}

TEST(AlertRule, ParsesThresholdsAndRefusesTheRest) {
    const auto die = AlertRule::parse(QStringLiteral("CPU_0_DIE>90"));
    ASSERT_TRUE(die);
    // The trailing 3 is the band, here the temperature default; the fan rule below gets 100 and
    // the use channel disk gets 0.05.
    EXPECT_EQ(*die, (AlertRule{QStringLiteral("CPU_0_DIE"), AlertRule::Direction::above, 90, 3}));
    // Spaces around the name, the operator and the number are trimmed.
    const auto fan = AlertRule::parse(QStringLiteral(" Fan01 < 300.5 "));
    ASSERT_TRUE(fan);
    EXPECT_EQ(*fan, (AlertRule{QStringLiteral("Fan01"), AlertRule::Direction::below, 300.5, 100}));
    EXPECT_EQ(AlertRule::parse(QStringLiteral("disk>0.9"))->band, 0.05);
    // text() gives a form that parses back to an equal rule.
    EXPECT_EQ(AlertRule::parse(fan->text()), fan);

    // Refused: empty text, no operator, `=`, a non-numeric threshold, nan, a missing name, and a
    // name containing a space.
    for (const char* bad : {"", "CPU_0_DIE", "CPU_0_DIE=90", "CPU_0_DIE>hot", "CPU_0_DIE>nan", ">90", "a b>1"}) {
        QString error;
        EXPECT_FALSE(AlertRule::parse(QString::fromLatin1(bad), &error)) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
}

TEST(AlertWatch, OneAlertPerCrossingWithHysteresis) {
    AlertWatch watch({*AlertRule::parse(QStringLiteral("CPU_0_DIE>90"))});
    // value fed -> events expected ("+" raised, "-" cleared)
    const std::pair<std::optional<double>, const char*> steps[] = {
        {85, ""},   {91, "+"}, {89, ""},  {92, ""},  // hovering at the threshold: one alert
        {std::nullopt, ""},                          // the sensor absent: the state stays
        {88, ""},   {86.5, "-"},                     // back below 90 - 3: cleared
        {90, ""},   {90.5, "+"},                     // a new crossing, a new alert
    };
    // Each step's time is 2000 ms after the last, and every event must carry the time and value of
    // the sample that caused it.
    qint64 time = 0;
    for (const auto& [value, expected] : steps) {
        MonitorSample sample{time += 2000, {}};
        if (value) {
            sample.values.push_back({kDie, *value});
        }
        QString got;
        for (const AlertEvent& event : watch.feed(sample)) {
            got += event.raised ? u'+' : u'-';
            EXPECT_EQ(event.value, *value);
            EXPECT_EQ(event.timeMs, time);
        }
        EXPECT_EQ(got, QString::fromLatin1(expected)) << "at " << (value ? *value : -1);
    }

    // A below rule raises under 300 and clears only above 300 + 100: 350 keeps it raised, 450
    // clears it.
    AlertWatch below({*AlertRule::parse(QStringLiteral("Fan00<300"))});
    EXPECT_EQ(below.feed(sampleAt(1, {{kFan, 250}})).size(), 1u);
    EXPECT_TRUE(below.feed(sampleAt(2, {{kFan, 350}})).empty()) << "within the 100 rpm band";
    EXPECT_FALSE(below.feed(sampleAt(3, {{kFan, 450}})).front().raised);
}

TEST(AlertRule, DefaultsByKind) {
    // Temperatures default to a rule above 90; fans and use channels get none.
    EXPECT_EQ(defaultRule(kDie), AlertRule::parse(QStringLiteral("CPU_0_DIE>90")));
    EXPECT_FALSE(defaultRule(kFan));
    EXPECT_FALSE(defaultRule(Channel{QStringLiteral("cpu"), ChannelKind::use}));
    // Kinds come from names alone, as these three show: memory is use, Fan09 a fan, PALM_REST a
    // temperature.
    EXPECT_EQ(channelKindOf(QStringLiteral("memory")), ChannelKind::use);
    EXPECT_EQ(channelKindOf(QStringLiteral("Fan09")), ChannelKind::fan);
    EXPECT_EQ(channelKindOf(QStringLiteral("PALM_REST")), ChannelKind::temperature);
}
