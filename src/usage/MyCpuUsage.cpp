/*
 * Turns successive samples of per-processor tick counters into one load fraction. A QTimer drives
 * updateInfo, which reads the source, compares the reading with the previous one through
 * loadBetween, and stores both the sample and the figure under the lock before calling the
 * callback. pause stops the timer; resume re-bases the previous sample so the paused stretch is
 * left out. cpuUse reads the stored figure under the same lock.
 */
#include "usage/MyCpuUsage.h"

#include <algorithm>
#include <limits>

namespace tarvik {

namespace {

// Example of a wrap: previous 4294967290, current 5 gives 5 + 4294967296 - 4294967290 = 11 ticks.
quint64 elapsed(quint64 current, quint64 previous) {
    if (current >= previous) {
        return current - previous;
    }
    // Counters of 32 bits wrap after long uptimes; a larger counter that went back was reset.
    constexpr quint64 wrap = quint64(std::numeric_limits<quint32>::max()) + 1;
    // A previous value at or above 2^32 cannot have wrapped at 32 bits, so a drop there counts as
    // 0.
    return previous < wrap ? current + wrap - previous : 0;
}

} // namespace

std::optional<float> loadBetween(const std::vector<CpuTicks>* previous, const std::vector<CpuTicks>& current,
                                 quint32 processorCount) {
    // Only processors that are both counted and sampled contribute; extra entries in `current` are
    // ignored.
    const size_t count = std::min<size_t>(processorCount, current.size());
    double inUseSum = 0;
    double totalSum = 0;
    for (size_t i = 0; i < count; ++i) {
        const CpuTicks& cur = current[i];
        quint64 inUse = 0;
        quint64 idle = 0;
        // A processor absent from the previous sample contributes its totals since boot.
        if (previous != nullptr && i < previous->size()) {
            const CpuTicks& prev = (*previous)[i];
            inUse = elapsed(cur.user, prev.user) + elapsed(cur.system, prev.system) + elapsed(cur.nice, prev.nice);
            idle = elapsed(cur.idle, prev.idle);
        } else {
            inUse = cur.user + cur.system + cur.nice;
            idle = cur.idle;
        }
        inUseSum += static_cast<double>(inUse);
        totalSum += static_cast<double>(inUse + idle);
    }
    // Zero happens when two samples are identical or no processor was summed.
    if (totalSum <= 0) {
        return std::nullopt;
    }
    return static_cast<float>(inUseSum / totalSum);
}

MyCpuUsage::MyCpuUsage(ProcessorTicksSource& source, QObject* parent)
    : QObject(parent)
    , m_source(source) {
    // Without a known count one processor is assumed, so only the first entry is summed.
    m_numCPUs = source.processorCount().value_or(1);
    m_updateTimer.setInterval(kPeriodMilliseconds);
    connect(&m_updateTimer, &QTimer::timeout, this, &MyCpuUsage::updateInfo);
    m_updateTimer.start();
}

void MyCpuUsage::updateInfo() {
    std::optional<std::vector<CpuTicks>> cpuInfo = m_source.readTicks();
    if (!cpuInfo) {
        return;
    }
    std::lock_guard lock(m_cpuUsageLock);
    // Example: previous user 100, system 50, nice 0, idle 850 and current 160, 70, 0, 970 give in
    // use 80, idle 120, load 0.4.
    const auto load = loadBetween(m_prevCpuInfo ? &*m_prevCpuInfo : nullptr, *cpuInfo, m_numCPUs);
    // Kept even when no figure results, so the next difference starts from this sample.
    m_prevCpuInfo = std::move(cpuInfo);
    // No tick elapsed: the previous load stands and nobody is told (0/0 is no load figure).
    if (!load) {
        return;
    }
    m_cpuUse = *load;
    if (cpuUseRefreshBlock) {
        cpuUseRefreshBlock(m_cpuUse);
    }
}

void MyCpuUsage::pause() {
    m_updateTimer.stop();
}

void MyCpuUsage::resume() {
    // Already running: the previous sample is left alone.
    if (m_updateTimer.isActive()) {
        return;
    }
    // Before any sample the first figure stays the load since boot.
    if (m_prevCpuInfo) {
        // If the read fails the old sample stays, and the first figure then spans the pause.
        if (std::optional<std::vector<CpuTicks>> ticks = m_source.readTicks()) {
            std::lock_guard lock(m_cpuUsageLock);
            m_prevCpuInfo = std::move(ticks);
        }
    }
    m_updateTimer.start();
}

float MyCpuUsage::cpuUse() const {
    std::lock_guard lock(m_cpuUsageLock);
    return m_cpuUse;
}

} // namespace tarvik
