/*
 * Runs benchmarks on a chain of background threads. Each start or startAll first cancels the
 * current work, then launch hands a body to a new worker that joins the previous worker, removes
 * any leftover work folder and runs the body. runOne builds a run from the factory for its kind,
 * wraps the observer in a WatchedObserver when the environment has a watcher, and publishes the
 * run in m_current so cancel can reach it. All shared state sits under m_mutex: starts are
 * numbered by generation, and any generation at or below m_cancelledGeneration counts as
 * cancelled. m_activeWorkers and m_idleChanged let waitUntilIdle wait until every worker,
 * including the startup cleanup, has finished.
 */
#include "bench/BenchmarkController.h"

#include "bench/BenchmarkTexts.h"
#include "bench/CpuBenchmark.h"
#include "bench/DiskRun.h"
#include "bench/MemoryBenchmark.h"
#include "bench/RunWatcher.h"
#include "bench/WorkFolder.h"

namespace tarvik {

namespace {

// Passes a run's reports on to the page or CLI, letting its watch see the log lines and assess
// the outcome first.
class WatchedObserver final : public BenchmarkObserver {
public:
    // Holds references only; runOne keeps it on the stack for the length of run->run, so both the
    // observer and the watch outlive it.
    WatchedObserver(BenchmarkObserver& inner, RunWatch& watch)
        : m_inner(inner)
        , m_watch(watch) {}

    void runStarted(BenchmarkKind kind) override { m_inner.runStarted(kind); }
    void preFlightFinished(BenchmarkKind kind, const QStringList& warnings) override {
        m_inner.preFlightFinished(kind, warnings);
    }
    void stageStarted(const ProgressStage& stage) override { m_inner.stageStarted(stage); }
    void diskTableUpdated(const DiskTable& table) override { m_inner.diskTableUpdated(table); }
    // The outcome is kept so runOne can take it over what run() returns, and the watch sees it
    // before the page or CLI does.
    void runFinished(const RunOutcome& outcome) override {
        m_outcome = outcome;
        m_watch.finish(*m_outcome);
        m_inner.runFinished(*m_outcome);
    }
    void allTestStepStarted(RunId run, BenchmarkKind kind) override { m_inner.allTestStepStarted(run, kind); }
    void allTestFinished(RunId run, RunStatus status, const QString& reason) override {
        m_inner.allTestFinished(run, status, reason);
    }
    // The watch sees each line before it is passed on.
    void logged(const QString& line) override {
        m_watch.logged(line);
        m_inner.logged(line);
    }
    const std::optional<RunOutcome>& outcome() const { return m_outcome; }

private:
    BenchmarkObserver& m_inner;
    RunWatch& m_watch;
    std::optional<RunOutcome> m_outcome;
};

} // namespace

BenchmarkController::BenchmarkController(RunEnvironment environment, BenchmarkObserver& observer)
    : m_environment(std::move(environment))
    , m_observer(observer) {
    // After this the queue is never null, which cancel relies on when it calls cancelAllOperations
    // without a check.
    if (m_environment.queue == nullptr) {
        m_environment.queue = &m_ownQueue;
    }
    // The built-in factories for the three kinds; setRunFactory may replace any of them, and an
    // empty function counts as no factory in both hasRunFactory and runOne.
    m_factories[BenchmarkKind::cpu] = [](const RunEnvironment& env) { return std::make_unique<CpuBenchmark>(env); };
    m_factories[BenchmarkKind::memory] = [](const RunEnvironment& env) {
        return std::make_unique<MemoryBenchmark>(env);
    };
    m_factories[BenchmarkKind::disk] = [](const RunEnvironment& env) { return std::make_unique<DiskRun>(env); };
    // A disk run of a process that was killed left its work folder: it goes now, off the calling
    // thread (it may hold a gigabyte of test files), unless a run of another process is using it.
    m_activeWorkers = 1;
    // m_activeWorkers starts at 1 for this cleanup worker, so a waitUntilIdle right after
    // construction also waits for the removal. Any later launch moves this thread into its own
    // worker and joins it first.
    m_worker = std::thread([this] {
        WorkFolder::removeLeftover(m_environment.homePath);
        {
            std::lock_guard lock(m_mutex);
            --m_activeWorkers;
        }
        m_idleChanged.notify_all();
    });
}

// Cancelling first lets a running body end early. Joining only the last worker is enough, because
// each launched worker joins its predecessor before it runs.
BenchmarkController::~BenchmarkController() {
    cancel(TRVKCancelType::all);
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

// Locked because runOne reads the factories from the worker thread.
void BenchmarkController::setRunFactory(BenchmarkKind kind, BenchmarkRunFactory factory) {
    std::lock_guard lock(m_mutex);
    m_factories[kind] = std::move(factory);
}

bool BenchmarkController::hasRunFactory(BenchmarkKind kind) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_factories.find(kind);
    return found != m_factories.end() && found->second;
}

bool BenchmarkController::isRunning() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

TRVKCancelType BenchmarkController::cancelTypeFor(BenchmarkKind kind) {
    switch (kind) {
    case BenchmarkKind::cpu:
        return TRVKCancelType::cpu;
    case BenchmarkKind::memory:
        return TRVKCancelType::mem;
    case BenchmarkKind::disk:
        return TRVKCancelType::hdd;
    }
    // Reached only for a value outside the three listed kinds.
    return TRVKCancelType::all;
}

// Clears the flag and marks every generation started so far as cancelled, all under the lock; it
// then cancels the current run and the queued operations outside the lock. A second cancel in a
// row finds nothing running and returns false.
bool BenchmarkController::cancel(TRVKCancelType type) {
    Q_UNUSED(type) // every cancel ends the running work; the type only tells a page what to reset
    std::shared_ptr<BenchmarkRun> current;
    {
        std::lock_guard lock(m_mutex);
        if (!m_running) {
            return false;
        }
        m_running = false;
        // Example: after starts 1, 2 and 3, this becomes 3, so a body of generation 2 that is
        // still winding down also sees itself as cancelled.
        m_cancelledGeneration = m_generation;
        current = m_current;
    }
    if (current) {
        current->cancel();
    }
    m_environment.queue->cancelAllOperations();
    return true;
}

bool BenchmarkController::isGenerationCancelled(quint64 generation) const {
    std::lock_guard lock(m_mutex);
    return generation <= m_cancelledGeneration;
}

// The cancel returns before the old worker has ended; launch queues the new body behind it.
RunId BenchmarkController::start(BenchmarkKind kind) {
    cancel(cancelTypeFor(kind));
    return launch([this, kind](quint64 generation) { runOne(kind, generation); });
}

RunId BenchmarkController::startAll() {
    cancel(TRVKCancelType::all);
    return launch([this](quint64 generation) {
        // The cancel check comes before each step, so a cancel between two runs ends the sequence
        // with a cancelled report instead of starting the next kind. A kind without a factory
        // leaves the loop, and the sequence then reports completed.
        for (const BenchmarkKind kind : {BenchmarkKind::cpu, BenchmarkKind::memory, BenchmarkKind::disk}) {
            if (isGenerationCancelled(generation)) {
                m_observer.allTestFinished(generation, RunStatus::cancelled,
                                           QStringLiteral("all-test run cancelled: nothing more stored"));
                return;
            }
            if (!hasRunFactory(kind)) {
                break;
            }
            m_observer.allTestStepStarted(generation, kind);
            const RunOutcome outcome = runOne(kind, generation);
            // A failed or cancelled run ends the sequence with that run's own status and reason.
            if (outcome.status != RunStatus::completed) {
                m_observer.allTestFinished(generation, outcome.status, outcome.reason);
                return;
            }
        }
        m_observer.allTestFinished(generation, RunStatus::completed, QString());
    });
}

RunId BenchmarkController::launch(std::function<void(quint64)> body) {
    quint64 generation = 0;
    {
        std::lock_guard lock(m_mutex);
        m_running = true;
        generation = ++m_generation;
        ++m_activeWorkers;
    }
    // The previous worker is moved into the new thread rather than joined here, so a start returns
    // at once on the calling thread, while the chain of joins keeps the bodies running strictly
    // one after another.
    std::thread previous = std::move(m_worker);
    m_worker = std::thread([this, previous = std::move(previous), body = std::move(body), generation]() mutable {
        // A cancelled run ends (and its disk run removes its work folder) before the next one begins.
        if (previous.joinable()) {
            previous.join();
        }
        // A disk run of a process that was killed left its work folder: it goes now, unless a run
        // of another process is using it.
        WorkFolder::removeLeftover(m_environment.homePath);
        body(generation);
        {
            std::lock_guard lock(m_mutex);
            // Only the latest start clears the flag. If generation 2 ends after start 3 has set
            // it, 2 == 3 fails and the flag stays set for run 3.
            if (generation == m_generation) {
                m_running = false;
            }
            --m_activeWorkers;
        }
        m_idleChanged.notify_all();
    });
    return generation;
}

RunOutcome BenchmarkController::runOne(BenchmarkKind kind, quint64 generation) {
    BenchmarkRunFactory factory;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_factories.find(kind);
        if (found != m_factories.end()) {
            factory = found->second;
        }
    }
    // A missing factory, an empty one, or a factory that gives null all end here as a failed
    // outcome that is logged and reported once.
    std::shared_ptr<BenchmarkRun> run = factory ? factory(m_environment) : nullptr;
    if (!run) {
        RunOutcome outcome;
        outcome.kind = kind;
        outcome.runId = generation;
        outcome.status = RunStatus::failed;
        outcome.reason = benchmarkTitle(kind) + QStringLiteral(" benchmark is not available");
        m_observer.logged(outcome.reason);
        m_observer.runFinished(outcome);
        return outcome;
    }
    std::unique_ptr<RunWatch> watch;
    // No watch begins for a generation that is already cancelled; the predicate lets the watcher
    // ask about a cancel later on.
    if (m_environment.watcher && !isGenerationCancelled(generation)) {
        watch = m_environment.watcher->begin(kind, m_environment.homePath, m_observer,
                                             [this, generation] { return isGenerationCancelled(generation); });
    }
    // A non-empty refusal means the run never starts, but the observer still gets one runFinished.
    if (watch && !watch->refusal().isEmpty()) {
        RunOutcome outcome;
        outcome.kind = kind;
        outcome.status = RunStatus::failed;
        outcome.reason = benchmarkTitle(kind) + QStringLiteral(" benchmark not started: ") + watch->refusal();
        m_observer.logged(outcome.reason);
        m_observer.runFinished(outcome);
        return outcome;
    }
    {
        std::lock_guard lock(m_mutex);
        m_current = run;
    }
    // Checked after publishing: a cancel that came between the factory call and the line above
    // found m_current empty, so it is passed on here.
    if (isGenerationCancelled(generation)) {
        run->cancel();
    }
    RunOutcome outcome;
    if (watch) {
        WatchedObserver watched(m_observer, *watch);
        outcome = run->run(watched, generation);
        // The outcome seen by the WatchedObserver, when there is one, replaces the returned one.
        if (watched.outcome()) {
            outcome = *watched.outcome();
        }
    } else {
        outcome = run->run(m_observer, generation);
    }
    {
        // Cleared so that a later cancel does not reach a run that has already ended.
        std::lock_guard lock(m_mutex);
        m_current.reset();
    }
    return outcome;
}

bool BenchmarkController::waitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    // The predicate covers spurious wake-ups and a count that was already zero before the call.
    return m_idleChanged.wait_for(lock, timeout, [this] { return m_activeWorkers == 0; });
}

} // namespace tarvik
