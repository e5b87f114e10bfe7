#pragma once

#include "bench/BenchmarkObserver.h"
#include "bench/BenchmarkTypes.h"

#include <functional>
#include <memory>

namespace tarvik {

// One run's watch: opened before the run starts, it sees the run's log lines and its outcome
// before the observer does.
class RunWatch {
public:
    virtual ~RunWatch() = default;
    // Why the run must not start (conditions poor under a strict policy); empty to go ahead.
    virtual QString refusal() const { return QString(); }
    virtual void logged(const QString& line) { Q_UNUSED(line) }
    // The run ended; a completed outcome gets its assessment here.
    virtual void finish(RunOutcome& outcome) = 0;
};

// Watches every run a controller starts (the run conditions and history). Called on the
// controller's worker thread.
class RunWatcher {
public:
    virtual ~RunWatcher() = default;
    // Opens the watch of a run about to start; `cancelled` says whether it was cancelled meanwhile.
    virtual std::unique_ptr<RunWatch> begin(BenchmarkKind kind, const QString& homePath, BenchmarkObserver& observer,
                                            const std::function<bool()>& cancelled) = 0;
};

} // namespace tarvik
