#pragma once

#include "platform/HardwareInfo.h"
#include "platform/Sysroot.h"
#include "platform/linux/LinuxEdid.h"

#include <QByteArray>

namespace tarvik {

// The value of PRETTY_NAME in an os-release file (NAME and VERSION when it is missing), with the
// shell quoting undone; empty when neither is there.
QString parseOsReleaseName(const QByteArray& osRelease);

// Whether a DMI text is one of the fillers firmware leaves in fields nobody set ("To Be Filled By
// O.E.M.", "System Product Name", "Default string", ...): no name at all.
bool isDmiFiller(const QString& text);

// The processor brand of /proc/cpuinfo: the first "model name" (x86), else "Processor",
// "cpu model" or "cpu" (other architectures); empty when none is present.
QString parseCpuinfoBrand(const QByteArray& cpuinfo);

// The machine id (32 hexadecimal digits) turned into Tarvik's own identifier for this machine, the
// way sd_id128_get_machine_app_specific() does it (HMAC-SHA256 keyed with the id, over Tarvik's
// application id, as a version-4 UUID in 32 lower-case digits): machine-id(5) forbids sending the
// id itself over the network. Nothing for a malformed id.
std::optional<QString> appSpecificMachineId(const QString& machineId);

// Hardware names of a Linux machine, read below the sysroot:
// - model: DMI product name (unless a firmware filler such as "To Be Filled By O.E.M."), else the
//   DMI board vendor and name, else the device-tree model, else the DMI system vendor, else the
//   host name;
// - OS version: the distribution's name with the kernel release in parentheses, in the form of
//   the platform's version text ("Debian GNU/Linux 12 (bookworm)(6.1.0-13-amd64)");
// - processor: /proc/cpuinfo;
// - board: DMI board name, else the first device-tree compatible entry, else "-";
// - graphics: PCI display-class devices named through the PCI id database;
// - memory: SMBIOS memory-device records (none when the table cannot be read, as without root);
// - displays: EDID product names of the connected DRM outputs; a display without one is named by
//   its maker (PNP id database /usr/share/hwdata/pnp.ids) and product code;
// - serial number: DMI product serial when readable, else the machine id made application-specific;
// - memory total: MemTotal of /proc/meminfo.
class LinuxHardwareInfo final : public HardwareInfoSource {
public:
    explicit LinuxHardwareInfo(Sysroot root);

    QString machineModel() override;
    QString osVersion() override;
    QString processorBrand() override;
    QString boardId() override;
    QStringList graphicsNames() override;
    QList<MemoryModule> memoryModules() override;
    QStringList displayNames() override;
    std::optional<QString> serialNumber() override;
    std::optional<quint64> memoryTotalBytes() override;

private:
    // A device-tree property: text up to its first zero byte.
    QString deviceTreeText(const QString& property) const;

    Sysroot m_root;
};

} // namespace tarvik
