#pragma once

#include "platform/RunConditionsSource.h"
#include "platform/Sysroot.h"

#include <QByteArray>

namespace tarvik {

// Pure parsers of the kernel's texts the run conditions come from.
std::optional<double> parseLoadAverage(const QByteArray& text);
std::optional<MemoryState> parseMemoryState(const QByteArray& meminfo);
std::optional<SwapCounters> parseSwapCounters(const QByteArray& vmstat);
// The summed columns of the aggregate "cpu" line of /proc/stat.
std::optional<quint64> parseTotalTicks(const QByteArray& procStat);
// One /proc/<pid>/stat line: pid, parent and utime + stime. The command name may hold spaces and
// parentheses; the fields are counted from its last ")".
std::optional<ProcessTicks> parseProcessStat(const QByteArray& text);
// The mount of /proc/self/mountinfo whose mount point is the longest prefix of `path` (an
// absolute, clean path); octal escapes in paths (\040) are decoded.
std::optional<MountEntry> parseMountInfo(const QByteArray& mountinfo, const QString& path);
// PRETTY_NAME of os-release, else NAME and VERSION_ID.
std::optional<QString> parseOsRelease(const QByteArray& text);
// Whether the "flags" of /proc/cpuinfo carry "hypervisor".
bool cpuinfoHasHypervisorFlag(const QByteArray& cpuinfo);

// Reads the run conditions below a root (a fixture tree in tests).
class LinuxRunConditions final : public RunConditionsSource {
public:
    explicit LinuxRunConditions(Sysroot root);

    std::optional<double> loadAverage1() override;
    PowerSource powerSource() override;
    std::optional<QString> governor() override;
    std::optional<QString> platformProfile() override;
    std::optional<QString> virtualMachine() override;
    std::optional<QString> kernelRelease() override;
    std::optional<QString> operatingSystem() override;
    std::optional<MemoryState> memory() override;
    std::optional<SwapCounters> swapCounters() override;
    std::vector<double> frequenciesMHz() override;
    std::optional<quint64> throttleCount() override;
    std::optional<MountEntry> mountOf(const QString& path) override;
    std::optional<quint64> totalTicks() override;
    std::vector<ProcessTicks> processTicks() override;
    qint64 ownPid() override;

private:
    QStringList entries(const QString& folder, const QString& pattern) const;

    Sysroot m_root;
};

} // namespace tarvik
