/*
 * Turns a raw SMBIOS structure table into memory-slot entries, then into the memory report's
 * module texts. parseSmbiosMemoryDeviceRecords walks the table record by record. Each record has a
 * type byte, a length byte and a formatted part of that length, followed by strings that end with
 * two zero bytes. From each memory-device record it reads fields at fixed offsets, and
 * moduleKilobytes and speedField decode the size and speeds. parseSmbiosMemoryDevices drops empty
 * slots and formats the rest with smbiosSizeText. No state is shared between calls apart from two
 * constant name tables.
 */
#include "platform/linux/LinuxSmbios.h"

#include <array>

namespace tarvik {

namespace {

// Record types: 17 marks a memory-device record, and the walk stops after a record of type 127.
constexpr quint8 kMemoryDevice = 17;
constexpr quint8 kEndOfTable = 127;

// Field offsets of the memory-device record.
constexpr int kSize = 0x0C;
constexpr int kDeviceLocator = 0x10;
constexpr int kBankLocator = 0x11;
constexpr int kMemoryType = 0x12;
constexpr int kSpeed = 0x15;
constexpr int kManufacturer = 0x17;
constexpr int kSerialNumber = 0x18;
constexpr int kPartNumber = 0x1A;
constexpr int kExtendedSize = 0x1C;
constexpr int kConfiguredSpeed = 0x20;
constexpr int kExtendedSpeed = 0x54;
constexpr int kExtendedConfiguredSpeed = 0x58;

// Reads `width` bytes as a little-endian number, starting from the highest byte and shifting each
// earlier byte in below it. For example, bytes 0x00 0x40 give 0x4000. Callers check the record
// length first, and a width of at most 4 fits the result.
quint32 readLe(const QByteArray& bytes, int offset, int width) {
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<quint8>(bytes.at(offset + i));
    }
    return value;
}

// Size in kilobytes; 0 for an empty slot, nothing for an unknown size.
std::optional<quint64> moduleKilobytes(const QByteArray& record) {
    const int length = record.size();
    // The size field needs 2 bytes at 0x0C, so a record shorter than 14 bytes reports an unknown
    // size.
    if (length < kSize + 2) {
        return std::nullopt;
    }
    const quint32 size = readLe(record, kSize, 2);
    // 0xFFFF means unknown; 0 passes through to the last line as 0 kB, an empty slot.
    if (size == 0xFFFF) {
        return std::nullopt;
    }
    // If the record is too short for the extended field, 0x7FFF falls through to the last line and
    // reads as 32767 MB. Otherwise the top bit of the extended value is masked off, so 0x00010000
    // becomes 65536 MB, or 67108864 kB.
    if (size == 0x7FFF && length >= kExtendedSize + 4) {
        // From SMBIOS 2.7 on, the size is in the extended field, in megabytes; before, 0x7FFF is
        // just 32767 MB.
        return quint64(readLe(record, kExtendedSize, 4) & 0x7FFFFFFF) * 1024;
    }
    // Bit 15 set: the size is in kilobytes, else in megabytes.
    return (size & 0x8000) != 0 ? quint64(size & 0x7FFF) : quint64(size) * 1024;
}

// Returns the 2-byte speed at `offset`. 0xFFFF redirects to the 4-byte extended field with its top
// bit masked, or gives 0 when the record is too short for that field. A stored 0 stays 0, meaning
// unknown.
quint32 speedField(const QByteArray& record, int offset, int extendedOffset) {
    if (record.size() < offset + 2) {
        return 0;
    }
    const quint32 speed = readLe(record, offset, 2);
    if (speed == 0xFFFF) {
        return record.size() >= extendedOffset + 4 ? readLe(record, extendedOffset, 4) & 0x7FFFFFFF : 0;
    }
    return speed;
}

} // namespace

// A code indexes the table at code - 1. A code whose entry is an empty string yields an empty
// QString.
QString smbiosMemoryTypeName(quint8 code) {
    // Codes 0x01 to 0x24; an empty entry is "Unknown" (0x02) or reserved.
    static const std::array<const char*, 0x24> names{"Other",
                                                     "",
                                                     "DRAM",
                                                     "EDRAM",
                                                     "VRAM",
                                                     "SRAM",
                                                     "RAM",
                                                     "ROM",
                                                     "Flash",
                                                     "EEPROM",
                                                     "FEPROM",
                                                     "EPROM",
                                                     "CDRAM",
                                                     "3DRAM",
                                                     "SDRAM",
                                                     "SGRAM",
                                                     "RDRAM",
                                                     "DDR",
                                                     "DDR2",
                                                     "DDR2 FB-DIMM",
                                                     "",
                                                     "",
                                                     "",
                                                     "DDR3",
                                                     "FBD2",
                                                     "DDR4",
                                                     "LPDDR",
                                                     "LPDDR2",
                                                     "LPDDR3",
                                                     "LPDDR4",
                                                     "Logical non-volatile device",
                                                     "HBM",
                                                     "HBM2",
                                                     "DDR5",
                                                     "LPDDR5",
                                                     "HBM3"};
    // Code 0 would index before the table and codes above 36 past it, so both give an empty name.
    if (code < 1 || code > names.size()) {
        return QString();
    }
    return QString::fromLatin1(names[code - 1]);
}

QString smbiosSizeText(quint64 kilobytes) {
    static const std::array<const char*, 4> units{"kB", "MB", "GB", "TB"};
    size_t unit = 0;
    quint64 value = kilobytes;
    // Divides by 1024 only while the result stays exact and a larger unit remains. For 1572864 kB,
    // one step gives 1536, which is not a multiple of 1024, so the text is "1536 MB". Zero stays
    // "0 kB".
    while (unit + 1 < units.size() && value >= 1024 && value % 1024 == 0) {
        value /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value).arg(QLatin1String(units[unit]));
}

QList<SmbiosMemoryDevice> parseSmbiosMemoryDeviceRecords(const QByteArray& table) {
    QList<SmbiosMemoryDevice> devices;
    qsizetype offset = 0;
    // Each record needs at least its 4 header bytes. A shorter tail ends the walk.
    while (offset + 4 <= table.size()) {
        const quint8 type = static_cast<quint8>(table.at(offset));
        const quint8 length = static_cast<quint8>(table.at(offset + 1));
        // A length under 4 or one running past the table ends the walk, so a damaged record never
        // makes the parser read outside the table.
        if (length < 4 || offset + length > table.size()) {
            break;
        }
        // The record's strings follow its formatted part and end with two zero bytes.
        const qsizetype stringsStart = offset + length;
        // The search starts at the strings. A record with no strings has its two zero bytes
        // directly at stringsStart, giving an empty string list.
        const qsizetype stringsEnd = table.indexOf(QByteArray("\0\0", 2), stringsStart);
        if (stringsEnd < 0) {
            break;
        }
        if (type == kMemoryDevice) {
            const QByteArray record = table.mid(offset, length);
            // Splitting on zero bytes keeps the strings in table order, so string number 1 is
            // element 0.
            const QList<QByteArray> strings = table.mid(stringsStart, stringsEnd - stringsStart).split('\0');
            // String fields hold a 1-based index into the record's strings. A 0, an index past the
            // last string, or a field beyond the record's length all give an empty text.
            auto stringAt = [&](int fieldOffset) {
                if (record.size() <= fieldOffset) {
                    return QString();
                }
                const int index = static_cast<quint8>(record.at(fieldOffset));
                return index >= 1 && index <= strings.size() ? QString::fromLatin1(strings.at(index - 1)).trimmed()
                                                             : QString();
            };
            SmbiosMemoryDevice device;
            device.locator = stringAt(kDeviceLocator);
            device.bankLocator = stringAt(kBankLocator);
            device.manufacturer = stringAt(kManufacturer);
            device.serialNumber = stringAt(kSerialNumber);
            device.partNumber = stringAt(kPartNumber);
            device.sizeKilobytes = moduleKilobytes(record);
            // A record too short for the type byte gets code 0, which smbiosMemoryTypeName turns
            // into an empty name.
            device.typeCode = record.size() > kMemoryType ? static_cast<quint8>(record.at(kMemoryType)) : 0;
            device.type = smbiosMemoryTypeName(device.typeCode);
            device.speedMTs = speedField(record, kSpeed, kExtendedSpeed);
            device.configuredSpeedMTs = speedField(record, kConfiguredSpeed, kExtendedConfiguredSpeed);
            devices.append(device);
        }
        // The end-of-table record is checked only after its strings are found. Anything after it
        // is ignored.
        if (type == kEndOfTable) {
            break;
        }
        // The next record starts right after the two terminating zero bytes.
        offset = stringsEnd + 2;
    }
    return devices;
}

QList<MemoryModule> parseSmbiosMemoryDevices(const QByteArray& table) {
    QList<MemoryModule> modules;
    for (const SmbiosMemoryDevice& device : parseSmbiosMemoryDeviceRecords(table)) {
        // Only a size of exactly 0 counts as an empty slot; a module of unknown size is still
        // listed.
        if (!device.installed()) {
            continue;
        }
        // The configured speed wins when it is known; otherwise the rated speed is used.
        const quint32 speed = device.configuredSpeedMTs > 0 ? device.configuredSpeedMTs : device.speedMTs;
        MemoryModule module;
        module.manufacturer = device.manufacturer;
        module.size = device.sizeKilobytes ? smbiosSizeText(*device.sizeKilobytes) : QString();
        // The MT/s figure is shown unchanged with the label "MHz".
        module.speed = speed > 0 ? QStringLiteral("%1 MHz").arg(speed) : QString();
        module.type = device.type;
        modules.append(module);
    }
    return modules;
}

} // namespace tarvik
