// The CPU and memory runs and the run flow, with small scripts standing in for the bundle's tools.
#include "ClassicReport.h"
#include "bench/BenchmarkController.h"
#include "bench/CpuBenchmark.h"
#include "bench/ScoreStore.h"
#include "bench/WorkFolder.h"
#include "support/BenchFixtures.h"
#include "util/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>

// environ is declared so that posix_spawn below can hand the test process's own environment to the
// second 7z.
extern char** environ;

using namespace tarvik;
using namespace std::chrono_literals;

namespace {

using test::RunRecorder;
using test::sevenZipScript;
using test::TestBundle;

// These are the round-figure reports, indexed by phase 0 to 3. They are kept at namespace scope so
// that a failure case can reuse three of them and replace one.
const QStringList kRoundReports = test::roundSevenZipReports();
const QByteArray kMemoryScript = test::memoryProfilerScript();

// waitFor polls every 10 ms until the condition holds and returns false once the timeout (10 s by
// default) has passed. The condition is checked before the clock, so one that already holds
// returns at once.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        QThread::msleep(10);
    }
    return true;
}

// readPid gives 0 when the file cannot be opened yet. It also gives 0 when the file holds no
// number, since toInt yields 0 on failure. Callers therefore wait for a value above 0.
pid_t readPid(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? static_cast<pid_t>(f.readAll().trimmed().toInt()) : 0;
}

// Each case pairs a source of 7-Zip reports with the multi-core and single-core scores the run
// must compute from them.
struct CpuCase {
    const char* name;
    bool recorded; // the adapter's output for the recorded 7-Zip 26.02 reports
    double multiCore;
    double singleCore;
};

class CpuRun : public ::testing::TestWithParam<CpuCase> {};

} // namespace

// The 7z tool is replaced by a script that prints one report per phase. In the recorded case, each
// 26.02 report is first turned into the classic layout by classicReport, using the arguments of
// the phase at the same index.
TEST_P(CpuRun, RunsTheFourPhasesAndStoresTheScores) {
    TestBundle bundle;
    QStringList reports = kRoundReports;
    if (GetParam().recorded) {
        // The order of these files must match cpuPhases() index by index. Each file is adapted
        // with the arguments of the phase in the same position, and the script prints the reports
        // in phase order.
        const char* files[] = {"b_-mx=9_-mm=AES256CBC1_-mmt1.txt", "b_-mx=9_-mm=AES256CBC1.txt", "b_-mmt1.txt",
                               "b_-mx=9.txt"};
        for (int i = 0; i < 4; ++i) {
            std::vector<std::string> arguments;
            for (const QString& a : cpuPhases()[static_cast<size_t>(i)].arguments) {
                arguments.push_back(a.toStdString());
            }
            const QByteArray modern = test::readFixture(QStringLiteral("7zip-26.02/") + QString::fromLatin1(files[i]));
            reports[i] = QString::fromStdString(sevenzip::classicReport(arguments, modern.toStdString()));
        }
    }
    bundle.tool(QStringLiteral("7z"), sevenZipScript(reports));
    // The CPU name put in the defaults here is expected back in the outcome's cpuName.
    bundle.defaults.setString(StoredKeys::cpuName.name, QStringLiteral("Test CPU"));

    RunRecorder recorder;
    BenchmarkController controller(bundle.environment(), recorder);
    controller.start(BenchmarkKind::cpu);
    EXPECT_TRUE(controller.isRunning());
    // waitUntilIdle returns false on timeout. ASSERT stops the test there, so it never reads a
    // recorder whose run is still going.
    ASSERT_TRUE(controller.waitUntilIdle(30s));
    EXPECT_FALSE(controller.isRunning());

    // The run reports progress as four quarters, one stage event per phase, before the finish
    // event.
    EXPECT_EQ(recorder.events(), QStringList({"start cpu", "stage cpu 0-25", "stage cpu 25-50", "stage cpu 50-75",
                                              "stage cpu 75-100", "finish cpu completed"}));
    const RunOutcome outcome = recorder.outcomes().at(0);
    ASSERT_TRUE(outcome.cpu);
    EXPECT_NEAR(outcome.cpu->multiCoreScore, GetParam().multiCore, 1e-6);
    EXPECT_NEAR(outcome.cpu->singleCoreScore, GetParam().singleCore, 1e-6);
    EXPECT_EQ(outcome.cpu->cpuName, QStringLiteral("Test CPU"));
    // The store must hold the same scores as the outcome, together with the completion flag.
    const ScoreStore store(bundle.defaults);
    EXPECT_NEAR(store.cpuTotalScore(), GetParam().multiCore, 1e-6);
    EXPECT_NEAR(store.cpuSingleScore(), GetParam().singleCore, 1e-6);
    EXPECT_TRUE(store.cpuTestComplete());
}

// Recorded: AES 5904 and 10620 (the adapter's total lines), LZMA 3807 | 3964 and 10275 | 7379:
// multi-core (10275 + 7379 + 10620) x 0.94, single-core (5904 + 3964 + 3807) x 0.94.
INSTANTIATE_TEST_SUITE_P(Reports, CpuRun,
                         ::testing::Values(CpuCase{"RoundFigures", false, 12220, 3666},
                                           CpuCase{"Recorded7Zip2602", true, 26577.56, 12854.5}),
                         [](const ::testing::TestParamInfo<CpuCase>& info) { return std::string(info.param.name); });

// The script supplies read and write figures of 20.5 and 18.25, which memoryScore turns into
// 20370. Size, channel and speed are copied from the defaults into the result. No CPU name is
// stored, so the result carries "Unknow".
TEST(MemoryRun, ScoresTheLargestFiguresAndCarriesWhatTheUploadNeeds) {
    TestBundle bundle;
    bundle.tool(QStringLiteral("memory_profiler"), kMemoryScript);
    bundle.defaults.setInteger(StoredKeys::memSize.name, 16);
    bundle.defaults.setInteger(StoredKeys::memChannel.name, 2);
    bundle.defaults.setString(StoredKeys::memSpeed.name, QStringLiteral("3200 MHz"));

    RunRecorder recorder;
    BenchmarkController controller(bundle.environment(), recorder);
    controller.start(BenchmarkKind::memory);
    EXPECT_TRUE(controller.isRunning());
    ASSERT_TRUE(controller.waitUntilIdle(30s));
    EXPECT_FALSE(controller.isRunning());

    EXPECT_EQ(recorder.events(),
              QStringList({"start memory", "stage memory 25-75", "stage memory 75-100", "finish memory completed"}));
    const RunOutcome outcome = recorder.outcomes().at(0);
    ASSERT_TRUE(outcome.memory);
    EXPECT_EQ(outcome.memory->readFigure, 20.5);
    EXPECT_EQ(outcome.memory->writeFigure, 18.25);
    EXPECT_EQ(outcome.memory->score, 20370);
    EXPECT_EQ(outcome.memory->memorySize, 16);
    EXPECT_EQ(outcome.memory->memoryChannel, 2);
    EXPECT_EQ(outcome.memory->memSpeed, QStringLiteral("3200 MHz"));
    EXPECT_EQ(outcome.memory->cpuName, QStringLiteral("Unknow"));
    const ScoreStore store(bundle.defaults);
    EXPECT_EQ(store.memTotalScore(), 20370);
    EXPECT_TRUE(store.memTestComplete());
}

namespace {

// tool names the program the bundle provides for the case, and script is that program's body.
struct FailureCase {
    const char* name;
    BenchmarkKind kind;
    const char* tool; // nullptr: the bundle has no such tool
    QByteArray script;
};

class RunWithoutFigure : public ::testing::TestWithParam<FailureCase> {};

} // namespace

// Every case must end as failed, carry no CPU or memory result, and give a reason containing
// "nothing stored". None of the five score and completion keys may be written to the defaults.
TEST_P(RunWithoutFigure, FailsAndStoresNothing) {
    TestBundle bundle;
    if (GetParam().tool != nullptr) {
        bundle.tool(QString::fromLatin1(GetParam().tool), GetParam().script);
    }
    RunRecorder recorder;
    BenchmarkController controller(bundle.environment(), recorder);
    controller.start(GetParam().kind);
    ASSERT_TRUE(controller.waitUntilIdle(30s));
    EXPECT_FALSE(controller.isRunning());

    ASSERT_EQ(recorder.outcomes().size(), 1u);
    const RunOutcome outcome = recorder.outcomes().at(0);
    EXPECT_EQ(outcome.status, RunStatus::failed);
    EXPECT_FALSE(outcome.cpu || outcome.memory);
    EXPECT_TRUE(outcome.reason.contains(QStringLiteral("nothing stored"))) << outcome.reason.toStdString();
    for (const QString key :
         {StoredKeys::cpuTotalScore.name, StoredKeys::cpuSingleScore.name, StoredKeys::cpuTestComplete.name,
          StoredKeys::memTotalScore.name, StoredKeys::memTestComplete.name}) {
        EXPECT_FALSE(bundle.defaults.contains(key)) << key.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tools, RunWithoutFigure,
    ::testing::Values(FailureCase{"CpuToolMissing", BenchmarkKind::cpu, nullptr, {}},
                      FailureCase{"MemoryToolMissing", BenchmarkKind::memory, nullptr, {}},
                      // Phase 3 prints only the modern averages line, which carries no rating the run reads.
                      FailureCase{"CpuPhaseWithoutRating", BenchmarkKind::cpu, "7z",
                                  sevenZipScript({kRoundReports[0], kRoundReports[1],
                                                  QStringLiteral("Avr:      3648   100   3823"), // cut off
                                                  kRoundReports[3]})},
                      FailureCase{"MemoryReportWithoutNumber", BenchmarkKind::memory, "memory_profiler",
                                  "echo 'memory_profiler: cannot allocate the test buffer'\n"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(RunFlow, CancelEndsOnlyThisRunsChildAndStoresNothing) {
    TestBundle bundle;
    const QString pidFile = bundle.tree.path(QStringLiteral("7z.pid"));
    // Because of exec, sleep keeps the shell's process id. The id written to the file is therefore
    // the process the cancel has to end.
    const QByteArray body = "echo $$ > '" + pidFile.toUtf8() + "'\nexec sleep 60\n";
    bundle.tool(QStringLiteral("7z"), body);
    // Another program of the same name, not started by the run, must survive the cancel.
    const QString otherPath = bundle.tree.writeScript(QStringLiteral("elsewhere/7z"), "exec sleep 60\n");
    const QByteArray otherBytes = otherPath.toLocal8Bit();
    char* otherArgv[] = {const_cast<char*>(otherBytes.constData()), nullptr};
    pid_t other = -1;
    // posix_spawn returns 0 on success; otherwise the test stops here and the rest never runs.
    ASSERT_EQ(posix_spawn(&other, otherBytes.constData(), nullptr, nullptr, otherArgv, environ), 0);

    // The work folder is created before the run, so the final check can show that the cancel
    // removes it.
    const WorkFolder folder(bundle.environment().homePath);
    ASSERT_TRUE(folder.create());
    RunRecorder recorder;
    BenchmarkController controller(bundle.environment(), recorder);
    controller.start(BenchmarkKind::cpu);
    ASSERT_TRUE(waitFor([&] { return readPid(pidFile) > 0; }));
    const pid_t child = readPid(pidFile);
    EXPECT_TRUE(controller.isRunning());

    // cancel returns true when a run was stopped, and isRunning is already false on return. A
    // second cancel has nothing left to stop and returns false.
    EXPECT_TRUE(controller.cancel(TRVKCancelType::cpu));
    EXPECT_FALSE(controller.isRunning());
    ASSERT_TRUE(controller.waitUntilIdle(10s));
    EXPECT_FALSE(controller.cancel(TRVKCancelType::cpu)); // nothing left to cancel

    // kill with signal 0 only tests whether the process exists; ESRCH means it is gone.
    EXPECT_TRUE(waitFor([&] { return kill(child, 0) != 0 && errno == ESRCH; })) << "the run's 7z still runs";
    // waitpid with WNOHANG returns 0 while this child is still running, which shows the cancel did
    // not pick processes by name.
    EXPECT_EQ(waitpid(other, nullptr, WNOHANG), 0) << "a 7z the run did not start was ended";
    // The unrelated process is killed and reaped here, so the test leaves nothing running behind
    // it.
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);

    // The cancel arrives while phase 0 is still sleeping, so only its stage event comes before the
    // cancelled finish.
    EXPECT_EQ(recorder.events(), QStringList({"start cpu", "stage cpu 0-25", "finish cpu cancelled"}));
    EXPECT_FALSE(recorder.outcomes().at(0).reason.isEmpty());
    EXPECT_FALSE(bundle.defaults.contains(StoredKeys::cpuTestComplete.name));
    EXPECT_FALSE(QFileInfo::exists(folder.path()));
}

// The second start must deliver the CPU run's cancelled finish before the memory run starts. The
// CPU completion flag stays unwritten, while the memory run stores its result.
TEST(RunFlow, AStartDuringARunEndsThatRunBeforeTheNewOneBegins) {
    TestBundle bundle;
    const QString pidFile = bundle.tree.path(QStringLiteral("7z.pid"));
    bundle.tool(QStringLiteral("7z"), "echo $$ > '" + pidFile.toUtf8() + "'\nexec sleep 60\n");
    bundle.tool(QStringLiteral("memory_profiler"), kMemoryScript);

    RunRecorder recorder;
    BenchmarkController controller(bundle.environment(), recorder);
    controller.start(BenchmarkKind::cpu);
    ASSERT_TRUE(waitFor([&] { return readPid(pidFile) > 0; }));
    controller.start(BenchmarkKind::memory);
    EXPECT_TRUE(controller.isRunning());
    ASSERT_TRUE(controller.waitUntilIdle(30s));
    EXPECT_FALSE(controller.isRunning());

    const QStringList events = recorder.events();
    ASSERT_GE(events.size(), 4);
    EXPECT_EQ(events.mid(0, 4), QStringList({"start cpu", "stage cpu 0-25", "finish cpu cancelled", "start memory"}));
    EXPECT_EQ(events.last(), QStringLiteral("finish memory completed"));
    EXPECT_FALSE(bundle.defaults.contains(StoredKeys::cpuTestComplete.name));
    EXPECT_TRUE(ScoreStore(bundle.defaults).memTestComplete());
}

namespace {

// FakeDiskRun reports a disk run start and at once returns completed with an empty DiskResult.
// Installed through setRunFactory, it lets the all-test reach its disk step without any real disk
// work.
class FakeDiskRun final : public BenchmarkRun {
public:
    explicit FakeDiskRun(RunEnvironment environment)
        : BenchmarkRun(BenchmarkKind::disk, std::move(environment)) {}

protected:
    RunOutcome execute(BenchmarkObserver& observer) override {
        observer.runStarted(BenchmarkKind::disk);
        RunOutcome outcome;
        outcome.kind = BenchmarkKind::disk;
        outcome.status = RunStatus::completed;
        outcome.disk = DiskResult{};
        return outcome;
    }
};

} // namespace

TEST(RunFlow, AllTestRunsCpuMemoryAndDiskInOrder) {
    TestBundle bundle;
    bundle.tool(QStringLiteral("7z"), sevenZipScript(kRoundReports));
    bundle.tool(QStringLiteral("memory_profiler"), kMemoryScript);
    RunRecorder recorder;
    BenchmarkController controller(bundle.environment(), recorder);
    controller.setRunFactory(BenchmarkKind::disk,
                             [](const RunEnvironment& env) { return std::make_unique<FakeDiskRun>(env); });
    controller.startAll();
    ASSERT_TRUE(controller.waitUntilIdle(30s));
    EXPECT_FALSE(controller.isRunning());

    // Stage lines are dropped so the comparison only sees the order of steps, starts and finishes.
    QStringList steps;
    for (const QString& event : recorder.events()) {
        if (!event.startsWith(QStringLiteral("stage"))) {
            steps.append(event);
        }
    }
    // Each kind runs as step, start and finish before the next kind begins. The order is CPU,
    // memory, then disk, followed by a single "all completed".
    EXPECT_EQ(steps, QStringList({"step cpu", "start cpu", "finish cpu completed", "step memory", "start memory",
                                  "finish memory completed", "step disk", "start disk", "finish disk completed",
                                  "all completed"}));
}
