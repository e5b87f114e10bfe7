#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tarvik {

// What the component detail views show beyond the names of the hardware table. Every field the
// machine does not give stays empty (or nothing), and the view shows its placeholder for it.

struct ProcessorDetails {
    QString brand;
    int cores = 0;   // physical cores; 0 when unknown
    int threads = 0; // logical processors; 0 when unknown
    // One entry per cache level and kind: its name and its size, such as {"L1 数据", "32 KB × 8"}
    // (size per instance × instances).
    QList<std::pair<QString, QString>> caches;
    std::optional<double> baseMegahertz;
    std::optional<double> maximumMegahertz;
    std::optional<double> currentMegahertz;
    QStringList flags;
};

struct MemoryModuleDetails {
    QString slot; // "DIMM A1", "ChannelA-DIMM0"
    QString manufacturer;
    QString size;  // "8 GB"
    QString type;  // "DDR4"
    QString speed; // "2667 MHz"
    QString partNumber;
    friend bool operator==(const MemoryModuleDetails&, const MemoryModuleDetails&) = default;
};

struct GraphicsDetails {
    QString name;
    QString address; // PCI address, "0000:01:00.0"
    QString ids;     // vendor and device, "10de:2206"
    QString driver;  // the kernel driver bound to it
};

struct DisplayDetails {
    QString name;
    QString maker;       // the maker's name (PNP id database), else its three-letter id
    QString connector;   // "HDMI-A-1"
    int widthPixels = 0; // preferred mode; 0 when unknown
    int heightPixels = 0;
    int widthCentimetres = 0; // image size; 0 when unknown
    int heightCentimetres = 0;
    std::optional<double> refreshHertz;
};

struct DiskDetails {
    QString model;
    std::optional<quint64> capacityBytes;
    QString interfaceName; // "NVMe", "SATA 3.2, 6.0 Gb/s", "virtio"
    QString health;        // smartctl's self-assessment: "PASSED", "FAILED!"
    std::optional<int> celsius;
    QString device; // "nvme0n1"
};

// The readers of the detail views. The lists are in the order of the hardware table's rows
// (graphicsNames, displayNames of HardwareInfoSource).
class ComponentDetailsSource {
public:
    virtual ~ComponentDetailsSource() = default;
    virtual ProcessorDetails processor() = 0;
    // The installed memory modules with their slots and part numbers; empty when their records
    // cannot be read (the overview's module texts then stand in).
    virtual QList<MemoryModuleDetails> memoryModules() = 0;
    virtual QList<GraphicsDetails> graphics() = 0;
    virtual QList<DisplayDetails> displays() = 0;
    // The system disk: what `smartctlReport` (the output of `smartctl -a disk0`) says, completed
    // from the platform's own tables.
    virtual DiskDetails disk(const QString& smartctlReport) = 0;
};

} // namespace tarvik
