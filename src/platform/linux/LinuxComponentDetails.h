#pragma once

#include "platform/ComponentDetails.h"
#include "platform/Sysroot.h"

namespace tarvik {

// The detail readers of a Linux machine, below the sysroot:
// - processor: /proc/cpuinfo, the caches of /sys/devices/system/cpu/cpu*/cache/index*, the
//   frequencies of cpu0's cpufreq folder (base_frequency, cpuinfo_max_freq, scaling_cur_freq);
// - memory: the SMBIOS memory-device records of the installed modules;
// - graphics: the PCI display-class devices (address, ids, bound driver), named as graphicsNames;
// - displays: the connected DRM outputs' EDID, the maker named through hwdata's pnp.ids;
// - disk: the smartctl report, completed with the size and transport of the disk that holds the
//   home folder (/sys/block).
class LinuxComponentDetails final : public ComponentDetailsSource {
public:
    LinuxComponentDetails(Sysroot root, QString homePath);

    ProcessorDetails processor() override;
    QList<MemoryModuleDetails> memoryModules() override;
    QList<GraphicsDetails> graphics() override;
    QList<DisplayDetails> displays() override;
    DiskDetails disk(const QString& smartctlReport) override;

private:
    QList<std::pair<QString, QString>> cacheLines() const;

    Sysroot m_root;
    QString m_homePath;
};

} // namespace tarvik
