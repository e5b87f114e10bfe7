#pragma once

#include "bench/BenchmarkObserver.h"
#include "bench/BenchmarkTypes.h"
#include "bench/CancelToken.h"

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tarvik {

class BlockOperation;
class FileSystemInfoSource;
class OperationQueue;
class RunWatcher;
class UserDefaults;

// What a run works with.
struct RunEnvironment {
    // The application bundle whose Contents/Resources hold 7z and memory_profiler.
    QString bundlePath;
    // The store the scores go to. Not owned.
    UserDefaults* defaults = nullptr;
    // The queue the run's steps execute on, one after another (the page's benchmark queue).
    // Not owned.
    OperationQueue* queue = nullptr;
    // The home folder that holds the work folder.
    QString homePath;
    // The free-space figures the disk run checks before it writes (the disk run fails without).
    std::shared_ptr<FileSystemInfoSource> fileSystemInfo;
    // Records the conditions, grade and history of each run; none when not given.
    std::shared_ptr<RunWatcher> watcher;
};

// One benchmark run: a core object that executes on a background thread, reports its progress
// stages and outcome to a BenchmarkObserver, and can be cancelled from any thread. It holds no
// widget and waits for nothing on the main thread. A run is used once.
class BenchmarkRun {
public:
    BenchmarkRun(BenchmarkKind kind, RunEnvironment environment);
    virtual ~BenchmarkRun();
    BenchmarkRun(const BenchmarkRun&) = delete;
    BenchmarkRun& operator=(const BenchmarkRun&) = delete;

    BenchmarkKind kind() const { return m_kind; }

    // Runs the benchmark on the calling thread, which must not be the main thread, and returns
    // its outcome (carrying `id`) after reporting it with observer.runFinished. A run cancelled
    // before it begins runs nothing.
    RunOutcome run(BenchmarkObserver& observer, RunId id = 0);

    // Thread-safe. Ends the child processes this run started (and only those), cancels its queued
    // step; the run then ends as cancelled, storing nothing.
    void cancel();
    bool isCancelled() const;

protected:
    // The benchmark itself; called once by run().
    virtual RunOutcome execute(BenchmarkObserver& observer) = 0;

    const RunEnvironment& environment() const { return m_environment; }
    // The run's cancel flag, for work that checks it between its own steps.
    const CancelToken& cancelToken() const { return m_cancel; }
    QString toolPath(const QString& toolName) const;
    // Why the resource tool cannot run ("the benchmark tool 7z is missing: <path>", or not
    // executable), or nothing when it can.
    std::optional<QString> toolProblem(const QString& toolName) const;

    // Runs a resource tool as one operation on the environment's queue and waits for it. Gives
    // the tool's standard output, or nothing when the run was cancelled before or while it ran.
    std::optional<QString> runTool(const QString& toolName, const QStringList& arguments);

    // Stores the run's results with `store` unless the run was cancelled, atomically with respect
    // to cancel(): a run either stores and completes, or is cancelled and stores nothing. Gives
    // false when cancelled or when `store` failed.
    bool storeUnlessCancelled(const std::function<bool()>& store);

    // Outcomes with the log line that says why.
    RunOutcome cancelledOutcome() const;
    RunOutcome failedOutcome(const QString& why) const;

private:
    void childChanged(pid_t pid);

    const BenchmarkKind m_kind;
    const RunEnvironment m_environment;
    mutable std::mutex m_mutex;
    // Set only under m_mutex (so that cancelling and storing exclude each other), read anywhere.
    CancelToken m_cancel;
    bool m_stored = false;
    pid_t m_child = -1;
    std::shared_ptr<BlockOperation> m_operation;
};

} // namespace tarvik
