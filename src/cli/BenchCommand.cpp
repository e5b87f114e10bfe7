/*
 * Runs the bench command: it checks the target and options, then drives a BenchmarkController on
 * the calling thread, waiting up to 100 ms at a time until the controller is idle. A Collector
 * receives the runs' reports under a mutex, and on each wait the command reads the Collector to
 * redraw a progress line on the error stream and to pass a Ctrl-C on as a cancel. After the runs,
 * each completed outcome is uploaded and its reply awaited in turn, then the results go to the
 * output stream as JSON or text, with a median and spread summary for --repeat. The exit code
 * comes from the last run's status, or from the all-test status for "all".
 */
#include "cli/BenchCommand.h"

#include "api/ReplyWait.h"
#include "bench/BenchmarkController.h"
#include "bench/BenchmarkTexts.h"
#include "bench/DiskRun.h"
#include "bench/RunWatcher.h"
#include "bench/ScoreUpload.h"
#include "cli/BenchOutput.h"
#include "util/Interrupt.h"
#include "cli/Options.h"

#include <QCommandLineParser>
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

// The bar is 30 characters wide. Each wait for the controller lasts at most 100 ms, so the bar is
// redrawn and Ctrl-C is checked at about that rate.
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
    // The counter starts at 0, so the first run is numbered 1, and ProgressLine::close finds a
    // run's outcome at position run - 1.
    void runStarted(BenchmarkKind kind) override {
        std::lock_guard lock(m_mutex);
        ++m_run;
        m_kind = kind;
        m_stage.reset();
        m_step = 0;
    }
    // The start time feeds the once-a-second estimate in progress(), and each stage counts as one
    // step.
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
    // Outcomes are kept in the order the runs finish, which close() matches against run numbers.
    void runFinished(const RunOutcome& outcome) override {
        std::lock_guard lock(m_mutex);
        m_outcomes.push_back(outcome);
    }
    // Only an all-test series reports here; for single runs, allStatus stays empty.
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
    // The reason is written even when no status has arrived, so the pointer must not be null.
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

// The benchmark's name in the bar and the upload's messages.
QString runTitle(BenchmarkKind kind) {
    switch (kind) {
    case BenchmarkKind::cpu:
        return QCoreApplication::translate("Cli", "处理器");
    case BenchmarkKind::memory:
        return QCoreApplication::translate("Cli", "内存");
    case BenchmarkKind::disk:
        break;
    }
    // The disk case breaks out to this return, which also covers any value outside the three
    // kinds.
    return QCoreApplication::translate("Cli", "硬盘");
}

// One bar line per run on the error stream; a run that completed ends its line at 100%.
class ProgressLine final {
public:
    explicit ProgressLine(QTextStream& err)
        : m_err(err) {}

    // Nothing is drawn before the first run or when nothing has changed. A new run number first
    // closes the previous run's line, so each run gets its own line.
    void show(const Progress& progress, const Collector& collector) {
        if (progress.run == 0 || progress == m_shown) {
            return;
        }
        if (m_shown.run != 0 && progress.run != m_shown.run) {
            close(collector);
        }
        draw(progress);
    }
    // A run that completed is drawn once more at 100% with all its steps done; any other run keeps
    // its last bar. Resetting m_shown makes a second call do nothing.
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
        // For example, 37% fills 37 * 30 / 100 = 11 characters with '#' and leaves 19 as '-'. The
        // leading '\r' makes each draw overwrite the same line.
        const int filled = progress.value * kBarWidth / 100;
        m_err << '\r' << runTitle(progress.kind) << " [" << QString(filled, u'#') << QString(kBarWidth - filled, u'-')
              << "] " << QString::number(progress.value).rightJustified(3) << "% (" << progress.step << '/'
              << progress.steps << ')';
        m_err.flush();
        m_shown = progress;
    }

    QTextStream& m_err;
    Progress m_shown;
};

QString uploadName(BenchmarkKind kind) {
    // A disk outcome is labelled "all-test", and the other kinds use the benchmark's name.
    return kind == BenchmarkKind::disk ? QStringLiteral("all-test") : runTitle(kind);
}

// Sends a completed run's score upload and waits for the answer in a local event loop (the CLI's
// thread is the main thread, on which the answer is delivered). A server that cannot be reached
// is reported; the stored scores stay as they are.
void uploadAndWait(const RunOutcome& outcome, const UserDefaults& defaults, QTextStream& err) {
    if (outcome.status != RunStatus::completed) {
        return;
    }
    const QString upload = uploadName(outcome.kind);
    // Without an application instance there is no event loop to deliver the answer, so the wait
    // would never end.
    if (QCoreApplication::instance() == nullptr) {
        err << QCoreApplication::translate("Cli", "成绩上传（%1）：未发送，没有事件循环").arg(upload) << '\n';
        return;
    }
    bool sent = false;
    const MDRequest::Reply reply = waitForReply([&](MDRequest::ReplyHandler handler) {
        sent = sendScoreUpload(outcome, defaults, handler);
        if (!sent) {
            // When nothing was sent, the handler is called at once with an empty reply, so
            // waitForReply returns instead of waiting forever.
            handler(MDRequest::Reply{});
        }
    });
    if (!sent) {
        err << QCoreApplication::translate("Cli", "成绩上传（%1）：没有可发送的内容").arg(upload) << '\n';
        return;
    }
    err << QCoreApplication::translate("Cli", "成绩上传（%1）：%2").arg(upload, describeReply(reply)) << '\n';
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

// The headline score is multi-core for CPU, the score for memory and the total for disk, and it is
// 0 when the outcome carries no result.
double headline(const RunOutcome& outcome) {
    if (outcome.cpu) {
        return outcome.cpu->multiCoreScore;
    }
    if (outcome.memory) {
        return double(outcome.memory->score);
    }
    return outcome.disk ? double(outcome.disk->totalScore) : 0.0;
}

// Only completed runs count. For example, scores 100, 90, 95 in run order sort to 90, 95, 100: the
// median is 95, the spread is (100 - 90) / 95 * 100 ≈ 10.5%, and first-to-last is (95 / 100 - 1) *
// 100 = -5%. With an even count, the median is the mean of the two middle scores. A zero median or
// a zero first score leaves that percentage at 0.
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

// Cancelled gives 130, the shell's usual code for an end by SIGINT. Failed gives 1, and execute
// uses 2 for usage errors.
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
    return QCoreApplication::translate("Cli", "运行处理器、内存或硬盘跑分，或三项全跑，并保存成绩");
}

QString BenchCommand::usage() const {
    return QCoreApplication::translate(
        "Cli", "用法：tarvik-cli bench cpu|memory|disk|all [--json] [--no-upload] [--strict] [--repeat N]\n"
               "  cpu      7z 的四个阶段（约十分钟）\n"
               "  memory   memory_profiler 读取和写入\n"
               "  disk     在 ~/.TRVK/ 中进行的八个硬盘阶段（需要约 3.2 GB 可用空间；需数分钟）\n"
               "  all      依次运行处理器、内存、硬盘\n"
               "  像跑分页面一样保存成绩，为每次完成的运行上传成绩并显示成绩；进度条\n"
               "  和服务器的回答写到错误流。--json 输出一个 JSON 对象（disk 和 all\n"
               "  带硬盘表格）。--no-upload 不向评分服务器发送任何内容。Ctrl-C 取消\n"
               "  正在进行的跑分，此时不保存任何内容。\n"
               "  每次运行前先用 3 秒测量运行条件（其他进程的负载、电源、频率、交换区）；\n"
               "  结果评为 valid、degraded 或 invalid 并附上原因，与上一次有效运行比较，\n"
               "  并记入运行历史（tarvik-cli history）。--strict 在条件不佳时拒绝开始。\n"
               "  --repeat N 连续运行同一项跑分 N 次，并显示中位数、离散度和首末变化。");
}

// Errors in the arguments return 2. A missing place to store scores, missing benchmark tools, or
// --strict without a run watcher returns 1.
int BenchCommand::execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) {
    static const QStringList targets = {QStringLiteral("cpu"), QStringLiteral("memory"), QStringLiteral("disk"),
                                        QStringLiteral("all")};
    QCommandLineParser parser;
    const QCommandLineOption jsonOption(QStringLiteral("json"));
    const QCommandLineOption noUploadOption(QStringLiteral("no-upload"));
    const QCommandLineOption strictOption(QStringLiteral("strict"));
    const QCommandLineOption repeatOption(QStringLiteral("repeat"), QString(), QStringLiteral("times"));
    parser.addOptions({jsonOption, noUploadOption, strictOption, repeatOption});
    if (!parseCommandOptions(parser, name(), arguments, err, 1)) {
        return 2;
    }
    // value(0) gives an empty string when no target is given, and the check below then prints the
    // usage.
    const QString target = parser.positionalArguments().value(0);
    if (!targets.contains(target)) {
        err << usage() << '\n';
        return 2;
    }
    int repeat = 1;
    const bool repeated = parser.isSet(repeatOption);
    if (repeated) {
        bool ok = false;
        repeat = parser.value(repeatOption).toInt(&ok);
        // Any text that is not an integer from 1 to 100 is refused.
        if (!ok || repeat < 1 || repeat > 100) {
            err << "tarvik-cli bench: " << QCoreApplication::translate("Cli", "--repeat 需要 1 到 100 之间的次数")
                << '\n';
            return 2;
        }
    }
    const bool json = parser.isSet(jsonOption);
    const bool upload = !parser.isSet(noUploadOption);
    const bool strict = parser.isSet(strictOption);
    const bool all = target == QStringLiteral("all");
    const BenchmarkKind kind = target == QStringLiteral("cpu")      ? BenchmarkKind::cpu
                               : target == QStringLiteral("memory") ? BenchmarkKind::memory
                                                                    : BenchmarkKind::disk;
    if (all && repeated) {
        err << "tarvik-cli bench: " << QCoreApplication::translate("Cli", "--repeat 只能重复单项跑分，不能用于 all")
            << '\n';
        return 2;
    }
    if (services.defaults == nullptr) {
        err << "tarvik-cli bench: " << QCoreApplication::translate("Cli", "没有保存成绩的地方") << '\n';
        return 1;
    }
    // Only a single disk run can go without the bundled tools; cpu, memory and all need them.
    if (services.bundlePath.isEmpty() && (all || kind != BenchmarkKind::disk)) {
        err << "tarvik-cli bench: "
            << QCoreApplication::translate("Cli",
                                           "缺少跑分工具（本程序旁边既没有 Tarvik.app，也没有 ../libexec/tarvik）")
            << '\n';
        return 1;
    }
    if (strict && !services.runWatcher) {
        err << "tarvik-cli bench: "
            << QCoreApplication::translate("Cli", "--strict 需要运行条件，而这个版本不记录运行条件") << '\n';
        return 1;
    }

    Collector collector;
    RunEnvironment environment;
    environment.bundlePath = services.bundlePath;
    environment.defaults = services.defaults;
    environment.homePath = m_homePath.isEmpty() ? QDir::homePath() : m_homePath;
    environment.fileSystemInfo = services.fileSystemInfo;
    if (services.runWatcher) {
        // The watcher is built with the strict flag, so in strict mode it can refuse to start a
        // run when conditions are poor.
        environment.watcher = services.runWatcher(strict);
    }
    {
        InterruptGuard guard;
        ProgressLine line(err);
        BenchmarkController controller(environment, collector);
        const DiskBenchmarkPlan plan = m_diskPlan;
        // The disk factory captures its own copy of the plan, so each disk run builds a DiskRun
        // from the same plan.
        controller.setRunFactory(BenchmarkKind::disk,
                                 [plan](const RunEnvironment& env) { return std::make_unique<DiskRun>(env, plan); });
        bool interrupted = false;
        for (int round = 0; round < repeat && !interrupted; ++round) {
            if (all) {
                controller.startAll();
            } else {
                controller.start(kind);
            }
            // Polling continues after a cancel until the controller is idle, so a cancelled run
            // still ends with an outcome.
            while (!controller.waitUntilIdle(kPollInterval)) {
                if (guard.takeInterrupt()) {
                    interrupted = true;
                    controller.cancel(all ? TRVKCancelType::all : BenchmarkController::cancelTypeFor(kind));
                }
                line.show(collector.progress(), collector);
            }
            // This last draw catches progress made since the final poll, before close() ends the
            // line.
            line.show(collector.progress(), collector);
            line.close(collector);
            const std::vector<RunOutcome> sofar = collector.outcomes();
            // This looks at the newest outcome only, so one bad round stops the remaining repeats.
            if (!sofar.empty() && sofar.back().status != RunStatus::completed) {
                break; // a failed, refused or cancelled round ends the series
            }
        }
    }

    const std::vector<RunOutcome> outcomes = collector.outcomes();
    if (outcomes.empty()) {
        err << "tarvik-cli bench: " << QCoreApplication::translate("Cli", "运行结束了，却没有结果") << '\n';
        return 1;
    }
    // Failed runs print their reason. Completed runs are uploaded one after another, each waiting
    // for its reply, unless --no-upload is set.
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
        // For "all", the series status comes from allTestFinished; if it never arrives, the
        // command counts as failed.
        status = collector.allStatus(&reason).value_or(RunStatus::failed);
    }
    const std::optional<RepeatSummary> summary = repeated ? summarise(outcomes) : std::nullopt;
    if (json) {
        // With --repeat, "runs" lists every outcome, including a final run that did not complete,
        // while "completed" counts only completed runs.
        QJsonObject object = all ? allTestJson(status, reason, outcomes) : benchJson(outcomes.back());
        if (repeated) {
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
            // Each arg call fills the lowest-numbered marker still left, so %1 gets the completed
            // count and %2 the requested count. "%+.1f" always shows the sign of the change, as in
            // "-5.0".
            out << QCoreApplication::translate("Cli", "重复 %2 次，完成 %1 次：中位数 %3，离散度 %4 %，首末变化 %5 %")
                       .arg(int(summary->scores.size()))
                       .arg(repeat)
                       .arg(QString::number(summary->median, 'f', 0), QString::number(summary->spreadPercent, 'f', 1),
                            QString::asprintf("%+.1f", summary->firstToLastPercent))
                << '\n';
        }
    }
    // The exit code reflects only the final status, so in a repeat series it follows the last
    // round.
    return exitStatus(status);
}

} // namespace tarvik::cli
