#include "bench/BenchmarkTexts.h"

#include <algorithm>

namespace tarvik {

QString benchmarkTitle(BenchmarkKind kind) {
    switch (kind) {
    case BenchmarkKind::cpu:
        return QStringLiteral("CPU");
    case BenchmarkKind::memory:
        return QStringLiteral("memory");
    case BenchmarkKind::disk:
        return QStringLiteral("disk");
    }
    return QString();
}

int benchmarkStepCount(BenchmarkKind kind) {
    switch (kind) {
    case BenchmarkKind::cpu:
        return kCpuRunSteps;
    case BenchmarkKind::memory:
        return kMemoryRunSteps;
    case BenchmarkKind::disk:
        return kDiskRunSteps;
    }
    return 1;
}

QString benchmarkStepName(BenchmarkKind kind, int step) {
    if (step < 1 || step > benchmarkStepCount(kind)) {
        return QString();
    }
    switch (kind) {
    case BenchmarkKind::cpu: {
        static const char* const names[kCpuRunSteps] = {"AES 单线程", "AES 多线程", "LZMA 单线程", "LZMA 多线程"};
        return QString::fromUtf8(names[step - 1]);
    }
    case BenchmarkKind::memory:
        return step == 1 ? QStringLiteral("内存读取") : QStringLiteral("内存写入");
    case BenchmarkKind::disk: {
        // The disk run writes and then reads each row of its table.
        const QString row = diskTableRowNames().value((step - 1) / 2);
        return row + u' ' + (step % 2 == 1 ? QStringLiteral("写入") : QStringLiteral("读取"));
    }
    }
    return QString();
}

QString benchmarkPhaseText(BenchmarkKind kind, int step) {
    const QString name = benchmarkStepName(kind, step);
    return name.isEmpty() ? QString() : name + QStringLiteral(" %1/%2").arg(step).arg(benchmarkStepCount(kind));
}

QString elapsedText(qint64 seconds) {
    seconds = std::max<qint64>(0, seconds);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const QString clock = hours > 0 ? QStringLiteral("%1:%2:%3")
                                          .arg(hours)
                                          .arg(minutes, 2, 10, QLatin1Char('0'))
                                          .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                                    : QStringLiteral("%1:%2").arg(minutes).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("已用时 ") + clock;
}

QStringList diskTableRowNames() {
    return {QStringLiteral("连续读写"), QStringLiteral("4K小文件"), QStringLiteral("4K64线程"),
            QStringLiteral("访问时间")};
}

QString diskWriteColumnTitle() {
    return QStringLiteral("写入");
}

QString diskReadColumnTitle() {
    return QStringLiteral("读取");
}

namespace ScoreCaptions {

QString cpuTotal() {
    return QStringLiteral("CPU成绩：");
}

QString cpuSingleCore() {
    return QStringLiteral("单核成绩：");
}

QString memoryScore() {
    return QStringLiteral("内存成绩：");
}

QString memorySpeed() {
    return QStringLiteral("内存频率：");
}

QString diskTotal() {
    return QStringLiteral("综合成绩：");
}

QString diskWrite() {
    return QStringLiteral("写入成绩：");
}

QString diskRead() {
    return QStringLiteral("读取成绩：");
}

} // namespace ScoreCaptions

} // namespace tarvik
