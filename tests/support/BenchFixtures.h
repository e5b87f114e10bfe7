#pragma once

#include "bench/BenchmarkObserver.h"
#include "bench/BenchmarkRun.h"
#include "bench/DiskBenchmark.h"
#include "support/Fixtures.h"
#include "util/UserDefaults.h"

#include <QStringList>

#include <mutex>
#include <vector>

namespace tarvik::test {

// A test bundle whose Contents/Resources hold scripts, a defaults store and a home folder.
class TestBundle {
public:
    TestBundle();
    void tool(const QString& name, const QByteArray& body) const;
    QString bundlePath() const;
    QString homePath() const;
    RunEnvironment environment();

    TempTree tree;
    UserDefaults defaults;
};

// A 7z that prints `reports[i]` for the arguments of phase i + 1 and nothing for any others.
QByteArray sevenZipScript(const QStringList& reports);
// Reports with round ratings: AES 1000 and 2000, LZMA 1500 | 1400 and 6000 | 5000, which give a
// multi-core score of 12220 and a single-core score of 3666.
QStringList roundSevenZipReports();
// A memory_profiler whose best figures are 20.50 GB/s (read) and 18.25 GB/s (write): score 20370.
QByteArray memoryProfilerScript();

// The disk run's shape at a size a test can afford (a few MB, well under a second of I/O).
DiskBenchmarkPlan smallDiskPlan();

// Records what runs report, from whichever thread they report it.
class RunRecorder final : public BenchmarkObserver {
public:
    void runStarted(BenchmarkKind kind) override;
    void stageStarted(const ProgressStage& stage) override;
    void diskTableUpdated(const DiskTable& table) override;
    void runFinished(const RunOutcome& outcome) override;
    void allTestStepStarted(RunId run, BenchmarkKind kind) override;
    void allTestFinished(RunId run, RunStatus status, const QString& reason) override;
    void logged(const QString& line) override;

    // "start cpu", "stage cpu 0-25", "finish cpu completed", "step memory", "all completed", ...
    QStringList events() const;
    std::vector<RunOutcome> outcomes() const;
    std::vector<DiskTable> diskTables() const;
    QStringList log() const;

private:
    void add(const QString& event);

    mutable std::mutex m_mutex;
    QStringList m_events;
    std::vector<RunOutcome> m_outcomes;
    std::vector<DiskTable> m_tables;
    QStringList m_log;
};

QString describe(RunStatus status);

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnvironment final {
public:
    ScopedEnvironment(const char* name, const QByteArray& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_saved;
};

} // namespace tarvik::test
