#include "cli/BenchCommand.h"

#include "api/ReplyWait.h"
#include "bench/BenchmarkController.h"
#include "bench/BenchmarkTexts.h"
#include "bench/DiskRun.h"
#include "bench/RunWatcher.h"
#include "bench/ScoreUpload.h"
#include "cli/BenchOutput.h"
#include "cli/Interrupt.h"
#include "cli/Options.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <mutex>
#include <optional>

namespace tarvik::cli {

namespace {

constexpr int kBarWidth = 30;
constexpr auto kPollInterval = std::chrono::milliseconds(100);

// Where the bar stands: which run (numbered from 1), its kind, value and step.
struct Progress {
    int run = 0;
    BenchmarkKind kind = BenchmarkKind::cpu;
    int value = 0;
    int step = 0;
    int steps = 0;
    bool operator==(const Progress&) const = default;
};

// Keeps what the runs report; the command's own thread reads it to draw the bar.
class Collector final : public BenchmarkObserver {
public:
    void runStarted(BenchmarkKind kind) override {
        std::lock_guard lock(m_mutex);
        ++m_run;
        m_kind = kind;
        m_stage.reset();
        m_step = 0;
    }
    void stageStarted(const ProgressStage& stage) override {
        std::lock_guard lock(m_mutex);
        m_stage = stage;
        m_stageStarted = std::chrono::steady_clock::now();
        ++m_step;
    }
    // The disk run moves no bar of its own; the CLI shows its phases.
    void diskTableUpdated(const DiskTable&) override {
        std::lock_guard lock(m_mutex);
        ++m_step;
    }
    void runFinished(const RunOutcome& outcome) override {
        std::lock_guard lock(m_mutex);
        m_outcomes.push_back(outcome);
    }
    void allTestFinished(RunId, RunStatus status, const QString& reason) override {
        std::lock_guard lock(m_mutex);
        m_allStatus = status;
        m_allReason = reason;
    }

    // CPU and memory: the stage's start plus one per second, up to its cap; disk: by phases.
    Progress progress() const {
        std::lock_guard lock(m_mutex);
        Progress progress{m_run, m_kind, 0, m_step, benchmarkStepCount(m_kind)};
        if (m_kind == BenchmarkKind::disk) {
            progress.value = m_step * 100 / kDiskRunSteps;
        } else if (m_stage) {
            const auto seconds =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_stageStarted)
                    .count();
            progress.value = static_cast<int>(std::min<qint64>(m_stage->cap, m_stage->start + seconds));
        }
        return progress;
    }
    std::vector<RunOutcome> outcomes() const {
        std::lock_guard lock(m_mutex);
        return m_outcomes;
    }
    std::optional<RunStatus> allStatus(QString* reason) const {
        std::lock_guard lock(m_mutex);
        *reason = m_allReason;
        return m_allStatus;
    }

private:
    mutable std::mutex m_mutex;
    int m_run = 0;
    BenchmarkKind m_kind = BenchmarkKind::cpu;
    std::optional<ProgressStage> m_stage;
    std::chrono::steady_clock::time_point m_stageStarted;
    int m_step = 0;
    std::vector<RunOutcome> m_outcomes;
    std::optional<RunStatus> m_allStatus;
    QString m_allReason;
};

// One bar line per run on the error stream; a run that completed ends its line at 100%.
class ProgressLine final {
public:
    explicit ProgressLine(QTextStream& err)
        : m_err(err) {}

    void show(const Progress& progress, const Collector& collector) {
        if (progress.run == 0 || progress == m_shown) {
            return;
        }
        if (m_shown.run != 0 && progress.run != m_shown.run) {
            close(collector);
        }
        draw(progress);
    }
    void close(const Collector& collector) {
        if (m_shown.run == 0) {
            return;
        }
        const std::vector<RunOutcome> outcomes = collector.outcomes();
        const size_t index = static_cast<size_t>(m_shown.run - 1);
        if (index < outcomes.size() && outcomes[index].status == RunStatus::completed) {
            draw({m_shown.run, m_shown.kind, 100, m_shown.steps, m_shown.steps});
        }
        m_err << '\n';
        m_err.flush();
        m_shown = Progress{};
    }

private:
    void draw(const Progress& progress) {
        const int filled = progress.value * kBarWidth / 100;
        m_err << '\r' << benchmarkTitle(progress.kind) << " [" << QString(filled, u'#')
              << QString(kBarWidth - filled, u'-') << "] " << QString::number(progress.value).rightJustified(3) << "% ("
              << progress.step << '/' << progress.steps << ')';
        m_err.flush();
        m_shown = progress;
    }

    QTextStream& m_err;
    Progress m_shown;
};

QString uploadName(BenchmarkKind kind) {
    return kind == BenchmarkKind::disk ? QStringLiteral("all-test") : benchmarkTitle(kind);
}

// Sends a completed run's score upload and waits for the answer in a local event loop (the CLI's
// thread is the main thread, on which the answer is delivered). A server that cannot be reached
// is reported; the stored scores stay as they are.
void uploadAndWait(const RunOutcome& outcome, const UserDefaults& defaults, QTextStream& err) {
    if (outcome.status != RunStatus::completed) {
        return;
    }
    const QString label = QStringLiteral("score upload (") + uploadName(outcome.kind) + QStringLiteral("): ");
    if (QCoreApplication::instance() == nullptr) {
        err << label << "not sent, no event loop\n";
        return;
    }
    bool sent = false;
    const MDRequest::Reply reply = waitForReply([&](MDRequest::ReplyHandler handler) {
        sent = sendScoreUpload(outcome, defaults, handler);
        if (!sent) {
            handler(MDRequest::Reply{});
        }
    });
    if (!sent) {
        err << label << "nothing to send\n";
        return;
    }
    err << label << describeReply(reply) << '\n';
    err.flush();
}

// Median, spread ((max - min) / median) and first-to-last change of the repeated runs' headline
// scores: a burst that a hot or power-limited machine cannot sustain shows as a falling change.
struct RepeatSummary {
    std::vector<double> scores;
    double median = 0;
    double spreadPercent = 0;
    double firstToLastPercent = 0;
};

double headline(const RunOutcome& outcome) {
    if (outcome.cpu) {
        return outcome.cpu->multiCoreScore;
    }
    if (outcome.memory) {
        return double(outcome.memory->score);
    }
    return outcome.disk ? double(outcome.disk->totalScore) : 0.0;
}

std::optional<RepeatSummary> summarise(const std::vector<RunOutcome>& outcomes) {
    RepeatSummary summary;
    for (const RunOutcome& outcome : outcomes) {
        if (outcome.status == RunStatus::completed) {
            summary.scores.push_back(headline(outcome));
        }
    }
    if (summary.scores.empty()) {
        return std::nullopt;
    }
    std::vector<double> sorted = summary.scores;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    summary.median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
    if (summary.median > 0) {
        summary.spreadPercent = (sorted.back() - sorted.front()) / summary.median * 100.0;
    }
    if (summary.scores.front() > 0) {
        summary.firstToLastPercent = (summary.scores.back() / summary.scores.front() - 1.0) * 100.0;
    }
    return summary;
}

int exitStatus(RunStatus status) {
    switch (status) {
    case RunStatus::completed:
        return 0;
    case RunStatus::cancelled:
        return 130;
    case RunStatus::failed:
        break;
    }
    return 1;
}

} // namespace

BenchCommand::BenchCommand(DiskBenchmarkPlan diskPlan, QString homePath)
    : m_diskPlan(diskPlan)
    , m_homePath(std::move(homePath)) {}

QString BenchCommand::summary() const {
    return QStringLiteral("run the processor, memory or disk benchmark, or all three, and store the scores");
}

QString BenchCommand::usage() const {
    return QStringLiteral("Usage: tarvik-cli bench cpu|memory|disk|all [--json] [--no-upload] [--strict] [--repeat N]\n"
                          "  cpu      the four 7z phases (about ten minutes)\n"
                          "  memory   memory_profiler read and write\n"
                          "  disk     the eight disk phases in ~/.TRVK/ (needs about 3.2 GB free; minutes)\n"
                          "  all      CPU, then memory, then disk\n"
                          "  Stores the scores as the benchmark page does, sends each completed run's\n"
                          "  score upload and prints the scores; the progress bar and the server's\n"
                          "  answers go to the error stream. --json prints one JSON object (for disk\n"
                          "  and all with the disk table). --no-upload sends nothing to the scoring\n"
                          "  server. Ctrl-C cancels the running benchmark, which then stores nothing.\n"
                          "  Each run first measures the conditions for 3 s (other processes' load, power,\n"
                          "  clocks, swap); the result is graded valid, degraded or invalid with its\n"
                          "  reasons, compared with the previous valid run and kept in the run history\n"
                          "  (tarvik-cli history). --strict refuses to start when the conditions are poor.\n"
                          "  --repeat N runs one benchmark N times back to back and prints the median,\n"
                          "  the spread and the first-to-last change.");
}

int BenchCommand::execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) {
    static const QStringList targets = {QStringLiteral("cpu"), QStringLiteral("memory"), QStringLiteral("disk"),
                                        QStringLiteral("all")};
    if (arguments.isEmpty() || !targets.contains(arguments.first())) {
        err << usage() << '\n';
        return 2;
    }
    QStringList rest = arguments.mid(1);
    int repeat = 1;
    const qsizetype repeatAt = rest.indexOf(QStringLiteral("--repeat"));
    if (repeatAt >= 0) {
        bool ok = false;
        repeat = rest.value(repeatAt + 1).toInt(&ok);
        if (!ok || repeat < 1 || repeat > 100) {
            err << "tarvik-cli bench: --repeat needs a count from 1 to 100\n";
            return 2;
        }
        rest.remove(repeatAt, 2);
    }
    const auto flags = acceptFlags(name(), rest, {"--json", "--no-upload", "--strict"}, err);
    if (!flags) {
        return 2;
    }
    const bool json = flags->contains(QStringLiteral("--json"));
    const bool upload = !flags->contains(QStringLiteral("--no-upload"));
    const bool strict = flags->contains(QStringLiteral("--strict"));
    const bool all = arguments.first() == QStringLiteral("all");
    const BenchmarkKind kind = arguments.first() == QStringLiteral("cpu")      ? BenchmarkKind::cpu
                               : arguments.first() == QStringLiteral("memory") ? BenchmarkKind::memory
                                                                               : BenchmarkKind::disk;
    if (all && repeatAt >= 0) {
        err << "tarvik-cli bench: --repeat runs one benchmark, not all\n";
        return 2;
    }
    if (services.defaults == nullptr) {
        err << "tarvik-cli bench: no score store\n";
        return 1;
    }
    if (services.bundlePath.isEmpty() && (all || kind != BenchmarkKind::disk)) {
        err << "tarvik-cli bench: the benchmark tools are missing (neither a Tarvik.app beside this program nor "
               "../libexec/tarvik)\n";
        return 1;
    }
    if (strict && !services.runWatcher) {
        err << "tarvik-cli bench: --strict needs the run conditions, which this build does not record\n";
        return 1;
    }

    Collector collector;
    RunEnvironment environment;
    environment.bundlePath = services.bundlePath;
    environment.defaults = services.defaults;
    environment.homePath = m_homePath.isEmpty() ? QDir::homePath() : m_homePath;
    environment.fileSystemInfo = services.fileSystemInfo;
    if (services.runWatcher) {
        environment.watcher = services.runWatcher(strict);
    }
    {
        InterruptGuard guard;
        ProgressLine line(err);
        BenchmarkController controller(environment, collector);
        const DiskBenchmarkPlan plan = m_diskPlan;
        controller.setRunFactory(BenchmarkKind::disk,
                                 [plan](const RunEnvironment& env) { return std::make_unique<DiskRun>(env, plan); });
        bool interrupted = false;
        for (int round = 0; round < repeat && !interrupted; ++round) {
            if (all) {
                controller.startAll();
            } else {
                controller.start(kind);
            }
            while (!controller.waitUntilIdle(kPollInterval)) {
                if (guard.takeInterrupt()) {
                    interrupted = true;
                    controller.cancel(all ? TRVKCancelType::all : BenchmarkController::cancelTypeFor(kind));
                }
                line.show(collector.progress(), collector);
            }
            line.show(collector.progress(), collector);
            line.close(collector);
            const std::vector<RunOutcome> sofar = collector.outcomes();
            if (!sofar.empty() && sofar.back().status != RunStatus::completed) {
                break; // a failed, refused or cancelled round ends the series
            }
        }
    }

    const std::vector<RunOutcome> outcomes = collector.outcomes();
    if (outcomes.empty()) {
        err << "tarvik-cli bench: the run ended without an outcome\n";
        return 1;
    }
    for (const RunOutcome& outcome : outcomes) {
        if (outcome.status != RunStatus::completed) {
            err << outcome.reason << '\n';
        } else if (upload) {
            uploadAndWait(outcome, *services.defaults, err);
        }
    }

    RunStatus status = outcomes.back().status;
    QString reason = outcomes.back().reason;
    if (all) {
        status = collector.allStatus(&reason).value_or(RunStatus::failed);
    }
    const std::optional<RepeatSummary> summary = repeatAt >= 0 ? summarise(outcomes) : std::nullopt;
    if (json) {
        QJsonObject object = all ? allTestJson(status, reason, outcomes) : benchJson(outcomes.back());
        if (repeatAt >= 0) {
            QJsonArray runs;
            for (const RunOutcome& outcome : outcomes) {
                runs.append(benchJson(outcome));
            }
            QJsonObject repeated{{QStringLiteral("requested"), repeat},
                                 {QStringLiteral("completed"), summary ? int(summary->scores.size()) : 0},
                                 {QStringLiteral("runs"), runs}};
            if (summary) {
                repeated.insert(QStringLiteral("median"), summary->median);
                repeated.insert(QStringLiteral("spreadPercent"), summary->spreadPercent);
                repeated.insert(QStringLiteral("firstToLastPercent"), summary->firstToLastPercent);
            }
            object.insert(QStringLiteral("repeat"), repeated);
        }
        out << jsonText(object, QJsonDocument::Compact) << '\n';
    } else {
        for (const RunOutcome& outcome : outcomes) {
            printBenchText(outcome, out);
        }
        if (summary) {
            out << QString::asprintf("repeat %d of %d: median %.0f, spread %.1f %%, first to last %+.1f %%\n",
                                     int(summary->scores.size()), repeat, summary->median, summary->spreadPercent,
                                     summary->firstToLastPercent);
        }
    }
    return exitStatus(status);
}

} // namespace tarvik::cli
