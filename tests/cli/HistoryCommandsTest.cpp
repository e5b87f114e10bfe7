// tarvik-cli history, compare, and bench with the run conditions (--strict, --repeat).
#include "InEnglish.h"
#include "bench/ScoreStore.h"
#include "cli/Command.h"
#include "history/ConditionsRecorder.h"
#include "history/RunHistory.h"
#include "platform/linux/LinuxRunConditions.h"
#include "support/BenchFixtures.h"
#include "support/Fixtures.h"
#include "util/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tarvik;
using namespace std::chrono_literals;

namespace {

// Clears out and err before each call, because the tests reuse the same strings across several
// runs and check each run's output on its own.
int run(const QStringList& args, Services& services, QString& out, QString& err) {
    out.clear();
    err.clear();
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int status = cli::runCli(args, services, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return status;
}

// Builds a history record whose figures hold the score as multiCoreScore. Its pre-flight says AC
// power with others using 0.02, shown later as "others 2 %". It has three empty samples, which
// compare counts.
RunRecord stored(BenchmarkKind kind, double score, GradeLevel level, QStringList reasons = {}) {
    RunRecord r;
    r.kind = kind;
    r.startedAt = QStringLiteral("2026-12-12T20:00:00.000Z");
    r.score = score;
    r.figures = QJsonObject{{QStringLiteral("multiCoreScore"), score}};
    r.preFlight.kind = kind;
    r.preFlight.power = PowerSource::ac;
    r.preFlight.othersShare = 0.02;
    r.grade = Grade{level, reasons};
    r.samples.resize(3);
    return r;
}

// A data folder of its own with, in order: cpu 10000 valid, memory 20000 valid, cpu 9000 invalid
// (on battery), cpu 10320 valid.
class HistoryCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // m_xdg is built before SetUp runs, so defaultPath resolves inside the test's own data
        // folder.
        auto database = HistoryDatabase::open(HistoryDatabase::defaultPath(), nullptr);
        ASSERT_TRUE(database);
        ASSERT_TRUE(RunHistory::prepare(*database, nullptr));
        RunHistory history(*database);
        // Records get ids 1 to 4 in the order they are added, and every test below refers to them
        // by those ids.
        history.add(stored(BenchmarkKind::cpu, 10000, GradeLevel::valid), nullptr);
        history.add(stored(BenchmarkKind::memory, 20000, GradeLevel::valid), nullptr);
        history.add(stored(BenchmarkKind::cpu, 9000, GradeLevel::invalid, {"on battery"}), nullptr);
        history.add(stored(BenchmarkKind::cpu, 10320, GradeLevel::valid), nullptr);
    }

    test::TempTree m_data;
    // Declared after m_data so that m_data's path exists when the variable is set; members are
    // destroyed in reverse order.
    test::ScopedEnvironment m_xdg{"XDG_DATA_HOME", m_data.path().toUtf8()};
    Services m_services;
    QString m_out;
    QString m_err;
};

} // namespace

TEST_F(HistoryCommands, HistoryListsNewestFirstWithGradesAndChanges) {
    ASSERT_EQ(run({"history", "--json"}, m_services, m_out, m_err), 0) << m_err.toStdString();
    const QJsonArray runs = test::parseJsonObject(m_out).value("runs").toArray();
    ASSERT_EQ(runs.size(), 4);
    const QJsonObject newest = runs[0].toObject();
    // Newest first, so the first entry is run 4.
    EXPECT_EQ(newest.value("id").toInteger(), 4);
    EXPECT_EQ(newest.value("kind").toString(), "cpu");
    EXPECT_EQ(newest.value("grade").toString(), "valid");
    // Worked through: (10320 − 10000) / 10000 = 3.2 %.
    EXPECT_NEAR(newest.value("changePercent").toDouble(), 3.2, 1e-9); // against run 1, skipping invalid run 3
    // The second entry is run 3, the invalid cpu run, and its reason is listed.
    EXPECT_EQ(runs[1].toObject().value("reasons").toArray(), QJsonArray{"on battery"});
    EXPECT_TRUE(runs[3].toObject().value("changePercent").isNull()); // the first run has nothing before it
    EXPECT_TRUE(runs[0].toObject().value("conditions").toString().startsWith("ac; others 2 %"));

    ASSERT_EQ(run({"history", "--kind", "memory"}, m_services, m_out, m_err), 0);
    // Without --json the output is a heading line and one row for the single memory run.
    EXPECT_EQ(m_out.count(QStringLiteral("\n")), 2) << m_out.toStdString(); // heading and one run
    EXPECT_TRUE(m_out.contains("20000")) << m_out.toStdString();

    // An unknown kind and an extra positional argument are both usage errors, status 2.
    EXPECT_EQ(run({"history", "--kind", "gpu"}, m_services, m_out, m_err), 2);
    EXPECT_EQ(run({"history", "extra"}, m_services, m_out, m_err), 2);
}

TEST_F(HistoryCommands, CompareShowsTwoRunsSideBySide) {
    ASSERT_EQ(run({"compare", "1", "4", "--json"}, m_services, m_out, m_err), 0) << m_err.toStdString();
    QJsonObject json = test::parseJsonObject(m_out);
    QJsonArray runs = json.value("runs").toArray();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].toObject().value("id").toInteger(), 1);
    EXPECT_EQ(runs[1].toObject().value("samples").toArray().size(), 3);
    EXPECT_EQ(runs[1].toObject().value("preFlight").toObject().value("power").toString(), "ac");
    // The change between run 1 and run 4 is the same 3.2 % that history reports for run 4.
    EXPECT_NEAR(json.value("changePercent").toDouble(), 3.2, 1e-9);

    // Without ids: the last two runs of the newest run's kind; with one: that one and the one before.
    ASSERT_EQ(run({"compare", "--json"}, m_services, m_out, m_err), 0);
    runs = test::parseJsonObject(m_out).value("runs").toArray();
    // The newest run, 4, is cpu, so the default pair is runs 3 and 4; the invalid run 3 is not
    // skipped here.
    EXPECT_EQ(runs[0].toObject().value("id").toInteger(), 3);
    EXPECT_EQ(runs[1].toObject().value("id").toInteger(), 4);
    ASSERT_EQ(run({"compare", "3", "--json"}, m_services, m_out, m_err), 0);
    runs = test::parseJsonObject(m_out).value("runs").toArray();
    // The run before 3 of the same kind is 1, since run 2 is memory.
    EXPECT_EQ(runs[0].toObject().value("id").toInteger(), 1);

    {
        const test::InEnglish english;
        ASSERT_EQ(run({"compare", "1", "4"}, m_services, m_out, m_err), 0);
        // Inside this scope the wording is English; once InEnglish is gone, the same comparison
        // prints the Chinese source text checked below.
        EXPECT_TRUE(m_out.contains(QStringLiteral("\nchange: +3.2 % against the last run\n"))) << m_out.toStdString();
        EXPECT_TRUE(m_out.contains(QStringLiteral("figures.multiCoreScore"))) << m_out.toStdString();
    }
    ASSERT_EQ(run({"compare", "1", "4"}, m_services, m_out, m_err), 0);
    EXPECT_TRUE(m_out.contains(QStringLiteral("\n变化：比上次 +3.2 %\n"))) << m_out.toStdString();

    // An id that does not exist, and a kind with no runs, give status 1; an id that is not a
    // number is a usage error, status 2.
    EXPECT_EQ(run({"compare", "1", "99"}, m_services, m_out, m_err), 1);
    EXPECT_EQ(run({"compare", "--kind", "disk"}, m_services, m_out, m_err), 1);
    EXPECT_EQ(run({"compare", "x"}, m_services, m_out, m_err), 2);
}

namespace {

// An idle fixture machine, or one on battery.
void writeMachine(const test::TempTree& root, bool onBattery) {
    // The /proc files describe an idle machine: low load averages and no swapping.
    root.write("proc/stat", "cpu  100 0 100 1000 0 0 0 0 0 0\n");
    root.write("proc/loadavg", "0.05 0.10 0.10 1/100 1\n");
    root.write("proc/vmstat", "pswpin 0\npswpout 0\n");
    if (onBattery) {
        // A battery that is discharging is what makes the run conditions poor.
        root.write("sys/class/power_supply/BAT0/type", "Battery\n");
        root.write("sys/class/power_supply/BAT0/status", "Discharging\n");
    }
}

} // namespace

TEST(BenchWithConditions, RepeatReportsMedianSpreadAndChangeAndStrictRefusesPoorConditions) {
    test::TempTree tree;
    test::ScopedEnvironment xdg("XDG_DATA_HOME", tree.path("data").toUtf8());
    tree.writeScript(QStringLiteral("Tarvik.app/Contents/Resources/memory_profiler"),
                     "case \"$1\" in read) echo 'best: 20.50 GB/s';; write) echo 'best: 18.25 GB/s';; esac\n");
    UserDefaults defaults(tree.path(QStringLiteral("defaults.json")));
    test::TempTree machine;
    writeMachine(machine, false);
    Services services;
    services.bundlePath = tree.path(QStringLiteral("Tarvik.app"));
    services.defaults = &defaults;
    // Each bench run gets a ConditionsRecorder that writes to the same history database and reads
    // the fixture machine through a Sysroot; the 20 ms windows keep the three repeats quick.
    services.runWatcher = [&machine](bool strict) {
        ConditionsRecorderOptions options;
        options.strict = strict;
        options.preFlightWindow = 20ms;
        options.sampleInterval = 20ms;
        return std::make_shared<ConditionsRecorder>(HistoryDatabase::defaultPath(),
                                                    std::make_shared<LinuxRunConditions>(Sysroot(machine.path())),
                                                    nullptr, options);
    };
    QString out, err;
    ASSERT_EQ(run({"bench", "memory", "--repeat", "3", "--json", "--no-upload", "--strict"}, services, out, err), 0)
        << err.toStdString();
    const QJsonObject json = test::parseJsonObject(out);
    const QJsonObject repeat = json.value("repeat").toObject();
    EXPECT_EQ(repeat.value("completed").toInt(), 3);
    EXPECT_EQ(repeat.value("runs").toArray().size(), 3);
    // The script prints the same rates every time, so the three results are equal: the median is
    // 20370 and the spread is 0.
    EXPECT_EQ(repeat.value("median").toDouble(), 20370);
    EXPECT_EQ(repeat.value("spreadPercent").toDouble(), 0);
    EXPECT_EQ(repeat.value("firstToLastPercent").toDouble(), 0);
    EXPECT_EQ(json.value("grade").toString(), "valid");
    // Each repeat adds its own history entry, so the last one has id 3; it matches the run before
    // it, so the change is 0.
    EXPECT_EQ(json.value("historyId").toInteger(), 3);
    EXPECT_EQ(json.value("changePercent").toDouble(), 0);

    // A repeat count of 0 is refused, and so is --repeat with "all".
    EXPECT_EQ(run({"bench", "memory", "--repeat", "0"}, services, out, err), 2);
    EXPECT_EQ(run({"bench", "all", "--repeat", "2"}, services, out, err), 2);

    // On battery, --strict refuses: nothing runs, nothing is stored or kept.
    writeMachine(machine, true);
    // A marker value in the memory total shows whether the refused run touched the stored score.
    defaults.setInteger(QStringLiteral("MEM_TOTAL_SCORE"), 1);
    // With --strict and a battery discharging, the run is refused with status 1 before anything is
    // measured.
    ASSERT_EQ(run({"bench", "memory", "--no-upload", "--strict"}, services, out, err), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("conditions are poor (on battery)"))) << err.toStdString();
    EXPECT_EQ(ScoreStore(defaults).memTotalScore(), 1);
    auto database = HistoryDatabase::open(HistoryDatabase::defaultPath(), nullptr);
    ASSERT_TRUE(database && RunHistory::prepare(*database, nullptr));
    // The history still holds only the three entries from the repeated run.
    EXPECT_EQ(RunHistory(*database).list().size(), 3u);
}
