/*
 * The base of the benchmark runs. run wraps the subclass's execute with the cancel check, the log
 * line and the single runFinished report, and the helpers let a subclass run a bundled tool and
 * store results while a cancel may come from another thread. One mutex guards the cancel flag, the
 * current queue operation, the child process id and the stored flag. cancel and
 * storeUnlessCancelled both decide under that mutex, so once the scores are stored a cancel does
 * nothing, and after a cancel nothing is stored.
 */
#include "bench/BenchmarkRun.h"

#include "bench/BenchmarkTexts.h"

#include "util/Bundle.h"
#include "util/CommandRunner.h"
#include "util/OperationQueue.h"

#include <QFileInfo>

namespace tarvik {

BenchmarkRun::BenchmarkRun(BenchmarkKind kind, RunEnvironment environment)
    : m_kind(kind)
    , m_environment(std::move(environment)) {}

BenchmarkRun::~BenchmarkRun() = default;

RunOutcome BenchmarkRun::run(BenchmarkObserver& observer, RunId id) {
    // A run cancelled before it starts skips execute but still reports, so runFinished comes once
    // either way. The id is set here, over anything execute put in.
    RunOutcome outcome = isCancelled() ? cancelledOutcome() : execute(observer);
    outcome.runId = id;
    if (outcome.status != RunStatus::completed) {
        observer.logged(outcome.reason);
    }
    observer.runFinished(outcome);
    return outcome;
}

// The queue operation is cancelled outside the lock. Only the operation pointer is taken under the
// lock.
void BenchmarkRun::cancel() {
    std::shared_ptr<BlockOperation> operation;
    {
        std::lock_guard lock(m_mutex);
        // Once the scores are stored the run is complete; there is nothing left to end.
        if (m_cancel.isCancelled() || m_stored) {
            return;
        }
        m_cancel.cancel();
        operation = m_operation;
        // Under the lock: the runner reports the end of a child here before reaping it, so the
        // id cannot belong to another process yet.
        terminateChildGroup(m_child);
    }
    if (operation) {
        operation->cancel();
    }
}

bool BenchmarkRun::isCancelled() const {
    std::lock_guard lock(m_mutex);
    return m_cancel.isCancelled();
}

QString BenchmarkRun::toolPath(const QString& toolName) const {
    return resourceToolPath(m_environment.bundlePath, toolName);
}

// A pid of 0 or below is recorded but ends nothing.
void BenchmarkRun::childChanged(pid_t pid) {
    std::lock_guard lock(m_mutex);
    m_child = pid;
    // A cancel that came between the start of the tool and this report still ends it.
    if (pid > 0 && m_cancel.isCancelled()) {
        terminateChildGroup(pid);
    }
}

std::optional<QString> BenchmarkRun::toolProblem(const QString& toolName) const {
    const QFileInfo tool(toolPath(toolName));
    // A missing file is reported before a file that exists but is not an executable regular file.
    if (!tool.exists()) {
        return QStringLiteral("the benchmark tool %1 is missing: %2").arg(toolName, tool.filePath());
    }
    if (!tool.isFile() || !tool.isExecutable()) {
        return QStringLiteral("the benchmark tool %1 is not an executable file: %2").arg(toolName, tool.filePath());
    }
    return std::nullopt;
}

// Runs the tool on the environment's queue and blocks until the operation finishes. It gives
// nullopt when the run was cancelled before queueing or by the time the tool ends, even when
// output came back. The body captures locals by reference; they stay valid because the operation
// is waited on before this function returns.
std::optional<QString> BenchmarkRun::runTool(const QString& toolName, const QStringList& arguments) {
    const QString path = toolPath(toolName);
    QString output;
    auto body = [this, &path, &arguments, &output](const BlockOperation& self) {
        // Checked again because the operation may begin only after a cancel.
        if (self.isCancelled() || isCancelled()) {
            return;
        }
        output = runCommand(path, arguments, QString(), [this](pid_t pid) { childChanged(pid); });
    };
    std::shared_ptr<BlockOperation> operation;
    {
        std::lock_guard lock(m_mutex);
        if (m_cancel.isCancelled()) {
            return std::nullopt;
        }
        // The operation is queued and published under the same lock as the cancel check, so a
        // cancel either sees it or the tool is never queued.
        operation = m_environment.queue->addOperation(body);
        m_operation = operation;
    }
    operation->waitUntilFinished();
    {
        std::lock_guard lock(m_mutex);
        m_operation.reset();
        if (m_cancel.isCancelled()) {
            return std::nullopt;
        }
    }
    return output;
}

// The store runs under the lock. m_stored is set before the store is called, so a later cancel
// does nothing even when the store gives false.
bool BenchmarkRun::storeUnlessCancelled(const std::function<bool()>& store) {
    std::lock_guard lock(m_mutex);
    if (m_cancel.isCancelled()) {
        return false;
    }
    m_stored = true;
    return store();
}

RunOutcome BenchmarkRun::cancelledOutcome() const {
    RunOutcome outcome;
    outcome.kind = m_kind;
    outcome.status = RunStatus::cancelled;
    outcome.reason = benchmarkTitle(m_kind) + QStringLiteral(" benchmark cancelled: nothing stored, uploaded or shown");
    return outcome;
}

RunOutcome BenchmarkRun::failedOutcome(const QString& why) const {
    RunOutcome outcome;
    outcome.kind = m_kind;
    outcome.status = RunStatus::failed;
    outcome.reason = benchmarkTitle(m_kind) + QStringLiteral(" benchmark failed: ") + why +
                     QStringLiteral("; nothing stored, uploaded or shown");
    return outcome;
}

} // namespace tarvik
