#pragma once

#include "platform/HardwareInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvik {

class UserDefaults;

// What a hardware row names.
enum class ComponentKind { processor, board, graphics, memory, display, disk };
// "processor", "board", "graphics", "memory", "display", "disk".
QString componentKindName(ComponentKind kind);

// One row of the home page's hardware table: image name, component label, identified text; and
// which component it is (the index counts rows of the same kind: the second display is 1).
struct HardwareRow {
    QString icon;
    QString name;
    QString value;
    ComponentKind kind = ComponentKind::processor;
    int index = 0;
    friend bool operator==(const HardwareRow&, const HardwareRow&) = default;
};

// The memory row and the figures stored beside it.
struct MemorySummary {
    // Manufacturer, size, type and speed of the last module, then " x" and the module count:
    // "Samsung 8 GB DDR4 2667 MHz x2".
    QString rowText;
    // The sum of the numbers in the modules' size texts (two "8 GB" modules give 16).
    qint64 totalSize = 0;
    qint64 moduleCount = 0;
    // The last module's speed text.
    QString speed;
};

// "0x80AD" is "SK Hynix", "0x80CE" is "Samsung"; any other manufacturer text is kept.
QString memoryManufacturerName(const QString& manufacturer);
MemorySummary summarizeMemory(const QList<MemoryModule>& modules);
// The memory a system counts, in whole gigabytes rounded up ("16 GB" for 15.6 GiB counted).
QString installedMemoryText(quint64 bytes);

// The graphics name stored for the device report: the last one that contains "AMD" or "Nvidia",
// compared without regard to case (the platform spells the maker "NVIDIA"). Nothing if none does.
std::optional<QString> reportedGraphicsName(const QStringList& graphicsNames);

// The output of the bundle's smartctl tool for the system disk ("-a disk0"); it goes to the log.
QString smartctlReport(const QString& bundlePath);
// The disk model a smartctl report names (the log gets the model line of ATA disks).
std::optional<QString> diskModelOfReport(const QString& report);
// The system disk's model, read with the bundle's smartctl tool ("-a disk0"); the tool's whole
// output goes to the log. Nothing when the tool prints no model line.
std::optional<QString> diskModel(const QString& bundlePath);

// Everything the hardware identification names.
struct HardwareOverview {
    QString machineModel;
    QString osVersion;
    QString processor;
    QString boardId;
    QStringList graphicsNames;
    MemorySummary memory;
    // The modules the memory row sums up (empty when none is readable).
    QList<MemoryModule> memoryModules;
    QStringList displayNames;
    std::optional<QString> diskModel;
    // The whole `smartctl -a disk0` output the disk model was read from (for the disk's details).
    QString diskReport;
};

// Everything named, once. Without a readable memory module the memory row (and K_MEM_NAME,
// K_MEM_SIZE) take the system's memory total; without that too, the row is empty.
HardwareOverview identifyHardware(HardwareInfoSource& source, const QString& bundlePath);

// Writes the component keys: K_CPU_NAME, K_GPU_NAME (only with a qualifying graphics name),
// K_MEM_NAME, K_MEM_SIZE, K_MEM_CHANNEL, memSpeed and K_HDD_NAME (only with a disk model).
void storeHardwareKeys(const HardwareOverview& overview, UserDefaults& defaults);

// The table rows in page order: processor, board, one per graphics name, memory, one per
// display name, disk (empty value without a model).
QList<HardwareRow> hardwareRows(const HardwareOverview& overview);

// What the home page does on loading: identify everything and store the keys. Nothing is cached;
// every call reads the machine again.
HardwareOverview loadHardwareOverview(HardwareInfoSource& source, const QString& bundlePath, UserDefaults& defaults);

} // namespace tarvik
