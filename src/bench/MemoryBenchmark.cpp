/*
 * Runs memory_profiler twice, read and then write, each under its own progress stage, and takes
 * one figure from each report. It turns the pair into a score, stores it, and returns a completed
 * outcome carrying both figures and the stored memory details.
 */
#include "bench/MemoryBenchmark.h"

#include "bench/BenchmarkReports.h"
#include "bench/ScoreStore.h"

namespace tarvik {

namespace {

const QString kTool = QStringLiteral("memory_profiler");

} // namespace

MemoryBenchmark::MemoryBenchmark(RunEnvironment environment)
    : BenchmarkRun(BenchmarkKind::memory, std::move(environment)) {}

RunOutcome MemoryBenchmark::execute(BenchmarkObserver& observer) {
    observer.logged(QStringLiteral("开始内存跑分"));
    observer.runStarted(BenchmarkKind::memory);

    // When toolProblem reports a problem, the run fails before any stage starts.
    if (const auto problem = toolProblem(kTool)) {
        return failedOutcome(*problem);
    }

    double figures[2] = {0, 0};
    const QString modes[2] = {QStringLiteral("read"), QStringLiteral("write")};
    const ProgressStage stages[2] = {{BenchmarkKind::memory, 25, 75}, {BenchmarkKind::memory, 75, 100}};
    for (int i = 0; i < 2; ++i) {
        observer.stageStarted(stages[i]);
        const std::optional<QString> output = runTool(kTool, {modes[i]});
        // No output from runTool is taken as cancellation, not as failure.
        if (!output) {
            return cancelledOutcome();
        }
        observer.logged(*output);
        const std::optional<double> figure = memoryFigure(*output);
        if (!figure) {
            return failedOutcome(QStringLiteral("'memory_profiler ") + modes[i] + QStringLiteral("' gave no figure"));
        }
        figures[i] = *figure;
    }

    // The read figure goes first and the write figure second; nothing means the pair gives no
    // usable score.
    const std::optional<qint64> score = memoryScore(figures[0], figures[1]);
    if (!score) {
        return failedOutcome(QStringLiteral("the figures give no usable score"));
    }
    ScoreStore store(*environment().defaults);
    if (!storeUnlessCancelled([&] { return store.storeMemoryScore(*score); })) {
        return isCancelled() ? cancelledOutcome() : failedOutcome(QStringLiteral("the score could not be saved"));
    }
    RunOutcome outcome;
    outcome.kind = BenchmarkKind::memory;
    outcome.status = RunStatus::completed;
    // The CPU name and memory details come from the store, not from this run.
    outcome.memory = MemoryResult{figures[0],      figures[1],         *score,          store.cpuName(),
                                  store.memSize(), store.memChannel(), store.memSpeed()};
    return outcome;
}

} // namespace tarvik
