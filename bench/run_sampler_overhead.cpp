// What the run sampler costs: the single-threaded LZMA phase of the CPU benchmark (7z b -mmt1, the
// bundle's adapter) with and without the sampler taking its one sample a second, interleaved
// three times, and the sampler's own processor time per second of wall time.
// Usage: bench_run_sampler_overhead [--help] [--rounds N] [--sampler-only SECONDS]
#include "ProcessCost.h"
#include "bench/BenchmarkReports.h"
#include "history/RunSampler.h"
#include "history/SensorProbe.h"
#include "platform/Services.h"
#include "util/Bundle.h"
#include "util/CommandRunner.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace tarvik;

namespace {

struct Result {
    double rating = 0; // compressing + decompressing ratings of the averages line
    double wallSeconds = 0;
    double selfCpuSeconds = 0; // this process, the sampler included, the 7z child not
    size_t samples = 0;
};

Result runOnce(const QString& sevenZip, bool withSampler) {
    std::unique_ptr<RunSampler> sampler;
    if (withSampler) {
        const Sysroot root = Sysroot::fromEnvironment();
        sampler = std::make_unique<RunSampler>(platformRunConditions(root),
                                               std::make_shared<SmcSensorProbe>(platformSMCDriverOpener(root)));
    }
    Result result;
    const double cpuBefore = tarvik::bench::selfCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (sampler) {
        sampler->start();
    }
    const QString report = runCommand(sevenZip, {QStringLiteral("b"), QStringLiteral("-mmt1")});
    if (sampler) {
        result.samples = sampler->stop().size();
    }
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.selfCpuSeconds = tarvik::bench::selfCpuSeconds() - cpuBefore;
    if (const auto ratings = averagesLineRatings(report)) {
        result.rating = ratings->first + ratings->second;
    }
    return result;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    int rounds = 3;
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--help"))) {
        std::puts("Usage: bench_run_sampler_overhead [--rounds N]\n"
                  "Runs 7z b -mmt1 (the CPU benchmark's single-threaded LZMA phase) without and with the\n"
                  "run sampler, interleaved N times (default 3), and prints each rating, the mean change\n"
                  "and the sampler's processor time as a share of one processor.\n"
                  "--sampler-only S runs only the sampler for S seconds and prints its processor time.");
        return 0;
    }
    // --sampler-only S: only the sampler, for S seconds, and its processor time.
    if (const qsizetype at = args.indexOf(QStringLiteral("--sampler-only")); at >= 0) {
        const int seconds = std::max(1, args.value(at + 1).toInt());
        const Sysroot root = Sysroot::fromEnvironment();
        RunSampler sampler(platformRunConditions(root),
                           std::make_shared<SmcSensorProbe>(platformSMCDriverOpener(root)));
        const double before = tarvik::bench::selfCpuSeconds();
        sampler.start();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const size_t samples = sampler.stop().size();
        const double used = tarvik::bench::selfCpuSeconds() - before;
        std::printf("sampler alone: %zu samples in %d s, processor time %.3f s = %.3f %% of one processor\n", samples,
                    seconds, used, used / seconds * 100.0);
        return 0;
    }
    if (const qsizetype at = args.indexOf(QStringLiteral("--rounds")); at >= 0) {
        rounds = std::max(1, args.value(at + 1).toInt());
    }
    QString bundle = mainBundlePath();
    if (bundle.isEmpty()) {
        bundle = QStringLiteral(TARVIK_BUILD_BUNDLE); // the build tree's bundle, beside the bench programs
    }
    const QString sevenZip = resourceToolPath(bundle, QStringLiteral("7z"));
    double without = 0;
    double with = 0;
    double samplerCpu = 0;
    double samplerWall = 0;
    for (int round = 1; round <= rounds; ++round) {
        const Result off = runOnce(sevenZip, false);
        const Result on = runOnce(sevenZip, true);
        if (off.rating <= 0 || on.rating <= 0) {
            std::fprintf(stderr, "7z gave no rating (%s)\n", qPrintable(sevenZip));
            return 1;
        }
        without += off.rating;
        with += on.rating;
        // The process idles while 7z runs; its processor time with the sampler, less without, is
        // the sampler's.
        samplerCpu += on.selfCpuSeconds - off.selfCpuSeconds * (on.wallSeconds / off.wallSeconds);
        samplerWall += on.wallSeconds;
        std::printf("round %d: without sampler %.0f (%.1f s, own processor time %.3f s), with sampler %.0f (%.1f s, "
                    "%zu samples, own processor time %.3f s)\n",
                    round, off.rating, off.wallSeconds, off.selfCpuSeconds, on.rating, on.wallSeconds, on.samples,
                    on.selfCpuSeconds);
        std::fflush(stdout);
    }
    std::printf("mean rating without %.0f, with %.0f: change %+.2f %%\n", without / rounds, with / rounds,
                (with / without - 1.0) * 100.0);
    std::printf("sampler processor time: %.3f s over %.1f s = %.3f %% of one processor\n", samplerCpu, samplerWall,
                samplerCpu / samplerWall * 100.0);
    return 0;
}
