#pragma once

#include "bench/BenchmarkRun.h"

namespace tarvik {

// The memory run: memory_profiler read, then write, on the run queue; progress stages 25-75 and
// 75-100. Each figure is the largest number of its report; a report without a number fails the
// run. A completed run stores MEM_TOTAL_SCORE and MEM_TEST_COMPLETE.
class MemoryBenchmark final : public BenchmarkRun {
public:
    explicit MemoryBenchmark(RunEnvironment environment);

protected:
    RunOutcome execute(BenchmarkObserver& observer) override;
};

} // namespace tarvik
