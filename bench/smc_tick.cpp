// The cost of one page tick's SMC work through the hwmon driver against fixture trees of several
// chips: the catalogue probe (30 key-information requests), the reads of the six named uses, and
// the fan rows (fan count, limits, actual speeds). The fan tool's run, which a tick adds when a
// fan reads 0, is measured separately because it is a process start, not SMC work.
#include "platform/linux/HwmonSMCDriver.h"
#include "smc/SensorReading.h"
#include "support/Fixtures.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace tarvik;

namespace {

void benchTicks(const char* tree, int iterations) {
    const Sysroot root(test::fixturePath(QStringLiteral("hwmon/") + QLatin1String(tree)));
    SMCKit::openOrExit([root] { return openHwmonSMCDriver(root); });
    int readings = 0;
    int rows = 0;
    // A canned fan-tool answer: the tool's own cost is measured below.
    const FanToolReader noTool = [] {
        const FanToolReading fan{{QStringLiteral("current"), QStringLiteral("1113")},
                                 {QStringLiteral("min"), QStringLiteral("0")},
                                 {QStringLiteral("max"), QStringLiteral("3300")}};
        return QList<FanToolReading>{fan, fan, fan};
    };
    for (int i = 0; i < iterations / 10; ++i) { // warm the file cache
        readNamedTemperatures();
        readFanRows(noTool);
    }
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < iterations; ++i) {
        const TemperatureTick temperatures = readNamedTemperatures();
        const FanTick fans = readFanRows(noTool);
        if (temperatures.error || fans.error) {
            std::fprintf(stderr, "unexpected SMC error\n");
            std::exit(1);
        }
        readings = int(temperatures.readings.size());
        rows = int(fans.rows.size());
    }
    const double micros = double(timer.nsecsElapsed()) / 1000.0 / iterations;
    std::printf("%-30s %d named readings, %d fan rows: %.1f us per tick (%d ticks)\n", tree, readings, rows, micros,
                iterations);
    SMCKit::close();
}

void benchFanTool(const char* tree, int runs) {
    const QString bundle = QStringLiteral(TARVIK_BUILD_BUNDLE);
    qputenv("TARVIK_SYSROOT", test::fixturePath(QStringLiteral("hwmon/") + QLatin1String(tree)).toUtf8());
    qunsetenv("TARVIK_SMC_RECORDING");
    qsizetype fans = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i) {
        fans = fanToolReadings(bundle).size();
    }
    const double millis = double(timer.nsecsElapsed()) / 1e6 / runs;
    std::printf("%-30s smc -f run with %lld fans: %.2f ms per run (%d runs)\n", tree, static_cast<long long>(fans),
                millis, runs);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times one system-state tick over the hwmon fixture trees, and one run of the smc tool."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("ITERATIONS"), QStringLiteral("ticks to time (default 2000)"),
                                 QStringLiteral("[ITERATIONS]"));
    parser.process(app);
    const QStringList positional = parser.positionalArguments();
    bool ok = true;
    const int iterations = positional.isEmpty() ? 2000 : positional.first().toInt(&ok);
    if (!ok || iterations < 1 || positional.size() > 1) {
        std::fprintf(stderr, "bench_smc_tick: ITERATIONS is one whole number above 0\n");
        return 2;
    }
    benchTicks("desktop-coretemp-nvme-amdgpu", iterations);
    benchTicks("macbook-applesmc", iterations);
    benchFanTool("desktop-coretemp-nvme-amdgpu", 20);
    return 0;
}
