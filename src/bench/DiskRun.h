#pragma once

#include "bench/BenchmarkRun.h"
#include "bench/DiskBenchmark.h"

namespace tarvik {

// The disk run of the benchmark page: DiskBenchmark's eight phases in <home>/.TRVK/, started from
// the stored table texts, each finished phase reported with diskTableUpdated. A completed run
// stores the twelve HDD_ keys and carries the three integer scores and the table; a run that
// was cancelled, or whose I/O failed, stores nothing. The run owns its work folder: it claims it
// before writing and removes it at the end of every run that got to use it, however the run ended
// (never through a symbolic link): the files are not needed once the figures are known. The
// application and the CLI run the standard plan; tests pass a smaller one.
class DiskRun final : public BenchmarkRun {
public:
    explicit DiskRun(RunEnvironment environment, DiskBenchmarkPlan plan = DiskBenchmarkPlan::standard());

protected:
    RunOutcome execute(BenchmarkObserver& observer) override;

private:
    RunOutcome finish(const RunOutcome& measured);
    void removeWorkFolder(BenchmarkObserver& observer) const;

    const DiskBenchmarkPlan m_plan;
};

} // namespace tarvik
