#pragma once

#include "bench/BenchmarkRun.h"

#include <QStringList>

#include <array>

namespace tarvik {

// One 7z phase of the CPU run.
struct CpuPhase {
    QStringList arguments;
    bool averagesLine = false; // the averages line gives two ratings, the total line one
};

// Phase 1: single-threaded AES, 2: multi-threaded AES, 3: single-threaded LZMA, 4: LZMA -mx=9.
const std::array<CpuPhase, 4>& cpuPhases();

// The CPU run: the four 7z phases one after another on the run queue, each waited for; progress
// stages 0-25, 25-50, 50-75, 75-100. The phase results start from zero in every run, and a phase
// whose report gives no rating fails the run. A completed run stores CPU_TOTAL_SCORE,
// CPU_SIGNLE_SCORE and CPU_TEST_COMPLETE.
class CpuBenchmark final : public BenchmarkRun {
public:
    explicit CpuBenchmark(RunEnvironment environment);

protected:
    RunOutcome execute(BenchmarkObserver& observer) override;
};

} // namespace tarvik
