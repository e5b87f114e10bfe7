#pragma once

#include "bench/BenchmarkTypes.h"

#include <QString>

namespace tarvik {

// What a benchmark run tells the page or the CLI bound to it. Every call comes from the run's own
// background thread, never from the main thread, in the order things happen; a page posts what it
// shows to the main thread. Implementations must not block for long.
class BenchmarkObserver {
public:
    virtual ~BenchmarkObserver() = default;

    // A run began (the panel enters its testing state).
    virtual void runStarted(BenchmarkKind kind) { Q_UNUSED(kind) }
    // The conditions before a run were measured: `warnings` names what is poor (empty: all good).
    virtual void preFlightFinished(BenchmarkKind kind, const QStringList& warnings) {
        Q_UNUSED(kind)
        Q_UNUSED(warnings)
    }
    // A progress stage began; the previous stage of the same run, if any, is over.
    virtual void stageStarted(const ProgressStage& stage) { Q_UNUSED(stage) }
    // A disk run finished a phase: `table` holds the disk table's texts as they now stand (the
    // run starts from the stored texts and overwrites one cell per phase).
    virtual void diskTableUpdated(const DiskTable& table) { Q_UNUSED(table) }
    // A run ended, however it ended. Comes exactly once per run, also for a run cancelled before
    // it began; the outcome carries the id of the start it belongs to.
    virtual void runFinished(const RunOutcome& outcome) { Q_UNUSED(outcome) }
    // The all-test sequence `run` moved on to `kind`.
    virtual void allTestStepStarted(RunId run, BenchmarkKind kind) {
        Q_UNUSED(run)
        Q_UNUSED(kind)
    }
    // The all-test sequence `run` ended: completed after its last run, otherwise with the reason.
    virtual void allTestFinished(RunId run, RunStatus status, const QString& reason) {
        Q_UNUSED(run)
        Q_UNUSED(status)
        Q_UNUSED(reason)
    }
    // A line for the application's log.
    virtual void logged(const QString& line) { Q_UNUSED(line) }
};

} // namespace tarvik
