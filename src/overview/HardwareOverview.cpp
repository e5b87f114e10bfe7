#include "overview/HardwareOverview.h"

#include "overview/HardwareParsers.h"
#include "util/Bundle.h"
#include "util/CommandRunner.h"
#include "util/StoredKeys.h"
#include "util/UserDefaults.h"

#include <QRegularExpression>

namespace tarvik {

QString memoryManufacturerName(const QString& manufacturer) {
    if (manufacturer == QStringLiteral("0x80AD")) {
        return QStringLiteral("SK Hynix");
    }
    if (manufacturer == QStringLiteral("0x80CE")) {
        return QStringLiteral("Samsung");
    }
    return manufacturer;
}

MemorySummary summarizeMemory(const QList<MemoryModule>& modules) {
    static const QRegularExpression nonDigit(QStringLiteral("[^0-9]"));
    MemorySummary summary;
    QString manufacturer;
    QString size;
    QString type;
    for (const MemoryModule& module : modules) {
        manufacturer = memoryManufacturerName(module.manufacturer);
        size = module.size;
        type = module.type;
        summary.speed = module.speed;
        for (const QString& piece : module.size.split(nonDigit, Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 value = piece.toLongLong(&ok);
            if (ok) {
                summary.totalSize += value;
            }
        }
    }
    summary.moduleCount = modules.size();
    summary.rowText = manufacturer + u' ' + size + u' ' + type + u' ' + summary.speed + QStringLiteral(" x") +
                      (modules.isEmpty() ? QString() : QString::number(modules.size()));
    return summary;
}

std::optional<QString> reportedGraphicsName(const QStringList& graphicsNames) {
    std::optional<QString> reported;
    for (const QString& name : graphicsNames) {
        if (name.contains(QStringLiteral("AMD"), Qt::CaseInsensitive) ||
            name.contains(QStringLiteral("Nvidia"), Qt::CaseInsensitive)) {
            reported = name;
        }
    }
    return reported;
}

std::optional<QString> diskModel(const QString& bundlePath) {
    const QString output = runCommand(resourceToolPath(bundlePath, QStringLiteral("smartctl")),
                                      {QStringLiteral("-a"), QStringLiteral("disk0")});
    qInfo().noquote() << output;
    const auto identity = parseSmartctlIdentity(output);
    if (!identity) {
        return std::nullopt;
    }
    if (identity->deviceClass == SmartctlIdentity::DeviceClass::ata) {
        qInfo().noquote() << identity->model;
    }
    return identity->model;
}

HardwareOverview identifyHardware(HardwareInfoSource& source, const QString& bundlePath) {
    HardwareOverview overview;
    overview.machineModel = source.machineModel();
    overview.osVersion = source.osVersion();
    overview.processor = source.processorBrand();
    overview.boardId = source.boardId();
    overview.graphicsNames = source.graphicsNames();
    overview.memory = summarizeMemory(source.memoryModules());
    overview.displayNames = source.displayNames();
    overview.diskModel = diskModel(bundlePath);
    return overview;
}

void storeHardwareKeys(const HardwareOverview& overview, UserDefaults& defaults) {
    writeStored(defaults, StoredKeys::cpuName, overview.processor);
    if (const auto graphics = reportedGraphicsName(overview.graphicsNames)) {
        writeStored(defaults, StoredKeys::gpuName, *graphics);
    }
    writeStored(defaults, StoredKeys::memSize, overview.memory.totalSize);
    writeStored(defaults, StoredKeys::memChannel, overview.memory.moduleCount);
    writeStored(defaults, StoredKeys::memName, overview.memory.rowText);
    writeStored(defaults, StoredKeys::memSpeed, overview.memory.speed);
    if (overview.diskModel) {
        writeStored(defaults, StoredKeys::hddName, *overview.diskModel);
    }
}

QList<HardwareRow> hardwareRows(const HardwareOverview& overview) {
    QList<HardwareRow> rows;
    rows.append({QStringLiteral("画板 32"), QStringLiteral("处理器"), overview.processor});
    rows.append({QStringLiteral("画板 32 副本"), QStringLiteral("主板ID"), overview.boardId});
    for (const QString& name : overview.graphicsNames) {
        rows.append({QStringLiteral("画板 32 副本 2"), QStringLiteral("显卡"), name});
    }
    rows.append({QStringLiteral("画板 32 副本 3"), QStringLiteral("内存"), overview.memory.rowText});
    for (const QString& name : overview.displayNames) {
        rows.append({QStringLiteral("画板 32 副本 5"), QStringLiteral("显示器"), name});
    }
    rows.append({QStringLiteral("画板 32 副本 4"), QStringLiteral("硬盘"), overview.diskModel.value_or(QString())});
    return rows;
}

HardwareOverview loadHardwareOverview(HardwareInfoSource& source, const QString& bundlePath, UserDefaults& defaults) {
    const HardwareOverview overview = identifyHardware(source, bundlePath);
    storeHardwareKeys(overview, defaults);
    return overview;
}

} // namespace tarvik
