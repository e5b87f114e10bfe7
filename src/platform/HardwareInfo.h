#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvik {

// One installed memory module, with the texts the memory report gives for it: manufacturer as
// reported (a JEDEC code such as "0x80CE" or a name), size ("8 GB"), speed ("2667 MHz") and type
// ("DDR4"). A text the source does not know is empty.
struct MemoryModule {
    QString manufacturer;
    QString size;
    QString speed;
    QString type;
    friend bool operator==(const MemoryModule&, const MemoryModule&) = default;
};

// The names of the machine and its components, read from the running platform. Every reader
// returns what it finds and never fails: an unknown text is empty, an unknown list is empty.
class HardwareInfoSource {
public:
    virtual ~HardwareInfoSource() = default;
    // The machine's model identifier or product name.
    virtual QString machineModel() = 0;
    // The operating system's name, version and build, as one line.
    virtual QString osVersion() = 0;
    // The processor's brand text.
    virtual QString processorBrand() = 0;
    // The main board's identifier; "-" when it cannot be read.
    virtual QString boardId() = 0;
    // The graphics processors' names, in bus order.
    virtual QStringList graphicsNames() = 0;
    // The installed memory modules, in slot order; empty when they cannot be read.
    virtual QList<MemoryModule> memoryModules() = 0;
    // The product names of the connected screens, in screen order.
    virtual QStringList displayNames() = 0;
    // The machine's hardware serial number as stored (untrimmed), or nothing.
    virtual std::optional<QString> serialNumber() = 0;
    // The memory the system has in all, in bytes, as the kernel counts it (a little below what is
    // installed); nothing when it cannot be read. Stands in for the modules when none is readable.
    virtual std::optional<quint64> memoryTotalBytes() { return std::nullopt; }
};

} // namespace tarvik
