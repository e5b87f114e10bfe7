#pragma once

#include "bench/BenchmarkTypes.h"
#include "bench/RequestTimings.h"
#include "platform/RunConditionsSource.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvik {

// The machine's state just before a run: what the grade and the warning line read. Absent
// readings stay absent (a machine without the counter never reads as "0").
struct PreFlight {
    BenchmarkKind kind = BenchmarkKind::cpu;
    QString takenAt;                   // ISO 8601, UTC
    std::optional<double> othersShare; // 0...1 of all processors, over the measuring window
    double windowSeconds = 0;
    std::optional<double> loadAverage1;
    int processors = 0;
    PowerSource power = PowerSource::unknown;
    std::optional<QString> governor;
    std::optional<QString> platformProfile;
    std::optional<QString> virtualMachine;
    std::optional<QString> kernel;
    std::optional<QString> operatingSystem;
    std::optional<MemoryState> memory;
    QString toolVersion;
    std::optional<double> packageCelsius;
    std::vector<int> fanRpm;
    // Disk runs: the work folder's mount.
    std::optional<MountEntry> workFolderMount;
    QString workFolder;
    // Disk runs: bytes per second one thread copies memory to memory (the "cached" bound).
    std::optional<double> memoryCopyBytesPerSecond;

    QJsonObject toJson() const;
    static PreFlight fromJson(const QJsonObject& object);
};

// One sample a second during a run. Counters are cumulative as the kernel gives them; the grade
// takes differences.
struct RunSample {
    double seconds = 0;                 // since the sampler started
    std::optional<double> frequencyMHz; // mean over the processors that report one
    std::optional<double> packageCelsius;
    std::vector<int> fanRpm;
    std::optional<double> othersShare; // 0...1 of all processors since the previous sample
    std::optional<quint64> throttleCount;
    std::optional<SwapCounters> swap;

    QJsonObject toJson() const;
    static RunSample fromJson(const QJsonObject& object);
};

QString powerSourceName(PowerSource source);

} // namespace tarvik
