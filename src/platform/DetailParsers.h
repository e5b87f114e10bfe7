#pragma once

#include "platform/ComponentDetails.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tarvik {

// Pure parsers behind the component detail views.

// Threads (processor entries), physical cores (distinct physical id / core id pairs, else "cpu
// cores" per package, else the threads), the brand, the feature flags ("flags" on x86, "Features"
// on ARM) and the mean "cpu MHz" of /proc/cpuinfo.
ProcessorDetails parseCpuinfoDetails(const QByteArray& cpuinfo);

// What an EDID base block says beyond its identity (parseEdidIdentity): the image size in
// centimetres and the preferred (first detailed) timing. Nothing for a block that is not EDID.
struct EdidDetails {
    int widthCentimetres = 0;
    int heightCentimetres = 0;
    int widthPixels = 0;
    int heightPixels = 0;
    std::optional<double> refreshHertz;
};
std::optional<EdidDetails> parseEdidDetails(const QByteArray& edid);

// Capacity, interface, health and temperature of a `smartctl -a` report, for NVMe, SATA and SCSI
// disks (the model is the hardware overview's). Fields the report lacks stay empty.
DiskDetails parseSmartctlDetails(const QString& report);

// "512 GB" (decimal units, as disks are sold), "1.5 TB"; the placeholder is the caller's.
QString capacityText(quint64 bytes);

} // namespace tarvik
