/*
 * Implements the usage subcommand: it samples processor ticks twice, 500 ms apart, to get a load
 * fraction, then reads the memory fraction and megabyte figures and the documents volume's size,
 * free space and used fraction. Each figure may be missing: in JSON a missing one is written as
 * null (the megabyte figures are left out instead), and in text it shows as "--". Once the options
 * parse, the command exits 0.
 */
#include "cli/UsageCommand.h"

#include "cli/Options.h"
#include "usage/MyCpuUsage.h"
#include "usage/UsageFigures.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace tarvik::cli {

namespace {

// Gap between the two tick samples; the command sleeps this long before the second read.
constexpr int kSampleIntervalMilliseconds = 500;

// Turns a fraction into a whole percent, so 0.426 gives "43%"; a missing figure prints "--".
QString percent(std::optional<float> fraction) {
    return fraction ? QString::asprintf("%.0f%%", *fraction * 100.0) : QStringLiteral("--");
}

} // namespace

QString UsageCommand::summary() const {
    return QCoreApplication::translate("Cli", "本机处理器、内存和硬盘的使用情况");
}

QString UsageCommand::usage() const {
    return QCoreApplication::translate("Cli", "用法：tarvik-cli usage [--json]\n"
                                              "  相隔 0.5 秒两次采样处理器负载，并读取页面上显示的内存和\n"
                                              "  硬盘数据。");
}

int UsageCommand::execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    const QCommandLineOption jsonOption(QStringLiteral("json"));
    parser.addOption(jsonOption);
    if (!parseCommandOptions(parser, name(), arguments, err)) {
        return 2;
    }
    const bool json = parser.isSet(jsonOption);

    std::optional<float> cpu;
    // Falls back to 1 when the processor count is unavailable; the same value feeds loadBetween
    // and the output.
    const quint32 processors = services.processorTicks->processorCount().value_or(1);
    const auto first = services.processorTicks->readTicks();
    QThread::msleep(kSampleIntervalMilliseconds);
    const auto second = services.processorTicks->readTicks();
    // Load needs both samples; if either read failed, cpu stays empty and shows as null or "--".
    if (first && second) {
        cpu = loadBetween(&*first, *second, processors);
    }
    const std::optional<float> memory = memoryUsageFraction(*services.memoryInfo);
    // The first entry is used as the total and the last as the free space, both in GiB; an empty
    // list means no disk figures are shown.
    const QList<qint64> disk = TestMem::getFreeDiskspace(*services.fileSystemInfo, services.documentsPath);
    const std::optional<float> diskUse = diskUsageFraction(*services.fileSystemInfo, services.documentsPath);
    // Read apart from memoryUsageFraction, so the megabyte figures can be missing while the
    // fraction is present, or the reverse.
    const auto memoryFigure = services.memoryInfo->readMemory();

    if (json) {
        QJsonObject object;
        object.insert(QStringLiteral("processors"), static_cast<int>(processors));
        object.insert(QStringLiteral("cpuFraction"), cpu ? QJsonValue(*cpu) : QJsonValue());
        object.insert(QStringLiteral("memoryFraction"), memory ? QJsonValue(*memory) : QJsonValue());
        if (memoryFigure) {
            object.insert(QStringLiteral("memoryUsedMegabytes"), memoryFigure->usedMegabytes);
            object.insert(QStringLiteral("memoryUnusedMegabytes"), memoryFigure->unusedMegabytes);
        }
        // Null rather than 0 when the volume could not be read.
        object.insert(QStringLiteral("diskTotalGiB"), disk.isEmpty() ? QJsonValue() : QJsonValue(disk.first()));
        object.insert(QStringLiteral("diskFreeGiB"), disk.isEmpty() ? QJsonValue() : QJsonValue(disk.last()));
        object.insert(QStringLiteral("diskFraction"), diskUse ? QJsonValue(*diskUse) : QJsonValue());
        out << jsonText(object);
        return 0;
    }
    const QString cpuLabel = QCoreApplication::translate("Home", "CPU使用率:");
    const QString memoryLabel = QCoreApplication::translate("Home", "内存使用率:");
    const QString diskLabel = QCoreApplication::translate("Home", "硬盘使用率:");
    // The first arg call fills %1 and %2 with the label and percentage; the second fills %3 with
    // the processor count.
    out << QCoreApplication::translate("Cli", "%1 %2（%3 个处理器）").arg(cpuLabel, percent(cpu)).arg(processors)
        << '\n';
    if (memoryFigure) {
        out << QCoreApplication::translate("Cli", "%1 %2（已用 %3 MB，未用 %4 MB）")
                   .arg(memoryLabel, percent(memory))
                   .arg(memoryFigure->usedMegabytes)
                   .arg(memoryFigure->unusedMegabytes);
    } else {
        out << memoryLabel << ' ' << percent(memory);
    }
    out << '\n';
    if (!disk.isEmpty()) {
        out << QCoreApplication::translate("Cli", "%1 %2（共 %3 GiB，可用 %4 GiB）")
                   .arg(diskLabel, percent(diskUse))
                   .arg(disk.first())
                   .arg(disk.last());
    } else {
        out << diskLabel << ' ' << percent(diskUse);
    }
    out << '\n';
    return 0;
}

} // namespace tarvik::cli
