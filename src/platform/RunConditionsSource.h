#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace tarvik {

enum class PowerSource { unknown, ac, battery };

// Memory and swap as the kernel counts them, in bytes.
struct MemoryState {
    quint64 availableBytes = 0;
    quint64 swapTotalBytes = 0;
    quint64 swapFreeBytes = 0;
};

// Pages swapped in and out since boot.
struct SwapCounters {
    quint64 pagesIn = 0;
    quint64 pagesOut = 0;
};

// The mount that holds a path: its device, file-system type and mount options.
struct MountEntry {
    QString mountPoint;
    QString device;
    QString fileSystem;
    QString options;
};

// One process's processor time since it started, in scheduler ticks, and its parent.
struct ProcessTicks {
    qint64 pid = 0;
    qint64 parentPid = 0;
    quint64 ticks = 0;
};

// What the machine says about the conditions a benchmark runs under: load, power, clocks,
// throttling, swap, the kernel and the mount of the work folder. Every reading may be absent.
class RunConditionsSource {
public:
    virtual ~RunConditionsSource() = default;

    virtual std::optional<double> loadAverage1() = 0;
    virtual PowerSource powerSource() = 0;
    virtual std::optional<QString> governor() = 0;
    virtual std::optional<QString> platformProfile() = 0;
    // The hypervisor's name when this is a virtual machine ("virtual machine" when unnamed);
    // nothing on bare metal.
    virtual std::optional<QString> virtualMachine() = 0;
    virtual std::optional<QString> kernelRelease() = 0;
    virtual std::optional<QString> operatingSystem() = 0;
    virtual std::optional<MemoryState> memory() = 0;
    virtual std::optional<SwapCounters> swapCounters() = 0;
    // The current frequency of each processor that reports one, in MHz.
    virtual std::vector<double> frequenciesMHz() = 0;
    // The sum of the kernel's thermal throttle counters; nothing where the kernel has none.
    virtual std::optional<quint64> throttleCount() = 0;
    virtual std::optional<MountEntry> mountOf(const QString& path) = 0;
    // All processors' ticks since boot, every state counted (the denominator of a share).
    virtual std::optional<quint64> totalTicks() = 0;
    virtual std::vector<ProcessTicks> processTicks() = 0;
    // This process's id as the tick list names it.
    virtual qint64 ownPid() = 0;
};

} // namespace tarvik
