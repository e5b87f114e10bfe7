#pragma once

#include "bench/BenchmarkObserver.h"
#include "bench/BenchmarkRun.h"
#include "bench/TRVKCancelType.h"
#include "util/OperationQueue.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace tarvik {

using BenchmarkRunFactory = std::function<std::unique_ptr<BenchmarkRun>(const RunEnvironment&)>;

// The run flow of the benchmark page, without its widgets: starts single runs and the all-test
// sequence (CPU, memory, disk) on a background thread, keeps the running flag, and cancels.
// Called from one thread (the main thread of the page, the CLI's thread); reports go to the
// observer from the worker thread. Owns its worker and joins it when destroyed, after cancelling.
//
// The running flag is set from a start until that run (or sequence) ends, however it ends, and
// is cleared at once by a cancel. A work folder left by a killed process is removed in the
// background when the controller is made and before each start. A start while a run is in progress cancels that run
// first; the new run begins only after the cancelled one has ended and the work folder has been removed.
class BenchmarkController final {
public:
    // `environment.queue` may be null: the controller then uses its own queue.
    BenchmarkController(RunEnvironment environment, BenchmarkObserver& observer);
    ~BenchmarkController();
    BenchmarkController(const BenchmarkController&) = delete;
    BenchmarkController& operator=(const BenchmarkController&) = delete;

    // How runs of `kind` are made. The CPU, memory and disk runs (standard plan) are built in; a
    // kind without a factory fails at once when started alone, and ends the all-test sequence
    // before it.
    void setRunFactory(BenchmarkKind kind, BenchmarkRunFactory factory);
    bool hasRunFactory(BenchmarkKind kind) const;

    // The running flag.
    bool isRunning() const;

    // Each start gives the id its reports carry.
    RunId start(BenchmarkKind kind);
    RunId startAll();

    // Ends the running work, whichever type asked: the child processes of the current run, the
    // queued operations, and then the work folder. Gives false (and does nothing) when no run is
    // in progress.
    bool cancel(TRVKCancelType type);

    // Waits until no run is in progress or winding down; false on time-out.
    bool waitUntilIdle(std::chrono::milliseconds timeout);

    static TRVKCancelType cancelTypeFor(BenchmarkKind kind);

private:
    RunId launch(std::function<void(quint64)> body);
    RunOutcome runOne(BenchmarkKind kind, quint64 generation);
    bool isGenerationCancelled(quint64 generation) const;

    RunEnvironment m_environment;
    BenchmarkObserver& m_observer;
    OperationQueue m_ownQueue;
    std::map<BenchmarkKind, BenchmarkRunFactory> m_factories;

    mutable std::mutex m_mutex;
    std::condition_variable m_idleChanged;
    bool m_running = false;
    quint64 m_generation = 0;
    quint64 m_cancelledGeneration = 0;
    int m_activeWorkers = 0;
    std::shared_ptr<BenchmarkRun> m_current;
    std::thread m_worker;
};

} // namespace tarvik
