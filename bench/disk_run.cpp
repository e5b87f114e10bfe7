// Runs the disk benchmark's standard plan in a folder (default ~/.TRVK-bench) and prints each
// phase's figure as it finishes, its wall time, and the scores. The folder is removed afterwards.
#include "bench/DiskBenchmark.h"
#include "platform/linux/LinuxFileSystemInfo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// Prints each phase's figure as it finishes, with its wall time, and the log lines.
class PhasePrinter final : public tarvik::BenchmarkObserver {
public:
    PhasePrinter() { m_clock.start(); }
    void diskTableUpdated(const tarvik::DiskTable& table) override {
        static const char* names[] = {"sequential write", "sequential read", "4K write",     "4K read",
                                      "4K64 write",       "4K64 read",       "access write", "access read"};
        const int row = m_phase / 2;
        const QString text = m_phase % 2 == 0 ? table.write[row] : table.read[row];
        std::printf("%-18s %-16s (%.1f s)\n", names[m_phase], qPrintable(text), m_clock.restart() / 1000.0);
        std::fflush(stdout);
        ++m_phase;
    }
    void logged(const QString& line) override { std::printf("log: %s\n", qPrintable(line)); }

private:
    QElapsedTimer m_clock;
    int m_phase = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs the disk benchmark's standard plan (about 2 GB of files) in FOLDER and prints each "
                       "phase's figure, its wall time and the scores. The folder is removed afterwards."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("where to write (default ~/.TRVK-bench)"),
                                 QStringLiteral("[FOLDER]"));
    // An unknown option ends the program here: it is never taken for the folder.
    parser.process(app);
    if (parser.positionalArguments().size() > 1) {
        std::fprintf(stderr, "bench_disk_run: one folder at most\n");
        return 2;
    }
    const QString folder = parser.positionalArguments().isEmpty() ? QDir::homePath() + QStringLiteral("/.TRVK-bench")
                                                                  : parser.positionalArguments().first();
    tarvik::LinuxFileSystemInfo fs;
    const tarvik::CancelToken cancel;
    tarvik::DiskBenchmark run(folder, tarvik::DiskBenchmarkPlan::standard(), fs, cancel);
    PhasePrinter printer;
    const tarvik::RunOutcome outcome = run.run(tarvik::DiskTable{}, printer);
    if (outcome.disk) {
        std::printf("scores: read %lld, write %lld, total %lld\n", static_cast<long long>(outcome.disk->readScore),
                    static_cast<long long>(outcome.disk->writeScore), static_cast<long long>(outcome.disk->totalScore));
    }
    if (outcome.status != tarvik::RunStatus::completed) {
        std::printf("not completed: %s\n", qPrintable(outcome.reason));
    }
    QDir(folder).removeRecursively();
    return outcome.status == tarvik::RunStatus::completed ? 0 : 1;
}
