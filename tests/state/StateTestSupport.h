#pragma once

#include "platform/FileSystemInfo.h"
#include "platform/MemoryInfo.h"
#include "smc/RecordedSMCDriver.h"
#include "smc/FanTool.h"
#include "smc/SMCKit.h"
#include "support/SMCFakes.h"

#include <QStringList>

namespace tarvik::test {

// Opens a recording shipped in resources/smc.
inline SMCDriverOpener shippedOpener(const QString& name) {
    return [path = shippedRecording(name)] { return openRecordedSMCDriver(path); };
}

// Replaces the open SMC connection with a recorded one (the page's next tick reads it).
inline void switchRecording(const QByteArray& recording) {
    if (const auto error = SMCKit::open(recordingOpener(recording))) {
        qFatal("cannot open the test recording: %s", qPrintable(error->description()));
    }
}

// Fan rows of a recording: FNum, and per fan its actual, minimum and maximum speed ("flt ").
inline QByteArray fanRecording(std::initializer_list<const char*> actualSpeeds) {
    QByteArray text = "FNum ui8  0" + QByteArray::number(int(actualSpeeds.size())) + '\n';
    int id = 0;
    for (const char* actual : actualSpeeds) {
        const QByteArray fan = "F" + QByteArray::number(id++);
        text += fan + "Ac flt  " + actual + '\n';
        text += fan + "Mn flt  00 00 96 44\n"; // 1200
        text += fan + "Mx flt  00 e0 ab 45\n"; // 5500
    }
    return text;
}
inline constexpr const char* k1800Rpm = "00 00 e1 44";
inline constexpr const char* k2000Rpm = "00 00 fa 44";
inline constexpr const char* kStopped = "00 00 00 00";

inline FanToolReading toolFan(const QString& current, const QString& min, const QString& max) {
    return FanToolReading{
        {QStringLiteral("current"), current}, {QStringLiteral("min"), min}, {QStringLiteral("max"), max}};
}

// A fan tool that reports `readings` and counts its runs.
struct FakeFanTool {
    QList<FanToolReading> readings;
    int runs = 0;
    FanToolReader reader() {
        return [this] {
            ++runs;
            return readings;
        };
    }
};

struct FixedMemory final : MemoryInfoSource {
    std::optional<MemoryFigure> figure;
    std::optional<MemoryFigure> readMemory() override { return figure; }
};

struct FixedVolume final : FileSystemInfoSource {
    std::variant<FileSystemSize, FileSystemError> size;
    std::variant<FileSystemSize, FileSystemError> attributes(const QString&) override { return size; }
};

inline constexpr quint64 kGiB = quint64(1) << 30;

} // namespace tarvik::test
