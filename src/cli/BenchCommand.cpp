#include "cli/BenchCommand.h"

#include "bench/BenchmarkController.h"
#include "bench/BenchmarkReports.h"
#include "cli/Options.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <csignal>
#include <mutex>
#include <optional>

namespace tarvik::cli {

namespace {

constexpr int kBarWidth = 30;
constexpr auto kPollInterval = std::chrono::milliseconds(100);

volatile sig_atomic_t g_interrupted = 0;

void interrupt(int) {
    g_interrupted = 1;
}

// Ctrl-C and SIGTERM cancel the run while the command runs; the previous handlers come back after.
class InterruptGuard final {
public:
    InterruptGuard() {
        g_interrupted = 0;
        struct sigaction action {};
        action.sa_handler = interrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_previousInt);
        sigaction(SIGTERM, &action, &m_previousTerm);
    }
    ~InterruptGuard() {
        sigaction(SIGINT, &m_previousInt, nullptr);
        sigaction(SIGTERM, &m_previousTerm, nullptr);
    }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    struct sigaction m_previousInt {};
    struct sigaction m_previousTerm {};
};

// Keeps what the run reports; the command's own thread reads it to draw the bar.
class Collector final : public BenchmarkObserver {
public:
    void stageStarted(const ProgressStage& stage) override {
        std::lock_guard lock(m_mutex);
        m_stage = stage;
        m_stageStarted = std::chrono::steady_clock::now();
        ++m_stageNumber;
    }
    void runFinished(const RunOutcome& outcome) override {
        std::lock_guard lock(m_mutex);
        m_outcome = outcome;
    }

    // The bar's value: the stage's start plus one per second, up to the stage's cap.
    int progress(int* stageNumber) const {
        std::lock_guard lock(m_mutex);
        *stageNumber = m_stageNumber;
        if (!m_stage) {
            return 0;
        }
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_stageStarted).count();
        return std::min<qint64>(m_stage->cap, m_stage->start + seconds);
    }
    std::optional<RunOutcome> outcome() const {
        std::lock_guard lock(m_mutex);
        return m_outcome;
    }

private:
    mutable std::mutex m_mutex;
    std::optional<ProgressStage> m_stage;
    std::chrono::steady_clock::time_point m_stageStarted;
    int m_stageNumber = 0;
    std::optional<RunOutcome> m_outcome;
};

void drawBar(QTextStream& err, const QString& title, int value, int stage, int stages) {
    const int filled = value * kBarWidth / 100;
    err << '\r' << title << " [" << QString(filled, u'#') << QString(kBarWidth - filled, u'-') << "] "
        << QString::number(value).rightJustified(3) << "% (" << stage << '/' << stages << ')';
    err.flush();
}

// The score upload of a completed run is sent from here.
void uploadScores(const RunOutcome& outcome, Services& services, QTextStream& err) {
    Q_UNUSED(outcome)
    Q_UNUSED(services)
    err << "score upload: not sent, this build has no scoring-server client\n";
}

QJsonObject jsonFor(const RunOutcome& outcome) {
    QJsonObject object;
    object.insert(QStringLiteral("benchmark"), benchmarkKindName(outcome.kind));
    const char* status = outcome.status == RunStatus::completed   ? "completed"
                         : outcome.status == RunStatus::cancelled ? "cancelled"
                                                                  : "failed";
    object.insert(QStringLiteral("status"), QString::fromLatin1(status));
    if (outcome.status != RunStatus::completed) {
        object.insert(QStringLiteral("reason"), outcome.reason);
    }
    if (outcome.cpu) {
        const CpuResult& cpu = *outcome.cpu;
        object.insert(QStringLiteral("totalScore"), cpu.multiCoreScore);
        object.insert(QStringLiteral("singleCoreScore"), cpu.singleCoreScore);
        QJsonObject phases;
        phases.insert(QStringLiteral("single7zAesScore"), cpu.phases.single7zAesScore);
        phases.insert(QStringLiteral("muti7zAesScore"), cpu.phases.muti7zAesScore);
        phases.insert(QStringLiteral("single7zUnzipScore"), cpu.phases.single7zUnzipScore);
        phases.insert(QStringLiteral("single7zZipScore"), cpu.phases.single7zZipScore);
        phases.insert(QStringLiteral("muti7zZipOK"), cpu.phases.muti7zZipOK);
        phases.insert(QStringLiteral("muti7zUnZipOK"), cpu.phases.muti7zUnZipOK);
        object.insert(QStringLiteral("phases"), phases);
    }
    if (outcome.memory) {
        const MemoryResult& memory = *outcome.memory;
        object.insert(QStringLiteral("totalScore"), memory.score);
        object.insert(QStringLiteral("readGBps"), memory.readFigure);
        object.insert(QStringLiteral("writeGBps"), memory.writeFigure);
        object.insert(QStringLiteral("memSpeed"), memory.memSpeed);
    }
    return object;
}

void printText(const RunOutcome& outcome, QTextStream& out) {
    if (outcome.cpu) {
        out << "CPU成绩：" << formatScore(outcome.cpu->multiCoreScore) << '\n';
        out << "单核成绩：" << formatScore(outcome.cpu->singleCoreScore) << '\n';
    }
    if (outcome.memory) {
        out << "内存成绩：" << outcome.memory->score << '\n';
        out << "内存频率：" << outcome.memory->memSpeed << '\n';
        out << "read " << QString::asprintf("%.2f", outcome.memory->readFigure) << " GB/s, write "
            << QString::asprintf("%.2f", outcome.memory->writeFigure) << " GB/s\n";
    }
}

} // namespace

QString BenchCommand::summary() const {
    return QStringLiteral("run the processor or memory benchmark and store its score");
}

QString BenchCommand::usage() const {
    return QStringLiteral("Usage: tarvik-cli bench cpu|memory [--json] [--no-upload]\n"
                          "  cpu      the four 7z phases (about ten minutes)\n"
                          "  memory   memory_profiler read and write\n"
                          "  Stores the scores as the benchmark page does and prints them; the progress\n"
                          "  bar goes to the error stream. --json prints one JSON object. --no-upload\n"
                          "  sends nothing to the scoring server. Ctrl-C cancels and stores nothing.");
}

int BenchCommand::execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) {
    if (arguments.isEmpty() ||
        (arguments.first() != QStringLiteral("cpu") && arguments.first() != QStringLiteral("memory"))) {
        err << usage() << '\n';
        return 2;
    }
    const auto flags = acceptFlags(name(), arguments.mid(1), {"--json", "--no-upload"}, err);
    if (!flags) {
        return 2;
    }
    const bool json = flags->contains(QStringLiteral("--json"));
    const bool upload = !flags->contains(QStringLiteral("--no-upload"));
    const BenchmarkKind kind = arguments.first() == QStringLiteral("cpu") ? BenchmarkKind::cpu : BenchmarkKind::memory;
    if (services.bundlePath.isEmpty() || services.defaults == nullptr) {
        err << "tarvik-cli bench: no Tarvik.app bundle with the benchmark tools beside this program\n";
        return 1;
    }

    Collector collector;
    RunEnvironment environment;
    environment.bundlePath = services.bundlePath;
    environment.defaults = services.defaults;
    environment.homePath = QDir::homePath();
    const QString title = kind == BenchmarkKind::cpu ? QStringLiteral("CPU") : QStringLiteral("memory");
    const int stages = kind == BenchmarkKind::cpu ? 4 : 2;
    {
        InterruptGuard guard;
        BenchmarkController controller(environment, collector);
        controller.start(kind);
        int shown = -1;
        while (!controller.waitUntilIdle(kPollInterval)) {
            if (g_interrupted != 0) {
                g_interrupted = 0;
                controller.cancel(BenchmarkController::cancelTypeFor(kind));
            }
            int stage = 0;
            const int value = collector.progress(&stage);
            if (value != shown) {
                drawBar(err, title, value, stage, stages);
                shown = value;
            }
        }
    }
    const std::optional<RunOutcome> outcome = collector.outcome();
    if (!outcome) {
        err << "\ntarvik-cli bench: the run ended without an outcome\n";
        return 1;
    }
    if (outcome->status == RunStatus::completed) {
        drawBar(err, title, 100, stages, stages);
    }
    err << '\n';
    if (outcome->status != RunStatus::completed) {
        err << outcome->reason << '\n';
    } else if (upload) {
        uploadScores(*outcome, services, err);
    }
    if (json) {
        out << QJsonDocument(jsonFor(*outcome)).toJson(QJsonDocument::Compact) << '\n';
    } else {
        printText(*outcome, out);
    }
    switch (outcome->status) {
    case RunStatus::completed:
        return 0;
    case RunStatus::cancelled:
        return 130;
    case RunStatus::failed:
        break;
    }
    return 1;
}

} // namespace tarvik::cli
