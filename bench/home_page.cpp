// The home page's cost on the main thread and at rest:
//  - start-up: from starting a process that builds the window as the application does (font,
//    appearance, platform services, main window with the home page) to the window's first paint,
//    over several runs;
//  - how long building the home page holds the main thread (identification with its tools, the
//    fan tool, SMC open, rows, device report handed to the HTTP client) and how long one refresh
//    does, per SMC source;
//  - processor time and resident memory of a process showing the home page for an idle minute.
//
//   bench_home_page [--runs N] [--idle SECONDS]
//
// Data sources are this machine's (TARVIK_SYSROOT applies) with its own SMC substitute, then the
// shipped laptop recordings; device reports go to a server on loopback. Runs on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise.
#include "app/AppDelegate.h"
#include "app/MainWindow.h"
#include "overview/ui/MainHomeViewController.h"
#include "platform/Services.h"
#include "smc/SMCKit.h"
#include "support/LoopbackHttpServer.h"
#include "support/SMCFakes.h"
#include "util/CommandRunner.h"
#include "widgets/Fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tarvik;

namespace {

qint64 monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
qint64 statusKilobytes(const char* field) {
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

double cpuMilliseconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

Services benchServices() {
    Services services = platformServices();
    services.bundlePath = QStringLiteral(TARVIK_BUILD_BUNDLE);
    return services;
}

struct Summary {
    double median = 0;
    double min = 0;
    double max = 0;
};

Summary summarize(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// The child: builds the window as main() does and reports when it first painted; then, for an
// idle period, its processor time and resident memory.
int runChild(int& argc, char** argv, int idleSeconds) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvik"));
    applyApplicationFont();
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    Services services = benchServices();
    MainWindow window(services);
    qint64 shownAt = 0;
    struct PaintWatch final : QObject {
        qint64* at;
        explicit PaintWatch(qint64* target)
            : at(target) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && *at == 0) {
                *at = monotonicNanoseconds();
            }
            return false;
        }
    } watch(&shownAt);
    window.installEventFilter(&watch);
    window.show();
    while (shownAt == 0) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    std::printf("shown %lld\n", static_cast<long long>(shownAt));
    if (idleSeconds > 0) {
        // Let the first refresh and the device report finish before the minute starts.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 3000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        auto* page = window.findChild<MainHomeViewController*>();
        const int refreshesBefore = page ? page->refreshCount() : 0;
        const double selfBefore = cpuMilliseconds(RUSAGE_SELF);
        const double childrenBefore = cpuMilliseconds(RUSAGE_CHILDREN);
        const qint64 rssBefore = statusKilobytes("VmRSS");
        QTimer::singleShot(idleSeconds * 1000, &app, &QCoreApplication::quit);
        QApplication::exec();
        std::printf("idle %.1f %.1f %lld %lld %lld %d\n", cpuMilliseconds(RUSAGE_SELF) - selfBefore,
                    cpuMilliseconds(RUSAGE_CHILDREN) - childrenBefore, static_cast<long long>(rssBefore),
                    static_cast<long long>(statusKilobytes("VmRSS")), static_cast<long long>(statusKilobytes("VmHWM")),
                    page ? page->refreshCount() - refreshesBefore : -1);
    }
    std::fflush(stdout);
    return 0;
}

QStringList childLines(const QString& self, int idleSeconds, qint64* startedAt) {
    *startedAt = monotonicNanoseconds();
    return runCommand(self, {QStringLiteral("--child"), QString::number(idleSeconds)}).split(u'\n');
}

void benchStartup(const QString& self, int runs) {
    std::vector<double> millis;
    for (int i = 0; i < runs; ++i) {
        qint64 started = 0;
        for (const QString& line : childLines(self, 0, &started)) {
            if (line.startsWith(QStringLiteral("shown "))) {
                millis.push_back(double(line.mid(6).toLongLong() - started) / 1e6);
            }
        }
    }
    if (millis.empty()) {
        std::printf("start-up: the child never showed its window\n");
        return;
    }
    const Summary s = summarize(millis);
    std::printf("start-up to first painted window: median %.0f ms (min %.0f, max %.0f; %zu runs)\n", s.median, s.min,
                s.max, millis.size());
}

void benchIdle(const QString& self, int seconds) {
    qint64 started = 0;
    for (const QString& line : childLines(self, seconds, &started)) {
        const QStringList f = line.split(u' ');
        if (f.value(0) == QStringLiteral("idle") && f.size() == 7) {
            std::printf("idle %d s on the home page: processor time %s ms (%.2f %% of one core), tools %s ms; "
                        "resident %s kB -> %s kB (peak %s kB); %s refreshes\n",
                        seconds, qPrintable(f[1]), f[1].toDouble() / (seconds * 10.0), qPrintable(f[2]),
                        qPrintable(f[3]), qPrintable(f[4]), qPrintable(f[5]), qPrintable(f[6]));
        }
    }
}

void benchPage(const char* label, const SMCDriverOpener& opener, int runs) {
    Services services = benchServices();
    services.openSMCDriver = opener;
    std::vector<double> loads;
    std::vector<double> refreshes;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        auto page = std::make_unique<MainHomeViewController>(services);
        loads.push_back(double(clock.nsecsElapsed()) / 1e6);
        for (int r = 0; r < 5; ++r) {
            clock.restart();
            page->refresh();
            refreshes.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        QApplication::processEvents(); // let the device report go out
        SMCKit::close();
    }
    const Summary load = summarize(loads);
    const Summary refresh = summarize(refreshes);
    std::printf("%-34s page load %.1f ms (min %.1f, max %.1f); one refresh %.2f ms (min %.2f, max %.2f)\n", label,
                load.median, load.min, load.max, refresh.median, refresh.min, refresh.max);
}

// The page and its fan tool both read the recording.
void benchRecording(const char* name, const char* label, int runs) {
    qputenv("TARVIK_SMC_RECORDING", test::shippedRecording(QString::fromLatin1(name)).toUtf8());
    benchPage(label, platformSMCDriverOpener(), runs);
    qunsetenv("TARVIK_SMC_RECORDING");
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (argc == 3 && QByteArray(argv[1]) == "--child") {
        return runChild(argc, argv, atoi(argv[2]));
    }
    int runs = 10;
    int idle = 60;
    constexpr const char* usage =
        "Usage: bench_home_page [--runs N] [--idle SECONDS]\n"
        "  Prints the start-up time to the first painted window (N runs, default 10), how long\n"
        "  building the home page and one refresh hold the main thread, and the processor time\n"
        "  and resident memory of SECONDS idle on the home page (default 60; 0 skips it).\n";
    for (int i = 1; i < argc; ++i) {
        const QByteArray option(argv[i]);
        if (option == "--help" || option == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        bool ok = false;
        const int value = i + 1 < argc ? QByteArray(argv[i + 1]).toInt(&ok) : 0;
        if ((option != "--runs" && option != "--idle") || !ok || value < 0) {
            std::fprintf(stderr, "bench_home_page: unexpected argument '%s'\n%s", argv[i], usage);
            return 2;
        }
        (option == "--runs" ? runs : idle) = option == "--runs" ? std::max(1, value) : value;
        ++i;
    }
    QApplication app(argc, argv);
    applyApplicationFont();
    // The bench's defaults and reports stay its own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    test::LoopbackHttpServer server;
    qputenv("TARVIK_API_BASE", server.baseAddress().toUtf8());

    const QString self = QCoreApplication::applicationFilePath();
    benchStartup(self, runs);
    benchPage("this machine (its SMC substitute)", platformSMCDriverOpener(), runs);
    benchRecording("laptop-two-fans.rec", "laptop-two-fans.rec", runs);
    benchRecording("laptop-fpe2-fans.rec", "laptop-fpe2-fans.rec (fan tool)", runs);
    if (idle > 0) {
        benchIdle(self, idle);
    }
    return 0;
}
