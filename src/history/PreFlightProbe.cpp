/*
 * Gathers the conditions before a run. A LoadMeter is primed, the window is waited out in 100 ms
 * sleeps while cancellation is polled, and a second reading gives the others' share. One reading
 * of each other condition follows, plus a memory copy measurement for disk runs.
 * measureMemoryCopyBytesPerSecond times a few large copies and keeps the fastest.
 */
#include "history/PreFlightProbe.h"

#include "history/LoadMeter.h"

#include <QDateTime>
#include <QThread>

#include <chrono>
#include <cstring>
#include <memory>

namespace tarvik {

PreFlight takePreFlight(RunConditionsSource& source, SensorProbe* sensors, const PreFlightOptions& options) {
    using Clock = std::chrono::steady_clock;
    PreFlight p;
    p.kind = options.kind;
    p.takenAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    p.toolVersion = options.toolVersion;
    p.processors = QThread::idealThreadCount();

    LoadMeter meter(source);
    meter.read();
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < options.window) {
        if (options.cancelled && options.cancelled()) {
            break;
        }
        QThread::msleep(100);
    }
    // The time actually waited, shorter than the window when cancelled.
    p.windowSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    p.othersShare = meter.read();

    p.loadAverage1 = source.loadAverage1();
    p.power = source.powerSource();
    p.governor = source.governor();
    p.platformProfile = source.platformProfile();
    p.virtualMachine = source.virtualMachine();
    p.kernel = source.kernelRelease();
    p.operatingSystem = source.operatingSystem();
    p.memory = source.memory();
    if (sensors != nullptr) {
        const SensorReading reading = sensors->read();
        p.packageCelsius = reading.packageCelsius;
        p.fanRpm = reading.fanRpm;
    }
    // Only disk runs with a work folder get these; the grade compares the disk's read rate with
    // the copy rate.
    if (options.kind == BenchmarkKind::disk && !options.workFolder.isEmpty()) {
        p.workFolder = options.workFolder;
        p.workFolderMount = source.mountOf(options.workFolder);
        p.memoryCopyBytesPerSecond = measureMemoryCopyBytesPerSecond();
    }
    return p;
}

double measureMemoryCopyBytesPerSecond() {
    constexpr size_t bytes = size_t(64) << 20;
    const auto from = std::make_unique<char[]>(bytes);
    const auto to = std::make_unique<char[]>(bytes);
    // Both buffers are written first, so first-touch page faults fall outside the timed copies.
    std::memset(from.get(), 1, bytes);
    std::memset(to.get(), 0, bytes);
    double best = 0;
    for (int pass = 0; pass < 4; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(to.get(), from.get(), bytes);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Keeps the copy from being optimised away.
        from[static_cast<size_t>(pass)] = to[bytes - 1 - static_cast<size_t>(pass)];
        if (seconds > 0) {
            // Example: 64 MiB (67108864 bytes) in 8 ms is about 8.4e9 bytes a second. A pass timed
            // as zero is skipped, so 0 comes back only when every pass was.
            best = std::max(best, double(bytes) / seconds);
        }
    }
    return best;
}

} // namespace tarvik
