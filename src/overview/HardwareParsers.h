#pragma once

#include "platform/HardwareInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tarvik {

// Parsers of the tool output the platform's hardware identification reads. Pure functions.

// The board identifier in `ioreg -rd1 -c IOPlatformExpertDevice` output: the 20 characters that
// start 6 characters after "board-id" (past `" = <"`). A shorter identifier (older boards have 12
// characters) ends at its closing quote or at the end of the output; output without "board-id"
// (or with nothing after it) gives "-", as does output that is not UTF-8.
QString boardIdFromIoreg(const QString& output);
QString boardIdFromIoreg(const QByteArray& output);

// The modules of a `system_profiler SPMemoryDataType -json` report: the "_items" of the first
// "SPMemoryDataType" entry, with dimm_manufacturer, dimm_size, dimm_speed and dimm_type (a
// missing or non-text entry is empty). On Apple silicon the entry has no "_items" and is itself
// the one module, with its size under "SPMemoryDataType" (and no speed); such an entry with none
// of manufacturer, size and type has no module. A report that is not a JSON object has no modules.
QList<MemoryModule> parseMemoryReport(const QByteArray& json);

// What `smartctl -a` (versions 5.4x to 7.x) says about a disk's identity, for every device class.
struct SmartctlIdentity {
    enum class DeviceClass { ata, nvme, scsi };
    DeviceClass deviceClass = DeviceClass::ata;
    // ATA (and SATA behind a USB bridge that passes ATA through): "Device Model:"; NVMe: "Model
    // Number:"; SCSI, SAS and USB mass storage: "Vendor:" and "Product:" joined by a space, the
    // vendor left out when it is the "ATA" of a SATA disk behind a SAS controller (older smartctl:
    // the "Device:" line's vendor and product, before "Version:").
    QString model;
    QString serialNumber;    // "Serial Number:" / "Serial number:"
    QString firmwareVersion; // "Firmware Version:", for SCSI "Revision:" (older: "Version:")
    friend bool operator==(const SmartctlIdentity&, const SmartctlIdentity&) = default;
};

// The identity in `smartctl -a` output; nothing when no model line is there (an unknown USB
// bridge, a device smartctl cannot open, empty output). Only whole lines (ending in a line feed)
// count; when lines of several classes are there, NVMe wins over ATA and ATA over SCSI.
std::optional<SmartctlIdentity> parseSmartctlIdentity(const QString& output);

// The disk model of parseSmartctlIdentity: "Samsung SSD 860 EVO 500GB", "SEAGATE ST600MM0006".
std::optional<QString> diskModelFromSmartctl(const QString& output);

// The platform's version text: "macOS 14.2.1(23C71)" for product version 14.2.1, build 23C71.
QString macOSVersionText(const QString& productVersion, const QString& buildVersion);

} // namespace tarvik
