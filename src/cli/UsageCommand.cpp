#include "cli/UsageCommand.h"

#include "cli/Options.h"
#include "usage/MyCpuUsage.h"
#include "usage/UsageFigures.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace tarvik::cli {

namespace {

constexpr int kSampleIntervalMilliseconds = 500;

QString percent(std::optional<float> fraction) {
    return fraction ? QString::asprintf("%.0f%%", *fraction * 100.0) : QStringLiteral("--");
}

} // namespace

QString UsageCommand::summary() const {
    return QStringLiteral("processor, memory and disk use of this machine");
}

QString UsageCommand::usage() const {
    return QStringLiteral("Usage: tarvik-cli usage [--json]\n"
                          "  Samples the processor load twice, 0.5 s apart, and reads the memory and\n"
                          "  disk figures the pages show.");
}

int UsageCommand::execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) {
    const auto flags = acceptFlags(name(), arguments, {"--json"}, err);
    if (!flags) {
        return 2;
    }
    const bool json = flags->contains(QStringLiteral("--json"));

    std::optional<float> cpu;
    const quint32 processors = services.processorTicks->processorCount().value_or(1);
    const auto first = services.processorTicks->readTicks();
    QThread::msleep(kSampleIntervalMilliseconds);
    const auto second = services.processorTicks->readTicks();
    if (first && second) {
        cpu = loadBetween(&*first, *second, processors);
    }
    const std::optional<float> memory = memoryUsageFraction(*services.memoryInfo);
    const QList<qint64> disk = TestMem::getFreeDiskspace(*services.fileSystemInfo, services.documentsPath);
    const std::optional<float> diskUse = diskUsageFraction(*services.fileSystemInfo, services.documentsPath);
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
        object.insert(QStringLiteral("diskTotalGiB"), disk.isEmpty() ? QJsonValue() : QJsonValue(disk.first()));
        object.insert(QStringLiteral("diskFreeGiB"), disk.isEmpty() ? QJsonValue() : QJsonValue(disk.last()));
        object.insert(QStringLiteral("diskFraction"), diskUse ? QJsonValue(*diskUse) : QJsonValue());
        out << jsonText(object);
        return 0;
    }
    out << QCoreApplication::translate("Home", "CPU使用率:") << ' ' << percent(cpu) << " (" << processors
        << " processors)\n";
    out << QCoreApplication::translate("Home", "内存使用率:") << ' ' << percent(memory);
    if (memoryFigure) {
        out << " (" << memoryFigure->usedMegabytes << " MB used, " << memoryFigure->unusedMegabytes << " MB unused)";
    }
    out << '\n';
    out << QCoreApplication::translate("Home", "硬盘使用率:") << ' ' << percent(diskUse);
    if (!disk.isEmpty()) {
        out << " (" << disk.first() << " GiB total, " << disk.last() << " GiB available)";
    }
    out << '\n';
    return 0;
}

} // namespace tarvik::cli
