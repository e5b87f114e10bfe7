/*
 * Identifies the machine's hardware through a HardwareInfoSource and the bundle's smartctl tool,
 * condenses the memory modules into one summary, stores component names in the user defaults, and
 * lays the overview out as the home page's table rows. loadHardwareOverview runs identifyHardware
 * and then storeHardwareKeys, so the stored keys come from the overview just read. Both the disk
 * model and the full smartctl report are kept, so the detail view can use the report without
 * running the tool again.
 */
#include "overview/HardwareOverview.h"

#include "overview/HardwareParsers.h"
#include "util/Bundle.h"
#include "util/CommandRunner.h"
#include "util/Logging.h"
#include "util/StoredKeys.h"
#include "util/UserDefaults.h"

#include <QCoreApplication>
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
        // Manufacturer, size, type and speed are overwritten on each pass, so the last module's
        // values win; only the total accumulates.
        manufacturer = memoryManufacturerName(module.manufacturer);
        size = module.size;
        type = module.type;
        summary.speed = module.speed;
        // Every run of digits in the size text is added as it stands, in whatever unit the text
        // uses; a run too long for qint64 fails toLongLong and is skipped.
        for (const QString& piece : module.size.split(nonDigit, Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 value = piece.toLongLong(&ok);
            if (ok) {
                summary.totalSize += value;
            }
        }
    }
    summary.moduleCount = modules.size();
    // With no modules this gives spaces and an "x" with no count; with two modules it ends in "
    // x2".
    summary.rowText = manufacturer + u' ' + size + u' ' + type + u' ' + summary.speed + QStringLiteral(" x") +
                      (modules.isEmpty() ? QString() : QString::number(modules.size()));
    return summary;
}

QString installedMemoryText(quint64 bytes) {
    // Rounds up to whole gibibytes: exactly 17179869184 bytes stays 16, one byte more gives 17,
    // and 0 gives "0 GB".
    constexpr quint64 gibibyte = 1073741824;
    // The kernel keeps a little for itself: 15.6 GiB counted is a 16 GB machine.
    return QString::number((bytes + gibibyte - 1) / gibibyte) + QStringLiteral(" GB");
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

QString smartctlReport(const QString& bundlePath) {
    // The tool is found under the bundle path and is always asked about disk0; whatever runCommand
    // returns is logged and passed back.
    const QString output = runCommand(resourceToolPath(bundlePath, QStringLiteral("smartctl")),
                                      {QStringLiteral("-a"), QStringLiteral("disk0")});
    qCDebug(lcOverview).noquote() << output;
    return output;
}

std::optional<QString> diskModelOfReport(const QString& report) {
    const auto identity = parseSmartctlIdentity(report);
    // When the report parses, the model is returned for every device class; only ATA disks also
    // log it.
    if (!identity) {
        return std::nullopt;
    }
    if (identity->deviceClass == SmartctlIdentity::DeviceClass::ata) {
        qCDebug(lcOverview).noquote() << identity->model;
    }
    return identity->model;
}

std::optional<QString> diskModel(const QString& bundlePath) {
    // Runs smartctl again on every call.
    return diskModelOfReport(smartctlReport(bundlePath));
}

HardwareOverview identifyHardware(HardwareInfoSource& source, const QString& bundlePath) {
    HardwareOverview overview;
    overview.machineModel = source.machineModel();
    overview.osVersion = source.osVersion();
    overview.processor = source.processorBrand();
    overview.boardId = source.boardId();
    overview.graphicsNames = source.graphicsNames();
    const QList<MemoryModule> modules = source.memoryModules();
    overview.memory = summarizeMemory(modules);
    overview.memoryModules = modules;
    if (modules.isEmpty()) {
        // Without a readable module record (SMBIOS needs root) the row names the memory the system
        // has rather than reading "    x".
        const auto total = source.memoryTotalBytes();
        // On this path moduleCount stays 0 and the row reads like "16 GB"; with no total either,
        // the row is empty and totalSize stays 0.
        overview.memory.rowText = total ? installedMemoryText(*total) : QString();
        if (total) {
            // totalSize becomes the number before the first space of that text, so "16 GB" stores
            // 16, the same rounded-up figure.
            overview.memory.totalSize = installedMemoryText(*total).section(u' ', 0, 0).toLongLong();
        }
    }
    overview.displayNames = source.displayNames();
    // The whole report is kept so the disk's detail view can parse it without running smartctl
    // again.
    overview.diskReport = smartctlReport(bundlePath);
    overview.diskModel = diskModelOfReport(overview.diskReport);
    return overview;
}

void storeHardwareKeys(const HardwareOverview& overview, UserDefaults& defaults) {
    writeStored(defaults, StoredKeys::cpuName, overview.processor);
    // The graphics and disk keys are written only when a value exists; otherwise this call leaves
    // whatever the defaults already held.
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

QString componentKindName(ComponentKind kind) {
    switch (kind) {
    case ComponentKind::processor:
        return QStringLiteral("processor");
    case ComponentKind::board:
        return QStringLiteral("board");
    case ComponentKind::graphics:
        return QStringLiteral("graphics");
    case ComponentKind::memory:
        return QStringLiteral("memory");
    case ComponentKind::display:
        return QStringLiteral("display");
    case ComponentKind::disk:
        return QStringLiteral("disk");
    }
    // Reached only for a value outside the enum.
    return QString();
}

QList<HardwareRow> hardwareRows(const HardwareOverview& overview) {
    QList<HardwareRow> rows;
    // QT_TRANSLATE_NOOP only marks the label for translation, so the row keeps the source text;
    // the icon names are used as they stand.
    rows.append({QStringLiteral("画板 32"), QString::fromUtf8(QT_TRANSLATE_NOOP("Home", "处理器")), overview.processor,
                 ComponentKind::processor, 0});
    rows.append({QStringLiteral("画板 32 副本"), QString::fromUtf8(QT_TRANSLATE_NOOP("Home", "主板ID")),
                 overview.boardId, ComponentKind::board, 0});
    // The index counts rows of one kind, so graphics and display rows are numbered from 0 in list
    // order; each single row uses 0.
    for (int i = 0; i < overview.graphicsNames.size(); ++i) {
        rows.append({QStringLiteral("画板 32 副本 2"), QString::fromUtf8(QT_TRANSLATE_NOOP("Home", "显卡")),
                     overview.graphicsNames.at(i), ComponentKind::graphics, i});
    }
    rows.append({QStringLiteral("画板 32 副本 3"), QString::fromUtf8(QT_TRANSLATE_NOOP("Home", "内存")),
                 overview.memory.rowText, ComponentKind::memory, 0});
    for (int i = 0; i < overview.displayNames.size(); ++i) {
        rows.append({QStringLiteral("画板 32 副本 5"), QString::fromUtf8(QT_TRANSLATE_NOOP("Home", "显示器")),
                     overview.displayNames.at(i), ComponentKind::display, i});
    }
    rows.append({QStringLiteral("画板 32 副本 4"), QString::fromUtf8(QT_TRANSLATE_NOOP("Home", "硬盘")),
                 overview.diskModel.value_or(QString()), ComponentKind::disk, 0});
    return rows;
}

HardwareOverview loadHardwareOverview(HardwareInfoSource& source, const QString& bundlePath, UserDefaults& defaults) {
    const HardwareOverview overview = identifyHardware(source, bundlePath);
    storeHardwareKeys(overview, defaults);
    return overview;
}

} // namespace tarvik
