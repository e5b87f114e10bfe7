/*
 * Starts the built tarvik-cli binary as a child process with a fresh HOME and config folder, and
 * with the API base pointed at a local address. The test polls the child's descendants until the
 * run's last tool appears, then ends the front end with SIGKILL. Every descendant seen at that
 * moment must then end within one second; any that outlive it are reported and killed. The test is
 * parameterised over a cpu run and a memory run.
 */
#include "support/Fixtures.h"
#include "support/ProcessTree.h"

#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>

using namespace tarvik::test;

namespace {

// Parameters of one case: the benchmark to pass to "bench", the process name whose presence among
// the descendants means all tools are up, and the suffix used in the test's name.
struct KilledRun {
    const char* benchmark;
    const char* lastTool; // the process that shows the run's tools are all started
    const char* name;
};

// Lets googletest print a parameter as "bench cpu" instead of a dump of its raw bytes.
void PrintTo(const KilledRun& run, std::ostream* out) {
    *out << "bench " << run.benchmark;
}

class FrontEndKilled : public testing::TestWithParam<KilledRun> {};

} // namespace

// `tarvik-cli bench …` is ended with SIGKILL while its tools work: no handler of its own runs, and
// still every tool it started (the 7z adapter and the 7-Zip it started, memory_profiler) ends
// within a second.
TEST_P(FrontEndKilled, ItsToolsEndWithinASecond) {
    const KilledRun run = GetParam();
    // The cpu case waits for the system's 7zz, so it can only run where /usr/bin/7zz exists.
    if (QString(run.lastTool) == QStringLiteral("7zz") && !QFileInfo::exists(QStringLiteral("/usr/bin/7zz"))) {
        GTEST_SKIP() << "7-Zip (/usr/bin/7zz) is not installed";
    }
    TempTree home;
    QProcess frontEnd;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path(QStringLiteral("config")));
    // Uploads go to a loopback address, so a killed run never reaches an outside server.
    environment.insert(QStringLiteral("TARVIK_API_BASE"), QStringLiteral("http://127.0.0.1:9"));
    frontEnd.setProcessEnvironment(environment);
    // The child's standard error passes through to the test's own, which keeps the CLI's messages
    // visible when a case fails.
    frontEnd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    frontEnd.start(QStringLiteral(TARVIK_BUILD_DIR "/tarvik-cli"), {QStringLiteral("bench"), QString(run.benchmark)});
    ASSERT_TRUE(frontEnd.waitForStarted());
    // This pid is the root of the descendant walk and the target of the SIGKILL.
    const auto frontEndPid = static_cast<pid_t>(frontEnd.processId());

    std::vector<pid_t> tools;
    // Each call refreshes tools, so after the wait the list holds the descendants as of the last
    // check, lastTool among them.
    const auto started = [&] {
        tools = descendants(frontEndPid);
        return std::any_of(tools.begin(), tools.end(),
                           [&](pid_t pid) { return processName(pid) == QLatin1String(run.lastTool); });
    };
    // Polls every 10 ms for up to 3000 tries, roughly 30 seconds, for the tools to start.
    for (int tries = 0; tries < 3000 && !started(); ++tries) {
        QThread::msleep(10);
    }
    // This last call both confirms the wait succeeded and takes the final snapshot of tools that
    // the kill is judged against.
    ASSERT_TRUE(started()) << run.lastTool << " was not started";

    ::kill(frontEndPid, SIGKILL);
    // Waiting for the front end to finish reaps it, so only its tools are left to watch.
    ASSERT_TRUE(frontEnd.waitForFinished(5000));
    // Each survivor is reported as a failure and then killed, so no tool lingers past the test.
    const std::vector<pid_t> survivors = waitUntilEnded(tools, std::chrono::seconds(1));
    for (const pid_t pid : survivors) {
        ADD_FAILURE() << processName(pid).toStdString() << " (" << pid << ") outlived the killed front end";
        ::kill(pid, SIGKILL);
    }
}

// Names each instance from its name field, for example
// Bench/FrontEndKilled.ItsToolsEndWithinASecond/cpu.
INSTANTIATE_TEST_SUITE_P(Bench, FrontEndKilled,
                         testing::Values(KilledRun{"cpu", "7zz", "cpu"},
                                         KilledRun{"memory", "memory_profiler", "memory"}),
                         [](const testing::TestParamInfo<KilledRun>& info) { return std::string(info.param.name); });
