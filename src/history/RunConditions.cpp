/*
 * Turns the pre-flight and the per-second run samples into JSON objects and back. Writing leaves
 * out each absent optional and empty list or text. Reading treats a missing or wrongly typed key
 * as absent, so an object written here reads back to the same values within the range of JSON
 * numbers. Enum values travel as short names, and any unknown name falls back to a default.
 */
#include "history/RunConditions.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

// Absent values leave no key, so readers can tell unknown from zero.
template <typename T> void putOptional(QJsonObject& object, const QString& key, const std::optional<T>& value) {
    if (value) {
        object.insert(key, *value);
    }
}

// A missing key, or one holding something other than a number, reads as nothing, so a stored null
// or text is not taken as 0.
std::optional<double> optionalDouble(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    return value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

std::optional<QString> optionalString(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

QJsonArray intArray(const std::vector<int>& values) {
    QJsonArray array;
    for (int value : values) {
        array.append(value);
    }
    return array;
}

// A value that is not an array gives an empty list; items that are not integers become 0.
std::vector<int> intVector(const QJsonValue& value) {
    std::vector<int> result;
    for (const QJsonValue& item : value.toArray()) {
        result.push_back(item.toInt());
    }
    return result;
}

// Any other name reads as unknown, the name powerSourceName writes for it.
PowerSource powerSourceFromName(const QString& name) {
    if (name == QStringLiteral("ac")) {
        return PowerSource::ac;
    }
    if (name == QStringLiteral("battery")) {
        return PowerSource::battery;
    }
    return PowerSource::unknown;
}

// Any text other than "memory" or "disk", a missing kind included, reads as a cpu run.
BenchmarkKind kindFromName(const QString& name) {
    if (name == QStringLiteral("memory")) {
        return BenchmarkKind::memory;
    }
    return name == QStringLiteral("disk") ? BenchmarkKind::disk : BenchmarkKind::cpu;
}

} // namespace

QString powerSourceName(PowerSource source) {
    switch (source) {
    case PowerSource::ac:
        return QStringLiteral("ac");
    case PowerSource::battery:
        return QStringLiteral("battery");
    case PowerSource::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

QJsonObject PreFlight::toJson() const {
    QJsonObject object;
    object.insert(QStringLiteral("kind"), benchmarkKindName(kind));
    object.insert(QStringLiteral("takenAt"), takenAt);
    putOptional(object, QStringLiteral("othersShare"), othersShare);
    // windowSeconds and processors are always written, even as 0.
    object.insert(QStringLiteral("windowSeconds"), windowSeconds);
    putOptional(object, QStringLiteral("loadAverage1"), loadAverage1);
    object.insert(QStringLiteral("processors"), processors);
    object.insert(QStringLiteral("power"), powerSourceName(power));
    putOptional(object, QStringLiteral("governor"), governor);
    putOptional(object, QStringLiteral("platformProfile"), platformProfile);
    putOptional(object, QStringLiteral("virtualMachine"), virtualMachine);
    putOptional(object, QStringLiteral("kernel"), kernel);
    putOptional(object, QStringLiteral("operatingSystem"), operatingSystem);
    // 64-bit byte counts go out as doubles because JSON numbers are doubles; they stay exact up to
    // 2^53. fromJson takes memoryAvailableBytes as the sign that all three keys are present.
    if (memory) {
        object.insert(QStringLiteral("memoryAvailableBytes"), double(memory->availableBytes));
        object.insert(QStringLiteral("swapTotalBytes"), double(memory->swapTotalBytes));
        object.insert(QStringLiteral("swapFreeBytes"), double(memory->swapFreeBytes));
    }
    if (!toolVersion.isEmpty()) {
        object.insert(QStringLiteral("toolVersion"), toolVersion);
    }
    putOptional(object, QStringLiteral("packageCelsius"), packageCelsius);
    if (!fanRpm.empty()) {
        object.insert(QStringLiteral("fanRpm"), intArray(fanRpm));
    }
    if (!workFolder.isEmpty()) {
        object.insert(QStringLiteral("workFolder"), workFolder);
    }
    // Unlike memory, the mount is nested under its own key.
    if (workFolderMount) {
        object.insert(QStringLiteral("mount"), QJsonObject{{QStringLiteral("mountPoint"), workFolderMount->mountPoint},
                                                           {QStringLiteral("device"), workFolderMount->device},
                                                           {QStringLiteral("fileSystem"), workFolderMount->fileSystem},
                                                           {QStringLiteral("options"), workFolderMount->options}});
    }
    putOptional(object, QStringLiteral("memoryCopyBytesPerSecond"), memoryCopyBytesPerSecond);
    return object;
}

PreFlight PreFlight::fromJson(const QJsonObject& object) {
    PreFlight p;
    p.kind = kindFromName(object.value(QStringLiteral("kind")).toString());
    p.takenAt = object.value(QStringLiteral("takenAt")).toString();
    p.othersShare = optionalDouble(object, QStringLiteral("othersShare"));
    // A missing key reads as 0. With 0 processors, conditionsSummary leaves out the cpu count and
    // preFlightWarnings skips the load check.
    p.windowSeconds = object.value(QStringLiteral("windowSeconds")).toDouble();
    p.loadAverage1 = optionalDouble(object, QStringLiteral("loadAverage1"));
    p.processors = object.value(QStringLiteral("processors")).toInt();
    p.power = powerSourceFromName(object.value(QStringLiteral("power")).toString());
    p.governor = optionalString(object, QStringLiteral("governor"));
    p.platformProfile = optionalString(object, QStringLiteral("platformProfile"));
    p.virtualMachine = optionalString(object, QStringLiteral("virtualMachine"));
    p.kernel = optionalString(object, QStringLiteral("kernel"));
    p.operatingSystem = optionalString(object, QStringLiteral("operatingSystem"));
    // Only memoryAvailableBytes decides; a missing swap key then reads as 0.
    if (object.contains(QStringLiteral("memoryAvailableBytes"))) {
        p.memory = MemoryState{quint64(object.value(QStringLiteral("memoryAvailableBytes")).toDouble()),
                               quint64(object.value(QStringLiteral("swapTotalBytes")).toDouble()),
                               quint64(object.value(QStringLiteral("swapFreeBytes")).toDouble())};
    }
    // Absent texts come back empty, matching toJson leaving out empty ones.
    p.toolVersion = object.value(QStringLiteral("toolVersion")).toString();
    p.packageCelsius = optionalDouble(object, QStringLiteral("packageCelsius"));
    p.fanRpm = intVector(object.value(QStringLiteral("fanRpm")));
    p.workFolder = object.value(QStringLiteral("workFolder")).toString();
    if (object.value(QStringLiteral("mount")).isObject()) {
        const QJsonObject mount = object.value(QStringLiteral("mount")).toObject();
        p.workFolderMount = MountEntry{
            mount.value(QStringLiteral("mountPoint")).toString(), mount.value(QStringLiteral("device")).toString(),
            mount.value(QStringLiteral("fileSystem")).toString(), mount.value(QStringLiteral("options")).toString()};
    }
    p.memoryCopyBytesPerSecond = optionalDouble(object, QStringLiteral("memoryCopyBytesPerSecond"));
    return p;
}

QJsonObject RunSample::toJson() const {
    QJsonObject object;
    object.insert(QStringLiteral("t"), seconds);
    putOptional(object, QStringLiteral("frequencyMHz"), frequencyMHz);
    putOptional(object, QStringLiteral("packageCelsius"), packageCelsius);
    if (!fanRpm.empty()) {
        object.insert(QStringLiteral("fanRpm"), intArray(fanRpm));
    }
    putOptional(object, QStringLiteral("othersShare"), othersShare);
    // Counters go out as doubles, like the pre-flight's byte counts.
    if (throttleCount) {
        object.insert(QStringLiteral("throttleCount"), double(*throttleCount));
    }
    if (swap) {
        object.insert(QStringLiteral("swapIn"), double(swap->pagesIn));
        object.insert(QStringLiteral("swapOut"), double(swap->pagesOut));
    }
    return object;
}

RunSample RunSample::fromJson(const QJsonObject& object) {
    RunSample s;
    s.seconds = object.value(QStringLiteral("t")).toDouble();
    s.frequencyMHz = optionalDouble(object, QStringLiteral("frequencyMHz"));
    s.packageCelsius = optionalDouble(object, QStringLiteral("packageCelsius"));
    s.fanRpm = intVector(object.value(QStringLiteral("fanRpm")));
    s.othersShare = optionalDouble(object, QStringLiteral("othersShare"));
    // The double is truncated to an unsigned count. A missing or non-numeric key leaves no count,
    // so the grade skips this sample when it picks the first and last counts.
    if (const auto count = optionalDouble(object, QStringLiteral("throttleCount"))) {
        s.throttleCount = quint64(*count);
    }
    // swapIn alone decides whether the sample has swap counters; a missing swapOut then reads as
    // 0.
    if (object.contains(QStringLiteral("swapIn"))) {
        s.swap = SwapCounters{quint64(object.value(QStringLiteral("swapIn")).toDouble()),
                              quint64(object.value(QStringLiteral("swapOut")).toDouble())};
    }
    return s;
}

} // namespace tarvik
