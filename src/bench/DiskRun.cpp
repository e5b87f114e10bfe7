#include "bench/DiskRun.h"

#include "bench/ScoreStore.h"
#include "bench/WorkFolder.h"
#include "platform/Services.h"

namespace tarvik {

DiskRun::DiskRun(RunEnvironment environment, DiskBenchmarkPlan plan)
    : BenchmarkRun(BenchmarkKind::disk, std::move(environment))
    , m_plan(plan) {}

void DiskRun::cancelRequested() {
    std::lock_guard lock(m_mutex);
    if (m_benchmark != nullptr) {
        m_benchmark->cancel();
    }
}

RunOutcome DiskRun::execute(BenchmarkObserver& observer) {
    observer.runStarted(BenchmarkKind::disk);
    const RunEnvironment& env = environment();
    if (env.defaults == nullptr) {
        return failedOutcome(QStringLiteral("no score store"));
    }
    // Created here rather than by the phases: this refuses a home that is not an absolute folder
    // and anything but a folder (a link included) at the work folder's name. The claim keeps a
    // start in another process from taking the folder for a leftover while this run writes there.
    const WorkFolder folder(env.homePath);
    QString error;
    std::optional<WorkFolder::Claim> claim = folder.claim(&error);
    if (!claim) {
        return failedOutcome(QStringLiteral("no work folder: ") + error);
    }

    // The run overwrites the table as the page holds it: the stored texts of the last run.
    const ScoreStore store(*env.defaults);
    DiskTable table;
    if (store.hddTestComplete()) {
        table.write = store.hddWriteInfo();
        table.read = store.hddReadInfo();
    }
    const std::shared_ptr<FileSystemInfoSource> fileSystem =
        env.fileSystemInfo ? env.fileSystemInfo : platformFileSystemInfo();
    DiskBenchmark benchmark(folder.path(), m_plan, *fileSystem);
    {
        std::lock_guard lock(m_mutex);
        m_benchmark = &benchmark;
    }
    // A cancel that came before the pointer was set did not reach the benchmark.
    if (isCancelled()) {
        benchmark.cancel();
    }
    const DiskBenchmark::Outcome outcome =
        benchmark.run(table, {[&observer](const DiskTable& now) { observer.diskTableUpdated(now); },
                              [&observer](const QString& line) { observer.logged(line); }});
    {
        std::lock_guard lock(m_mutex);
        m_benchmark = nullptr;
    }
    const RunOutcome result = finish(outcome);
    claim.reset();
    removeWorkFolder(observer);
    return result;
}

RunOutcome DiskRun::finish(const DiskBenchmark::Outcome& outcome) {
    if (outcome.status == DiskBenchmark::Status::cancelled || isCancelled()) {
        return cancelledOutcome();
    }
    if (outcome.status != DiskBenchmark::Status::completed || !outcome.scores) {
        return failedOutcome(outcome.reason);
    }
    const DiskScores& scores = *outcome.scores;
    DiskResult result;
    result.totalScore = scores.total;
    result.readScore = scores.read;
    result.writeScore = scores.write;
    result.readNormalScore = scores.readSequential;
    result.read4kScore = scores.read4k;
    result.read4k64Score = scores.read4k64;
    result.writeNormalScore = scores.writeSequential;
    result.write4kScore = scores.write4k;
    result.write4k64Score = scores.write4k64;
    result.writeInfo = outcome.table.write;
    result.readInfo = outcome.table.read;

    ScoreStore store(*environment().defaults);
    if (!storeUnlessCancelled([&] { return store.storeDiskResult(result); })) {
        return isCancelled() ? cancelledOutcome() : failedOutcome(QStringLiteral("the scores could not be saved"));
    }
    RunOutcome completed;
    completed.kind = BenchmarkKind::disk;
    completed.status = RunStatus::completed;
    completed.disk = result;
    return completed;
}

void DiskRun::removeWorkFolder(BenchmarkObserver& observer) const {
    QString error;
    if (!WorkFolder(environment().homePath).remove(&error)) {
        observer.logged(QStringLiteral("work folder not removed: ") + error);
    }
}

} // namespace tarvik
