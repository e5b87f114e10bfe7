/*
 * Maps each benchmark kind and step to the texts that the benchmark page and the CLI show, and
 * formats the elapsed-time line. Step names are kept as source strings marked with
 * QT_TRANSLATE_NOOP and are translated in the "Bench" context only when returned.
 * benchmarkPhaseText builds on benchmarkStepName, which first checks the step against
 * benchmarkStepCount. The disk step names come from diskTableRowNames, so that list's order also
 * sets the order of the disk steps.
 */
#include "bench/BenchmarkTexts.h"

#include <QCoreApplication>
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
    // Reached only for a value outside the enum, which gives an empty title.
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
    // A kind outside the enum counts as one step, so step 1 passes benchmarkStepName's range check
    // and then falls through to its empty return.
    return 1;
}

QString benchmarkStepName(BenchmarkKind kind, int step) {
    // This range check keeps the array index below in bounds: CPU step 4 reads names[3], and step
    // 0 or 5 returns empty first.
    if (step < 1 || step > benchmarkStepCount(kind)) {
        return QString();
    }
    switch (kind) {
    case BenchmarkKind::cpu: {
        static const char* const names[kCpuRunSteps] = {
            QT_TRANSLATE_NOOP("Bench", "AES 单线程"), QT_TRANSLATE_NOOP("Bench", "AES 多线程"),
            QT_TRANSLATE_NOOP("Bench", "LZMA 单线程"), QT_TRANSLATE_NOOP("Bench", "LZMA 多线程")};
        // QT_TRANSLATE_NOOP only marks the texts for extraction; this call does the actual lookup.
        return QCoreApplication::translate("Bench", names[step - 1]);
    }
    case BenchmarkKind::memory:
        // After the range check only steps 1 and 2 reach here, so any step other than 1 is the
        // second one.
        return step == 1 ? QCoreApplication::translate("Bench", "内存读取")
                         : QCoreApplication::translate("Bench", "内存写入");
    case BenchmarkKind::disk: {
        // The disk run writes and then reads each row of its table.
        const QString row =
            QCoreApplication::translate("Bench", diskTableRowNames().value((step - 1) / 2).toUtf8().constData());
        return row + u' ' +
               (step % 2 == 1 ? QCoreApplication::translate("Bench", "写入")
                              : QCoreApplication::translate("Bench", "读取"));
    }
    }
    return QString();
}

QString benchmarkPhaseText(BenchmarkKind kind, int step) {
    const QString name = benchmarkStepName(kind, step);
    // An invalid step gives an empty text rather than a bare counter. For CPU step 3 this is the
    // step name followed by " 3/4".
    return name.isEmpty() ? QString() : name + QStringLiteral(" %1/%2").arg(step).arg(benchmarkStepCount(kind));
}

QString elapsedText(qint64 seconds) {
    // Negative values are clamped to zero. Example: 3723 s gives hours 1, minutes 62 % 60 = 2 and
    // seconds 3, so "1:02:03". 450 s has no hours and gives "7:30", with the minutes unpadded.
    seconds = std::max<qint64>(0, seconds);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const QString clock = hours > 0 ? QStringLiteral("%1:%2:%3")
                                          .arg(hours)
                                          .arg(minutes, 2, 10, QLatin1Char('0'))
                                          .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                                    : QStringLiteral("%1:%2").arg(minutes).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QCoreApplication::translate("Bench", "已用时 %1").arg(clock);
}

// The row names stay the source texts (the CLI's JSON carries them); shown through
// QCoreApplication::translate("Bench", name).
QStringList diskTableRowNames() {
    // fromUtf8 is needed because the marked literals are non-ASCII UTF-8 bytes.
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
