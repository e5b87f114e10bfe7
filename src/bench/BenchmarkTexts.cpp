#include "bench/BenchmarkTexts.h"

#include <QCoreApplication>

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

// The row names stay the source texts (the CLI's JSON carries them); shown through
// QCoreApplication::translate("Bench", name).
QStringList diskTableRowNames() {
    return {QString::fromUtf8(QT_TRANSLATE_NOOP("Bench", "连续读写")),
            QString::fromUtf8(QT_TRANSLATE_NOOP("Bench", "4K小文件")),
            QString::fromUtf8(QT_TRANSLATE_NOOP("Bench", "4K64线程")),
            QString::fromUtf8(QT_TRANSLATE_NOOP("Bench", "访问时间"))};
}

QString diskWriteColumnTitle() {
    return QCoreApplication::translate("Bench", "写入");
}

QString diskReadColumnTitle() {
    return QCoreApplication::translate("Bench", "读取");
}

namespace ScoreCaptions {

QString cpuTotal() {
    return QCoreApplication::translate("Bench", "CPU成绩：");
}

QString cpuSingleCore() {
    return QCoreApplication::translate("Bench", "单核成绩：");
}

QString memoryScore() {
    return QCoreApplication::translate("Bench", "内存成绩：");
}

QString memorySpeed() {
    return QCoreApplication::translate("Bench", "内存频率：");
}

QString diskTotal() {
    return QCoreApplication::translate("Bench", "综合成绩：");
}

QString diskWrite() {
    return QCoreApplication::translate("Bench", "写入成绩：");
}

QString diskRead() {
    return QCoreApplication::translate("Bench", "读取成绩：");
}

} // namespace ScoreCaptions

} // namespace tarvik
