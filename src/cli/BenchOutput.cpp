#include "cli/BenchOutput.h"

#include "bench/BenchmarkReports.h"
#include "bench/BenchmarkTexts.h"

#include <QJsonArray>

namespace tarvik::cli {

namespace {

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
    return object;
}

} // namespace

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
    if (outcome.status != RunStatus::completed) {
        object.insert(QStringLiteral("reason"), outcome.reason);
    }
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
    if (outcome.disk) {
        const QJsonObject disk = diskJson(*outcome.disk);
        for (auto it = disk.begin(); it != disk.end(); ++it) {
            object.insert(it.key(), it.value());
        }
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
    for (const RunOutcome& outcome : outcomes) {
        QJsonObject run = benchJson(outcome);
        run.remove(QStringLiteral("benchmark"));
        object.insert(benchmarkKindName(outcome.kind), run);
    }
    return object;
}

void printBenchText(const RunOutcome& outcome, QTextStream& out) {
    if (outcome.cpu) {
        out << ScoreCaptions::cpuTotal() << formatScore(outcome.cpu->multiCoreScore) << '\n';
        out << ScoreCaptions::cpuSingleCore() << formatScore(outcome.cpu->singleCoreScore) << '\n';
    }
    if (outcome.memory) {
        out << ScoreCaptions::memoryScore() << outcome.memory->score << '\n';
        out << ScoreCaptions::memorySpeed() << outcome.memory->memSpeed << '\n';
        out << "read " << QString::asprintf("%.2f", outcome.memory->readFigure) << " GB/s, write "
            << QString::asprintf("%.2f", outcome.memory->writeFigure) << " GB/s\n";
    }
    if (outcome.disk) {
        const DiskResult& disk = *outcome.disk;
        out << ScoreCaptions::diskTotal() << disk.totalScore << '\n';
        out << ScoreCaptions::diskWrite() << disk.writeScore << '\n';
        out << ScoreCaptions::diskRead() << disk.readScore << '\n';
        const QStringList rows = diskTableRowNames();
        for (int row = 0; row < rows.size(); ++row) {
            out << rows[row] << "  " << diskWriteColumnTitle() << ' ' << disk.writeInfo.value(row) << "  "
                << diskReadColumnTitle() << ' ' << disk.readInfo.value(row) << '\n';
        }
    }
}

} // namespace tarvik::cli
