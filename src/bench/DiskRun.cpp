#include "bench/DiskRun.h"

#include "bench/ScoreStore.h"
#include "bench/WorkFolder.h"

namespace tarvik {

DiskRun::DiskRun(RunEnvironment environment, DiskBenchmarkPlan plan)
    : BenchmarkRun(BenchmarkKind::disk, std::move(environment))
    , m_plan(plan) {}

RunOutcome DiskRun::execute(BenchmarkObserver& observer) {
    observer.runStarted(BenchmarkKind::disk);
    const RunEnvironment& env = environment();
    if (env.defaults == nullptr) {
        return failedOutcome(QStringLiteral("no score store"));
    }
    if (!env.fileSystemInfo) {
        return failedOutcome(QStringLiteral("no file-system figures"));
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
    DiskBenchmark benchmark(folder.path(), m_plan, *env.fileSystemInfo, cancelToken());
    const RunOutcome result = finish(benchmark.run(table, observer));
    claim.reset();
    removeWorkFolder(observer);
    return result;
}

RunOutcome DiskRun::finish(const RunOutcome& measured) {
    if (measured.status == RunStatus::cancelled || isCancelled()) {
        return cancelledOutcome();
    }
    if (measured.status != RunStatus::completed || !measured.disk) {
        return failedOutcome(measured.reason);
    }
    ScoreStore store(*environment().defaults);
    if (!storeUnlessCancelled([&] { return store.storeDiskResult(*measured.disk); })) {
        return isCancelled() ? cancelledOutcome() : failedOutcome(QStringLiteral("the scores could not be saved"));
    }
    return measured;
}

void DiskRun::removeWorkFolder(BenchmarkObserver& observer) const {
    QString error;
    if (!WorkFolder(environment().homePath).remove(&error)) {
        observer.logged(QStringLiteral("work folder not removed: ") + error);
    }
}

} // namespace tarvik
