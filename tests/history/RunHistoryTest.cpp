// The run history database, and the recorder bound to real runs through the benchmark controller.
#include "history/RunHistory.h"
#include "bench/BenchmarkController.h"
#include "bench/ScoreStore.h"
#include "history/ConditionsRecorder.h"
#include "history/HistoryDatabase.h"
#include "platform/linux/LinuxRunConditions.h"
#include "support/BenchFixtures.h"
#include "support/Fixtures.h"

#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace tarvik;
using namespace std::chrono_literals;

namespace {

// Builds a run record whose start time, duration, figures, pre-flight details and two samples are
// fixed, so only the kind, score and grade change from call to call; the reads below check each of
// these fields after a round trip through the database.
RunRecord record(BenchmarkKind kind, double score, GradeLevel level, QStringList reasons = {}) {
    RunRecord r;
    r.kind = kind;
    r.startedAt = QStringLiteral("2026-12-12T20:00:00.000Z");
    r.durationSeconds = 42.5;
    r.score = score;
    // The figures object holds the score under "score", so stored JSON can be compared with the
    // plain score.
    r.figures = QJsonObject{{QStringLiteral("score"), score}};
    r.preFlight.kind = kind;
    r.preFlight.power = PowerSource::battery;
    r.preFlight.kernel = QStringLiteral("6.1.0-18-amd64");
    r.grade = Grade{level, reasons};
    RunSample s;
    s.seconds = 1;
    s.frequencyMHz = 2400;
    s.fanRpm = {1200, 1350};
    s.swap = SwapCounters{1, 2};
    // Two copies of one sample, so reading back samples[1] also shows that the length and order of
    // the list are kept.
    r.samples = {s, s};
    return r;
}

// Opens the file and prepares the runs tables on it. A failure in either step is recorded as a
// non-fatal expectation that carries the error text, and the pointer may then be null, so callers
// that dereference it depend on the open having worked.
std::unique_ptr<HistoryDatabase> openPrepared(const QString& path) {
    QString error;
    auto database = HistoryDatabase::open(path, &error);
    EXPECT_TRUE(database) << error.toStdString();
    if (database) {
        EXPECT_TRUE(RunHistory::prepare(*database, &error)) << error.toStdString();
    }
    return database;
}

} // namespace

// Ids come out as 1, 2 and 3 in the order of the adds; the third run is an invalid CPU run, used
// to check that previousValid passes over it.
TEST(RunHistory, KeepsRunsAcrossRestartsAndFindsThePreviousValidOne) {
    test::TempTree home;
    const QString path = home.path(QStringLiteral("data/Tarvik/history.sqlite"));
    {
        // Scoped so this connection and its history close before the second open below.
        auto database = openPrepared(path);
        RunHistory history(*database);
        EXPECT_EQ(history.add(record(BenchmarkKind::cpu, 10000, GradeLevel::valid), nullptr), 1);
        EXPECT_EQ(history.add(record(BenchmarkKind::memory, 20000, GradeLevel::valid), nullptr), 2);
        EXPECT_EQ(history.add(record(BenchmarkKind::cpu, 7000, GradeLevel::invalid, {"on battery"}), nullptr), 3);
    }
    // A second open (a restart) migrates nothing and sees everything, in WAL mode.
    auto database = openPrepared(path);
    // The runs component is still at version 1 after the second prepare, so reopening did not
    // migrate it again.
    EXPECT_EQ(database->schemaVersion(QStringLiteral("runs")), 1);
    RunHistory history(*database);
    const auto all = history.list();
    ASSERT_EQ(all.size(), 3u);
    // list() returns the newest run first: id 3 was added last.
    EXPECT_EQ(all.front().id, 3);
    EXPECT_EQ(all.front().grade.reasons, QStringList{"on battery"});
    // Filtering by kind keeps both CPU runs, ids 1 and 3, whatever their grade.
    EXPECT_EQ(history.list(BenchmarkKind::cpu).size(), 2u);
    // The second argument caps the count: with no kind filter and a cap of 1, exactly one run
    // comes back.
    EXPECT_EQ(history.list(std::nullopt, 1).size(), 1u);

    const auto found = history.find(3);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->preFlight.power, PowerSource::battery);
    EXPECT_EQ(found->preFlight.kernel, QStringLiteral("6.1.0-18-amd64"));
    ASSERT_EQ(found->samples.size(), 2u);
    EXPECT_EQ(found->samples[1].fanRpm, (std::vector<int>{1200, 1350}));
    EXPECT_EQ(found->samples[1].swap->pagesOut, 2u);
    // record() never sets othersShare, so it reads back empty rather than as zero.
    EXPECT_FALSE(found->samples[1].othersShare); // absent stays absent
    // An id that was never stored gives an empty result, not an error.
    EXPECT_FALSE(history.find(99));

    // The previous valid CPU run skips the invalid one.
    EXPECT_EQ(history.previousValid(BenchmarkKind::cpu)->id, 1);
    // Run 1 is the only valid CPU run, so passing 1 as the second argument leaves nothing to
    // return.
    EXPECT_EQ(history.previousValid(BenchmarkKind::cpu, 1), std::nullopt);
    // No disk run was added at all.
    EXPECT_FALSE(history.previousValid(BenchmarkKind::disk));

    // Reads the journal mode straight through the raw sqlite handle to check that the reopened
    // file uses write-ahead logging.
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database->handle(), "PRAGMA journal_mode", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    // Releases the prepared statement before the database object goes away.
    sqlite3_finalize(statement);
}

// Each component keeps its own row in schema_versions, so migrating "sensors" leaves "runs" where
// it was.
TEST(HistoryDatabase, ComponentsMigrateApartAndANewerSchemaIsRefused) {
    test::TempTree home;
    const QString path = home.path(QStringLiteral("history.sqlite"));
    QString error;
    auto database = HistoryDatabase::open(path, &error);
    ASSERT_TRUE(database);
    ASSERT_TRUE(RunHistory::prepare(*database, &error));
    // Another component brings its own tables beside the runs.
    const std::vector<HistoryDatabase::Migration> sensors{{1, "CREATE TABLE sensor_samples (t REAL);"},
                                                          {2, "ALTER TABLE sensor_samples ADD COLUMN celsius REAL;"}};
    // The steps run in version order: after both of them, "sensors" is at 2 and the column added
    // by the second step exists, which the insert below relies on.
    ASSERT_TRUE(database->migrate(QStringLiteral("sensors"), sensors, &error)) << error.toStdString();
    EXPECT_EQ(database->schemaVersion(QStringLiteral("sensors")), 2);
    EXPECT_EQ(database->schemaVersion(QStringLiteral("runs")), 1);
    EXPECT_TRUE(database->execute("INSERT INTO sensor_samples (t, celsius) VALUES (1, 40)", &error));

    // A later Tarvik moved the runs tables on; this one must not write into them.
    ASSERT_TRUE(database->execute("UPDATE schema_versions SET version = 7 WHERE component = 'runs'", &error));
    // prepare refuses to work on a runs schema that is newer than its own, and its error text says
    // so.
    EXPECT_FALSE(RunHistory::prepare(*database, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("newer"))) << error.toStdString();

    // A file that is not a database is refused, not overwritten.
    const QString junk = home.write(QStringLiteral("junk.sqlite"), QByteArray(4096, 'x'));
    // 4096 bytes of 'x' do not form a database, so the open reports failure.
    EXPECT_FALSE(HistoryDatabase::open(junk, &error));
}

namespace {

// A fixture machine: idle neighbours, on mains, swap counters, a work-folder mount.
void writeIdleMachine(const test::TempTree& root) {
    // The CPU line is mostly idle ticks and the load averages are low, so the pre-flight check
    // finds quiet neighbours.
    root.write("proc/stat", "cpu  100 0 100 1000 0 0 0 0 0 0\n");
    root.write("proc/loadavg", "0.05 0.10 0.10 1/100 1\n");
    // Swap-in and swap-out counters at zero.
    root.write("proc/vmstat", "pswpin 0\npswpout 0\n");
    root.write("proc/meminfo", "MemAvailable: 4000000 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n");
    root.write("proc/self/stat", "100 (tarvik) S 1 1 1 0 -1 0 0 0 0 0 1 1 0 0\n");
    // This release string is what the recorder stores as the pre-flight kernel, checked later as
    // "6.1.0-test".
    root.write("proc/sys/kernel/osrelease", "6.1.0-test\n");
    // A single root mount, on ext4.
    root.write("proc/self/mountinfo", "22 1 254:1 / / rw,relatime - ext4 /dev/vda1 rw\n");
}

} // namespace

// Both completed runs are stored, as ids 1 and 2. The second is compared with the first, and
// because the script prints the same figures each time, the change is exactly 0%.
TEST(ConditionsRecorder, CompletedRunsAreGradedStoredAndComparedAndCancelledOnesAddNothing) {
    test::TestBundle bundle;
    bundle.tool(QStringLiteral("memory_profiler"), test::memoryProfilerScript());
    test::TempTree root;
    writeIdleMachine(root);
    const QString databasePath = bundle.tree.path(QStringLiteral("data/history.sqlite"));
    ConditionsRecorderOptions options;
    // Windows of tens of milliseconds keep each run short.
    options.preFlightWindow = 50ms;
    options.sampleInterval = 20ms;
    // The recorder reads conditions from the fixture root and never from the real machine; its
    // third argument is null.
    auto recorder = std::make_shared<ConditionsRecorder>(
        databasePath, std::make_shared<LinuxRunConditions>(Sysroot(root.path())), nullptr, options);

    RunEnvironment environment = bundle.environment();
    // Setting the recorder as the watcher is what binds it to every run the controller starts.
    environment.watcher = recorder;
    test::RunRecorder observer;
    {
        // Scoped so the controller is destroyed before the history file is opened again below.
        BenchmarkController controller(environment, observer);
        controller.start(BenchmarkKind::memory);
        // waitUntilIdle returns false if the run has not ended within 20 s.
        ASSERT_TRUE(controller.waitUntilIdle(20s));
        controller.start(BenchmarkKind::memory);
        ASSERT_TRUE(controller.waitUntilIdle(20s));
    }
    const auto outcomes = observer.outcomes();
    ASSERT_EQ(outcomes.size(), 2u);
    ASSERT_TRUE(outcomes[0].assessment);
    EXPECT_EQ(outcomes[0].assessment->grade, QStringLiteral("valid"));
    EXPECT_EQ(outcomes[0].assessment->historyId, 1);
    EXPECT_FALSE(outcomes[0].assessment->changePercent); // nothing to compare with yet
    ASSERT_TRUE(outcomes[1].assessment);
    EXPECT_EQ(outcomes[1].assessment->historyId, 2);
    ASSERT_TRUE(outcomes[1].assessment->changePercent);
    EXPECT_DOUBLE_EQ(*outcomes[1].assessment->changePercent, 0.0); // the script gives the same figures

    {
        // A separate connection reads back what the recorder wrote.
        auto database = openPrepared(databasePath);
        RunHistory history(*database);
        const auto stored = history.find(2);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->kind, BenchmarkKind::memory);
        // 20370 is the score the memory profiler script reports.
        EXPECT_EQ(stored->score, 20370);
        EXPECT_DOUBLE_EQ(stored->figures.value(QStringLiteral("readGBps")).toDouble(), 20.5);
        EXPECT_EQ(stored->preFlight.kernel, QStringLiteral("6.1.0-test"));
        EXPECT_TRUE(stored->preFlight.toolVersion.startsWith(QStringLiteral("Tarvik memory_profiler")));
    }

    // A run cancelled while its tool works stores nothing in the history.
    bundle.tool(QStringLiteral("memory_profiler"), "sleep 30\n");
    {
        // The same observer keeps collecting outcomes, so back() below is this cancelled run.
        BenchmarkController controller(environment, observer);
        controller.start(BenchmarkKind::memory);
        // Gives the sleeping tool time to start, so the cancel reaches a running tool.
        QThread::msleep(300);
        EXPECT_TRUE(controller.cancel(TRVKCancelType::mem));
        ASSERT_TRUE(controller.waitUntilIdle(20s));
    }
    EXPECT_EQ(observer.outcomes().back().status, RunStatus::cancelled);
    EXPECT_FALSE(observer.outcomes().back().assessment);
    auto database = openPrepared(databasePath);
    // Still two runs: the cancelled one added no row.
    EXPECT_EQ(RunHistory(*database).list().size(), 2u);
}

// With strict set, a machine on battery fails the run during pre-flight, before the tool runs.
TEST(ConditionsRecorder, StrictPolicyRefusesToStartInPoorConditions) {
    test::TestBundle bundle;
    bundle.tool(QStringLiteral("memory_profiler"), test::memoryProfilerScript());
    test::TempTree root;
    writeIdleMachine(root);
    // A battery supply that reports Discharging is what makes the fixture machine count as being
    // on battery.
    root.write("sys/class/power_supply/BAT0/type", "Battery\n");
    root.write("sys/class/power_supply/BAT0/status", "Discharging\n");
    ConditionsRecorderOptions options;
    options.strict = true;
    options.preFlightWindow = 20ms;
    RunEnvironment environment = bundle.environment();
    environment.watcher = std::make_shared<ConditionsRecorder>(
        bundle.tree.path(QStringLiteral("history.sqlite")), std::make_shared<LinuxRunConditions>(Sysroot(root.path())),
        nullptr, options);
    test::RunRecorder observer;
    {
        BenchmarkController controller(environment, observer);
        controller.start(BenchmarkKind::memory);
        ASSERT_TRUE(controller.waitUntilIdle(20s));
    }
    ASSERT_EQ(observer.outcomes().size(), 1u);
    EXPECT_EQ(observer.outcomes()[0].status, RunStatus::failed);
    EXPECT_TRUE(observer.outcomes()[0].reason.contains(QStringLiteral("on battery")));
    // No completed memory test reached the score store either.
    EXPECT_FALSE(ScoreStore(bundle.defaults).memTestComplete()); // nothing ran, nothing stored
}
