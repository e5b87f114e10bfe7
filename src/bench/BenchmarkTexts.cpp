#include "bench/BenchmarkTexts.h"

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
