/*
 * Shared fixtures for the benchmark tests. TestBundle lays out a scratch tree with a defaults
 * file, a home directory and an app bundle whose resources hold fake tool scripts, and hands them
 * out as a RunEnvironment. sevenZipScript and memoryProfilerScript write shell bodies that print
 * fixed reports chosen by their arguments; smallDiskPlan shrinks the disk benchmark. RunRecorder
 * turns observer callbacks into text events, outcomes, disk tables and log lines under one mutex,
 * so a test can read them while a run reports from another thread. ScopedEnvironment sets an
 * environment variable for its own lifetime.
 */
#include "support/BenchFixtures.h"

#include "platform/linux/LinuxFileSystemInfo.h"

#include <QDir>

namespace tarvik::test {

// `defaults` is built from `tree` in the initializer list, which relies on `tree` being declared
// before it.
TestBundle::TestBundle()
    : defaults(tree.path(QStringLiteral("defaults.json"))) {
    QDir().mkpath(tree.path(QStringLiteral("home")));
}

// Tools go under Tarvik.app/Contents/Resources inside the tree, next to where bundlePath() points.
void TestBundle::tool(const QString& name, const QByteArray& body) const {
    tree.writeScript(QStringLiteral("Tarvik.app/Contents/Resources/") + name, body);
}

QString TestBundle::bundlePath() const {
    return tree.path(QStringLiteral("Tarvik.app"));
}

QString TestBundle::homePath() const {
    return tree.path(QStringLiteral("home"));
}

RunEnvironment TestBundle::environment() {
    // Each call makes a new LinuxFileSystemInfo.
    return RunEnvironment{bundlePath(), &defaults, nullptr, homePath(), std::make_shared<LinuxFileSystemInfo>(), nullptr};
}

QByteArray sevenZipScript(const QStringList& reports) {
    // arguments[i] is paired with reports[i] by position, so `reports` needs at least four
    // entries. Any other argument string matches no case and prints nothing.
    const char* arguments[] = {"b -mx=9 -mm=AES256CBC:1 -mmt1", "b -mx=9 -mm=AES256CBC:1", "b -mmt1", "b -mx=9"};
    QByteArray body = "case \"$*\" in\n";
    for (int i = 0; i < 4; ++i) {
        // The quoted 'REPORT' delimiter keeps the shell from expanding anything inside the report
        // text.
        body += QByteArray("\"") + arguments[i] + "\") cat <<'REPORT'\n" + reports[i].toUtf8() + "\nREPORT\n;;\n";
    }
    return body + "esac\n";
}

QStringList roundSevenZipReports() {
    // Four reports, in the same order as sevenZipScript's argument patterns.
    return {
        QStringLiteral("Tot:          100   1000   1000"),
        QStringLiteral("Tot:          190   1050   2000"),
        QStringLiteral("Avr:   100   1500   1500 |   100   1400   1400"),
        QStringLiteral("Avr:   190   3150   6000 |   190   2630   5000"),
    };
}

QByteArray memoryProfilerScript() {
    // Answers "read" and "write" with fixed bandwidth listings; any other first argument prints
    // nothing.
    return "case \"$1\" in\n"
           "read) printf 'read bandwidth, GB/s:\\n  19.75\\n  20.50\\nbest: 20.50 GB/s\\n';;\n"
           "write) printf 'write bandwidth, GB/s:\\n  18.25\\n  18.00\\nbest: 18.25 GB/s\\n';;\n"
           "esac\n";
}

DiskBenchmarkPlan smallDiskPlan() {
    // Sequential writes total 4 × 65536 = 262144 bytes; the worker phase uses 4 files of 65536
    // bytes each.
    DiskBenchmarkPlan plan;
    plan.sequentialChunkBytes = 65536;
    plan.sequentialChunks = 4;
    plan.prefillBytes = 1000000;
    plan.randomWrites = 32;
    plan.randomWriteSlots = 256;
    plan.randomReads = 32;
    plan.randomReadSlots = 128;
    plan.workers = 4;
    plan.workerFileBytes = 65536;
    plan.workerWrites = 8;
    plan.workerSlots = 16;
    plan.workerReads = 8;
    plan.accessOperations = 10;
    return plan;
}

QString describe(RunStatus status) {
    // Any status other than completed or cancelled is described as "failed".
    return status == RunStatus::completed   ? QStringLiteral("completed")
           : status == RunStatus::cancelled ? QStringLiteral("cancelled")
                                            : QStringLiteral("failed");
}

void RunRecorder::runStarted(BenchmarkKind kind) {
    add(QStringLiteral("start ") + benchmarkKindName(kind));
}

void RunRecorder::stageStarted(const ProgressStage& stage) {
    // Recorded as "stage <kind> <start>-<cap>".
    add(QStringLiteral("stage ") + benchmarkKindName(stage.kind) + u' ' + QString::number(stage.start) + u'-' +
        QString::number(stage.cap));
}

void RunRecorder::diskTableUpdated(const DiskTable& table) {
    std::lock_guard lock(m_mutex);
    m_tables.push_back(table);
}

void RunRecorder::runFinished(const RunOutcome& outcome) {
    // The lock is held across both pushes, so a reader never sees an outcome without its finish
    // event.
    std::lock_guard lock(m_mutex);
    m_outcomes.push_back(outcome);
    m_events.append(QStringLiteral("finish ") + benchmarkKindName(outcome.kind) + u' ' + describe(outcome.status));
}

// The run id is ignored; only the step's kind is recorded.
void RunRecorder::allTestStepStarted(RunId, BenchmarkKind kind) {
    add(QStringLiteral("step ") + benchmarkKindName(kind));
}

void RunRecorder::allTestFinished(RunId, RunStatus status, const QString&) {
    add(QStringLiteral("all ") + describe(status));
}

void RunRecorder::logged(const QString& line) {
    std::lock_guard lock(m_mutex);
    m_log.append(line);
}

QStringList RunRecorder::events() const {
    // Each accessor returns a copy taken under the lock, so callers may keep it while the run goes
    // on adding.
    std::lock_guard lock(m_mutex);
    return m_events;
}

std::vector<RunOutcome> RunRecorder::outcomes() const {
    std::lock_guard lock(m_mutex);
    return m_outcomes;
}

std::vector<DiskTable> RunRecorder::diskTables() const {
    std::lock_guard lock(m_mutex);
    return m_tables;
}

QStringList RunRecorder::log() const {
    std::lock_guard lock(m_mutex);
    return m_log;
}

void RunRecorder::add(const QString& event) {
    std::lock_guard lock(m_mutex);
    m_events.append(event);
}

// Records whether the variable was set, and its old value, before overwriting it.
ScopedEnvironment::ScopedEnvironment(const char* name, const QByteArray& value)
    : m_name(name)
    , m_wasSet(qEnvironmentVariableIsSet(name))
    , m_saved(qgetenv(name)) {
    qputenv(name, value);
}

ScopedEnvironment::~ScopedEnvironment() {
    // A variable that was unset is removed again rather than left behind as an empty value.
    if (m_wasSet) {
        qputenv(m_name, m_saved);
    } else {
        qunsetenv(m_name);
    }
}

} // namespace tarvik::test
