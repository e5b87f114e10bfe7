/*
 * Runs the CPU benchmark as four 7z benchmark invocations, executed one after another through the
 * base run's tool runner. Each output is parsed for a rating, and the ratings become multi- and
 * single-core scores, which are stored only if the run was not cancelled. cpuPhases gives each
 * phase's arguments and says whether its rating comes from the averages line or the total line.
 * execute's index tests pick which CpuPhaseResults fields a phase fills, so the table's order and
 * those tests must agree.
 */
#include "bench/CpuBenchmark.h"

#include "bench/BenchmarkReports.h"
#include "bench/ScoreStore.h"

namespace tarvik {

namespace {

const QString kTool = QStringLiteral("7z");
// Each phase gets 25 points of progress, so the four stages cover 0–100; index 2 runs from 50 to
// 75.
constexpr int kStageWidth = 25;

} // namespace

// Entries 0 and 1 are read from the total line, entries 2 and 3 from the averages line.
const std::array<CpuPhase, 4>& cpuPhases() {
    static const std::array<CpuPhase, 4> phases{{
        {{QStringLiteral("b"), QStringLiteral("-mx=9"), QStringLiteral("-mm=AES256CBC:1"), QStringLiteral("-mmt1")},
         false},
        {{QStringLiteral("b"), QStringLiteral("-mx=9"), QStringLiteral("-mm=AES256CBC:1")}, false},
        {{QStringLiteral("b"), QStringLiteral("-mmt1")}, true},
        {{QStringLiteral("b"), QStringLiteral("-mx=9")}, true},
    }};
    return phases;
}

CpuBenchmark::CpuBenchmark(RunEnvironment environment)
    : BenchmarkRun(BenchmarkKind::cpu, std::move(environment)) {}

RunOutcome CpuBenchmark::execute(BenchmarkObserver& observer) {
    observer.logged(QStringLiteral("开始CPU跑分"));
    observer.runStarted(BenchmarkKind::cpu);

    // The tool is checked before any stage starts, so a missing or non-executable 7z fails the run
    // at once with its reason.
    if (const auto problem = toolProblem(kTool)) {
        return failedOutcome(*problem);
    }

    CpuPhaseResults results;
    const auto& phases = cpuPhases();
    for (size_t index = 0; index < phases.size(); ++index) {
        const CpuPhase& phase = phases[index];
        const int start = static_cast<int>(index) * kStageWidth;
        observer.stageStarted({BenchmarkKind::cpu, start, start + kStageWidth});
        const std::optional<QString> output = runTool(kTool, phase.arguments);
        // runTool gives nothing only when the run was cancelled, so this ends as cancelled, not
        // failed.
        if (!output) {
            return cancelledOutcome();
        }
        observer.logged(*output);
        QStringList trace;
        bool rated = false;
        if (phase.averagesLine) {
            if (const auto ratings = averagesLineRatings(*output, &trace)) {
                // Index 2 sends the two halves to the single-threaded fields; the only other
                // averages-line phase, index 3, fills the multi-threaded ones.
                rated = true;
                (index == 2 ? results.single7zUnzipScore : results.muti7zZipOK) = ratings->first;
                (index == 2 ? results.single7zZipScore : results.muti7zUnZipOK) = ratings->second;
            }
        } else if (const auto rating = totalLineRating(*output, &trace)) {
            rated = true;
            (index == 0 ? results.single7zAesScore : results.muti7zAesScore) = *rating;
        }
        for (const QString& line : trace) {
            observer.logged(line);
        }
        // The trace lines are logged first, so the log shows why parsing found no rating.
        if (!rated) {
            return failedOutcome(QStringLiteral("'7z ") + phase.arguments.join(u' ') +
                                 QStringLiteral("' gave no rating"));
        }
    }
    observer.logged(QStringLiteral("CPU跑分结束"));

    const CpuScores scores = cpuScores(results);
    ScoreStore store(*environment().defaults);
    // Storing is atomic with cancel(); a false result is told apart afterwards by asking the
    // cancel flag.
    if (!storeUnlessCancelled([&] { return store.storeCpuScores(scores.multiCore, scores.singleCore); })) {
        return isCancelled() ? cancelledOutcome() : failedOutcome(QStringLiteral("the scores could not be saved"));
    }
    RunOutcome outcome;
    outcome.kind = BenchmarkKind::cpu;
    outcome.status = RunStatus::completed;
    outcome.cpu = CpuResult{scores.multiCore, scores.singleCore, results, store.cpuName()};
    return outcome;
}

} // namespace tarvik
