/*
 * Turns a benchmark run's outcome into the command line's two output forms: a JSON object for
 * --json and labelled text lines. benchJson builds one run from whichever of its cpu, memory and
 * disk results are present, folds the object from diskJson into its top level, and adds the
 * assessment. allTestJson nests one benchJson per run under its kind name. printBenchText writes
 * the same scores as text and ends with printAssessment, which can also be called on its own.
 * Absent disk request figures are left out of both forms rather than written as zeros.
 */
#include "cli/BenchOutput.h"

#include "bench/BenchmarkReports.h"
#include "bench/BenchmarkTexts.h"
#include "cli/Options.h"
#include "history/ConditionsRecorder.h"
#include "history/Grade.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace tarvik::cli {

namespace {

// Flat disk members plus three nested objects: "figures" with the six phase scores, "table" with
// the row names and the write and read columns as the benchmark page shows them, and "latency"
// with one object per 4K phase that has request figures. benchJson copies these members to the top
// level of the run object.
QJsonObject diskJson(const DiskResult& disk) {
    QJsonObject object;
    object.insert(QStringLiteral("totalScore"), disk.totalScore);
    object.insert(QStringLiteral("readScore"), disk.readScore);
    object.insert(QStringLiteral("writeScore"), disk.writeScore);
    QJsonObject figures;
    figures.insert(QStringLiteral("readNormalScore"), disk.readNormalScore);
    figures.insert(QStringLiteral("read4kScore"), disk.read4kScore);
    figures.insert(QStringLiteral("read4k64Score"), disk.read4k64Score);
    figures.insert(QStringLiteral("writeNormalScore"), disk.writeNormalScore);
    figures.insert(QStringLiteral("write4kScore"), disk.write4kScore);
    figures.insert(QStringLiteral("write4k64Score"), disk.write4k64Score);
    object.insert(QStringLiteral("figures"), figures);
    QJsonObject table;
    table.insert(QStringLiteral("rows"), QJsonArray::fromStringList(diskTableRowNames()));
    table.insert(QStringLiteral("write"), QJsonArray::fromStringList(disk.writeInfo));
    table.insert(QStringLiteral("read"), QJsonArray::fromStringList(disk.readInfo));
    object.insert(QStringLiteral("table"), table);
    const DiskRequestFigures& requests = disk.requests;
    QJsonObject latency;
    // Pointers to the optionals avoid copying them; the listed order does not decide the output
    // order, since QJsonObject keeps its keys sorted.
    const std::pair<const char*, const std::optional<LatencyPercentiles>*> phases[] = {
        {"write4k", &requests.write4k},
        {"read4k", &requests.read4k},
        {"write4k64", &requests.write4k64},
        {"read4k64", &requests.read4k64}};
    for (const auto& [name, value] : phases) {
        if (*value) {
            // The request count is cast to double because QJsonValue stores every JSON number as a
            // double.
            latency.insert(QString::fromLatin1(name),
                           QJsonObject{{QStringLiteral("p50Us"), (*value)->p50},
                                       {QStringLiteral("p99Us"), (*value)->p99},
                                       {QStringLiteral("p999Us"), (*value)->p999},
                                       {QStringLiteral("requests"), double((*value)->requests)}});
        }
    }
    // When no 4K phase has request figures, the whole "latency" member is left out rather than
    // written as an empty object.
    if (!latency.isEmpty()) {
        object.insert(QStringLiteral("latency"), latency);
    }
    // Bytes per second become decimal megabytes, matching the units note: 2,500,000,000 B/s is
    // written as 2500.
    if (requests.sequentialReadBytesPerSecond) {
        object.insert(QStringLiteral("sequentialReadMBps"), *requests.sequentialReadBytesPerSecond / 1e6);
    }
    if (requests.sequentialWriteBytesPerSecond) {
        object.insert(QStringLiteral("sequentialWriteMBps"), *requests.sequentialWriteBytesPerSecond / 1e6);
    }
    object.insert(QStringLiteral("units"),
                  QStringLiteral("MBps: 10^6 bytes per second; latency: microseconds per request"));
    return object;
}

// `line` has the three percentiles as %1 to %3 and the number of requests as %4.
QString latencyLine(const QString& line, const std::optional<LatencyPercentiles>& latency) {
    // An absent phase gives an empty string, so the caller can stream all four lines
    // unconditionally and only present phases appear.
    if (!latency) {
        return QString();
    }
    // Percentiles get one decimal, so a p50 of 83.46 µs prints as 83.5; the request count is
    // printed whole.
    return line.arg(QString::number(latency->p50, 'f', 1), QString::number(latency->p99, 'f', 1),
                    QString::number(latency->p999, 'f', 1), QString::number(latency->requests)) +
           u'\n';
}

} // namespace

// The failed case breaks out so that it, and any value no case matches, share the final return.
QString statusName(RunStatus status) {
    switch (status) {
    case RunStatus::completed:
        return QStringLiteral("completed");
    case RunStatus::cancelled:
        return QStringLiteral("cancelled");
    case RunStatus::failed:
        break;
    }
    return QStringLiteral("failed");
}

QJsonObject benchJson(const RunOutcome& outcome) {
    QJsonObject object;
    object.insert(QStringLiteral("benchmark"), benchmarkKindName(outcome.kind));
    object.insert(QStringLiteral("status"), statusName(outcome.status));
    // A completed run carries no "reason" member at all.
    if (outcome.status != RunStatus::completed) {
        object.insert(QStringLiteral("reason"), outcome.reason);
    }
    // The CPU run's total score is its multi-core score; the phase scores go into a nested
    // "phases" object under their stored names.
    if (outcome.cpu) {
        const CpuResult& cpu = *outcome.cpu;
        object.insert(QStringLiteral("totalScore"), cpu.multiCoreScore);
        object.insert(QStringLiteral("singleCoreScore"), cpu.singleCoreScore);
        QJsonObject phases;
        phases.insert(QStringLiteral("single7zAesScore"), cpu.phases.single7zAesScore);
        phases.insert(QStringLiteral("muti7zAesScore"), cpu.phases.muti7zAesScore);
        phases.insert(QStringLiteral("single7zUnzipScore"), cpu.phases.single7zUnzipScore);
        phases.insert(QStringLiteral("single7zZipScore"), cpu.phases.single7zZipScore);
        phases.insert(QStringLiteral("muti7zZipOK"), cpu.phases.muti7zZipOK);
        phases.insert(QStringLiteral("muti7zUnZipOK"), cpu.phases.muti7zUnZipOK);
        object.insert(QStringLiteral("phases"), phases);
    }
    if (outcome.memory) {
        const MemoryResult& memory = *outcome.memory;
        object.insert(QStringLiteral("totalScore"), memory.score);
        object.insert(QStringLiteral("readGBps"), memory.readFigure);
        object.insert(QStringLiteral("writeGBps"), memory.writeFigure);
        object.insert(QStringLiteral("memSpeed"), memory.memSpeed);
    }
    // Disk members are merged into this object instead of nested, so a disk run has the same flat
    // "totalScore" shape as the CPU and memory runs; a key repeated here replaces the earlier
    // value.
    if (outcome.disk) {
        const QJsonObject disk = diskJson(*outcome.disk);
        for (auto it = disk.begin(); it != disk.end(); ++it) {
            object.insert(it.key(), it.value());
        }
    }
    if (outcome.assessment) {
        const RunAssessment& assessment = *outcome.assessment;
        object.insert(QStringLiteral("grade"), assessment.grade);
        object.insert(QStringLiteral("reasons"), QJsonArray::fromStringList(assessment.reasons));
        object.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(assessment.warnings));
        // An absent change and a history id of zero or less become JSON null, so these keys are
        // present whenever an assessment is.
        object.insert(QStringLiteral("changePercent"),
                      assessment.changePercent ? QJsonValue(*assessment.changePercent) : QJsonValue());
        object.insert(QStringLiteral("historyId"),
                      assessment.historyId > 0 ? QJsonValue(double(assessment.historyId)) : QJsonValue());
        object.insert(QStringLiteral("conditions"), assessment.conditions);
    }
    return object;
}

QJsonObject allTestJson(RunStatus status, const QString& reason, const std::vector<RunOutcome>& outcomes) {
    QJsonObject object;
    object.insert(QStringLiteral("benchmark"), QStringLiteral("all"));
    object.insert(QStringLiteral("status"), statusName(status));
    if (status != RunStatus::completed) {
        object.insert(QStringLiteral("reason"), reason);
    }
    // Each run sits under its kind name ("cpu", "memory", "disk") without its own "benchmark"
    // member, which the key already gives; a second outcome of the same kind would replace the
    // first.
    for (const RunOutcome& outcome : outcomes) {
        QJsonObject run = benchJson(outcome);
        run.remove(QStringLiteral("benchmark"));
        object.insert(benchmarkKindName(outcome.kind), run);
    }
    return object;
}

// Writes the blocks for whichever results are present, in CPU, memory, disk order, then the
// assessment when there is one.
void printBenchText(const RunOutcome& outcome, QTextStream& out) {
    if (outcome.cpu) {
        out << ScoreCaptions::cpuTotal() << formatScore(outcome.cpu->multiCoreScore) << '\n';
        out << ScoreCaptions::cpuSingleCore() << formatScore(outcome.cpu->singleCoreScore) << '\n';
    }
    if (outcome.memory) {
        out << ScoreCaptions::memoryScore() << outcome.memory->score << '\n';
        out << ScoreCaptions::memorySpeed() << outcome.memory->memSpeed << '\n';
        out << QCoreApplication::translate("Cli", "读取 %1 GB/s，写入 %2 GB/s")
                   .arg(QString::number(outcome.memory->readFigure, 'f', 2),
                        QString::number(outcome.memory->writeFigure, 'f', 2))
            << '\n';
    }
    if (outcome.disk) {
        const DiskResult& disk = *outcome.disk;
        out << ScoreCaptions::diskTotal() << disk.totalScore << '\n';
        out << ScoreCaptions::diskWrite() << disk.writeScore << '\n';
        out << ScoreCaptions::diskRead() << disk.readScore << '\n';
        const QStringList rows = diskTableRowNames();
        for (int row = 0; row < rows.size(); ++row) {
            // Row names are looked up as translation sources in the "Bench" context; value(row)
            // yields an empty cell if a column has fewer entries than there are rows.
            out << QCoreApplication::translate("Bench", rows[row].toUtf8().constData()) << "  "
                << diskWriteColumnTitle() << ' ' << disk.writeInfo.value(row) << "  " << diskReadColumnTitle() << ' '
                << disk.readInfo.value(row) << '\n';
        }
        const DiskRequestFigures& requests = disk.requests;
        out << latencyLine(
                   QCoreApplication::translate("Cli", "4K 写入  p50 %1 µs  p99 %2 µs  p99.9 %3 µs  （%4 次请求）"),
                   requests.write4k)
            << latencyLine(
                   QCoreApplication::translate("Cli", "4K 读取  p50 %1 µs  p99 %2 µs  p99.9 %3 µs  （%4 次请求）"),
                   requests.read4k)
            << latencyLine(
                   QCoreApplication::translate("Cli", "4K64 写入  p50 %1 µs  p99 %2 µs  p99.9 %3 µs  （%4 次请求）"),
                   requests.write4k64)
            << latencyLine(
                   QCoreApplication::translate("Cli", "4K64 读取  p50 %1 µs  p99 %2 µs  p99.9 %3 µs  （%4 次请求）"),
                   requests.read4k64);
        // The sequential line needs both directions; with only one of them measured, the line is
        // left out.
        if (requests.sequentialReadBytesPerSecond && requests.sequentialWriteBytesPerSecond) {
            out << QCoreApplication::translate("Cli", "顺序写入 %1 MB/s，读取 %2 MB/s（MB = 10^6 字节）")
                       .arg(QString::number(*requests.sequentialWriteBytesPerSecond / 1e6, 'f', 1),
                            QString::number(*requests.sequentialReadBytesPerSecond / 1e6, 'f', 1))
                << '\n';
        }
    }
    if (outcome.assessment) {
        printAssessment(*outcome.assessment, out);
    }
}

void printAssessment(const RunAssessment& assessment, QTextStream& out) {
    // Warnings about pre-run conditions come first, their texts joined with "; ".
    if (!assessment.warnings.isEmpty()) {
        out << QCoreApplication::translate("Cli", "运行前条件不佳：%1")
                   .arg(reasonTexts(assessment.warnings).join(QStringLiteral("; ")))
            << '\n';
    }
    // The grade is shown by its stored name (valid, degraded, invalid), as the history lists it.
    if (assessment.reasons.isEmpty()) {
        out << QCoreApplication::translate("Cli", "评级：%1").arg(assessment.grade) << '\n';
    } else {
        out << QCoreApplication::translate("Cli", "评级：%1（%2）")
                   .arg(assessment.grade, reasonTexts(assessment.reasons).join(QStringLiteral("; ")))
            << '\n';
    }
    // A missing change or a non-positive history id prints no line at all, unlike the JSON form,
    // which writes null.
    if (assessment.changePercent) {
        out << changeText(*assessment.changePercent) << '\n';
    }
    if (assessment.historyId > 0) {
        out << QCoreApplication::translate("Cli", "运行历史编号：%1").arg(assessment.historyId) << '\n';
    }
}

} // namespace tarvik::cli
