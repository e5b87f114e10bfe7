// What the sensor recorder costs the machine it watches: it samples the platform's sources at the
// application's interval into memory and a history database (in a temporary folder) for the given
// time, then prints the processor time it used as a share of one processor and the memory it holds.
//
//   build/bench/bench_recorder_cost [--minutes M] [--interval S]
//
// TARVIK_SYSROOT chooses the machine read (the screenshot script's fixture laptop has a dozen
// sensors and two fans; / is this machine).
#include "ProcessCost.h"
#include "monitor/Recorder.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>

using namespace tarvik;

namespace {

// VmRSS of this process in kibibytes.
qint64 residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}

double argument(const QStringList& arguments, const QString& name, double fallback) {
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toDouble() : fallback;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const double minutes = argument(app.arguments(), QStringLiteral("--minutes"), 10);
    const double interval = argument(app.arguments(), QStringLiteral("--interval"), 2);

    QTemporaryDir folder;
    QString error;
    std::shared_ptr<HistoryDatabase> database =
        HistoryDatabase::open(folder.path() + QStringLiteral("/history.sqlite"), &error);
    Services services = platformServices();
    RecorderOptions options;
    options.interval = std::chrono::milliseconds(qint64(interval * 1000));

    const qint64 rssBefore = residentKiB();
    Recorder recorder(std::make_unique<PlatformSampleSource>(services), options, database);
    int samples = 0;
    QObject::connect(&recorder, &Recorder::sampled, [&samples](const MonitorSample&) { ++samples; });
    const double cpuBefore = tarvik::bench::selfCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    recorder.start();
    QTimer::singleShot(int(minutes * 60'000), &app, &QCoreApplication::quit);
    app.exec();
    recorder.stop();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = tarvik::bench::selfCpuSeconds() - cpuBefore;
    const qint64 rssAfter = residentKiB();

    std::printf("recorder over %.1f min at %.1f s: %d samples of %zu channels\n", wall / 60, interval, samples,
                recorder.memory().channels().size());
    std::printf("processor: %.3f s used, %.4f %% of one processor (%.2f ms a sample)\n", cpu, cpu / wall * 100,
                samples > 0 ? cpu / samples * 1000 : 0.0);
    const qint64 fullDay = qint64(recorder.memory().capacity()) *
                           qint64(sizeof(qint64) + sizeof(float) * recorder.memory().channels().size());
    std::printf("memory: resident %lld KiB before, %lld KiB after (+%lld KiB); the ring holds %lld KiB, "
                "%lld KiB once it holds a day\n",
                static_cast<long long>(rssBefore), static_cast<long long>(rssAfter),
                static_cast<long long>(rssAfter - rssBefore),
                static_cast<long long>(recorder.memory().memoryBytes() / 1024), static_cast<long long>(fullDay / 1024));
    recorder.flush();
    const QString path = database ? database->path() : QString();
    if (database) {
        database->execute("PRAGMA wal_checkpoint(TRUNCATE)", nullptr);
    }
    const qint64 stored = QFileInfo(path).size();
    std::printf("history file: %lld KiB, %.0f bytes a sample\n",
                static_cast<long long>(stored / 1024), samples > 0 ? double(stored) / samples : 0.0);
    return 0;
}
