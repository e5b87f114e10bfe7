#include "cli/BenchOutput.h"

#include "bench/BenchmarkReports.h"

#include <QJsonArray>

namespace tarvik::cli {

namespace {

// The disk table's row names, as the benchmark page shows them.
const QStringList kDiskRows = {QStringLiteral("连续读写"), QStringLiteral("4K小文件"), QStringLiteral("4K64线程"),
                               QStringLiteral("访问时间")};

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
    table.insert(QStringLiteral("rows"), QJsonArray::fromStringList(kDiskRows));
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
        out << "CPU成绩：" << formatScore(outcome.cpu->multiCoreScore) << '\n';
        out << "单核成绩：" << formatScore(outcome.cpu->singleCoreScore) << '\n';
    }
    if (outcome.memory) {
        out << "内存成绩：" << outcome.memory->score << '\n';
        out << "内存频率：" << outcome.memory->memSpeed << '\n';
        out << "read " << QString::asprintf("%.2f", outcome.memory->readFigure) << " GB/s, write "
            << QString::asprintf("%.2f", outcome.memory->writeFigure) << " GB/s\n";
    }
    if (outcome.disk) {
        const DiskResult& disk = *outcome.disk;
        out << "综合成绩：" << disk.totalScore << '\n';
        out << "写入成绩：" << disk.writeScore << '\n';
        out << "读取成绩：" << disk.readScore << '\n';
        for (int row = 0; row < kDiskRows.size(); ++row) {
            out << kDiskRows[row] << "  写入 " << disk.writeInfo.value(row) << "  读取 " << disk.readInfo.value(row)
                << '\n';
        }
    }
}

} // namespace tarvik::cli
