#pragma once

#include "platform/HardwareInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tarvik {

// One memory-device record (SMBIOS type 17), every slot included, with the fields a detail view
// shows. Fields a shorter (older) record does not have are empty or nothing.
struct SmbiosMemoryDevice {
    QString locator;     // "DIMM1", "ChannelA-DIMM0"
    QString bankLocator; // "BANK 0"
    QString manufacturer;
    QString serialNumber;
    QString partNumber;
    // Size in kilobytes: 0 for an empty slot, nothing when the record says the size is unknown.
    std::optional<quint64> sizeKilobytes;
    quint8 typeCode = 0;
    // The type's name as dmidecode prints it ("DDR4", "LPDDR5", "Flash"); empty for "Unknown",
    // reserved and unassigned codes.
    QString type;
    // Rated and configured speeds in MT/s (the extended fields where the record points to them);
    // 0 when unknown.
    quint32 speedMTs = 0;
    quint32 configuredSpeedMTs = 0;

    bool installed() const { return sizeKilobytes != quint64(0); }
    friend bool operator==(const SmbiosMemoryDevice&, const SmbiosMemoryDevice&) = default;
};

// Every memory-device record of a raw SMBIOS structure table (/sys/firmware/dmi/tables/DMI), in
// table order; a truncated or malformed table yields the records before the damage.
QList<SmbiosMemoryDevice> parseSmbiosMemoryDeviceRecords(const QByteArray& table);

// The name of a memory type code of the SMBIOS 3.x table (0x03 "DRAM" ... 0x1A "DDR4", 0x22
// "DDR5", 0x23 "LPDDR5", 0x24 "HBM3"); empty for "Unknown", reserved and unassigned codes.
QString smbiosMemoryTypeName(quint8 code);

// A size as dmidecode prints it: in the largest of kB, MB, GB, TB that divides it exactly
// ("512 kB", "1536 MB", "8 GB", "2 TB").
QString smbiosSizeText(quint64 kilobytes);

// The installed memory modules described by the memory-device records of a raw SMBIOS table, in
// table order, as the memory report's module texts: size "8 GB" or "512 MB" (empty when unknown),
// speed "3200 MHz" (the configured speed when given, else the rated one), type "DDR4",
// manufacturer as recorded. Empty slots are skipped.
QList<MemoryModule> parseSmbiosMemoryDevices(const QByteArray& table);

} // namespace tarvik
