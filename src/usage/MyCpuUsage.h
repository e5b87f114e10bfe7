#pragma once

#include "platform/ProcessorTicks.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace tarvik {

// The load fraction (0 to 1) between two samples of per-processor ticks, over the first
// `processorCount` processors. Without a previous sample the load since boot. Differences are
// unsigned and survive a 32-bit counter wrap; a counter that went back otherwise counts 0.
// Nothing when no tick elapsed at all.
std::optional<float> loadBetween(const std::vector<CpuTicks>* previous, const std::vector<CpuTicks>& current,
                                 quint32 processorCount);

// Samples the processor load every 3 seconds on the thread that created it and hands each new
// fraction to `cpuUseRefreshBlock`. The first sample, 3 s after construction, is the load since boot.
class MyCpuUsage final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyCpuUsage)

public:
    static constexpr int kPeriodMilliseconds = 3000;

    explicit MyCpuUsage(ProcessorTicksSource& source, QObject* parent = nullptr);

    // Takes one sample and calls the callback (the timer's action).
    void updateInfo();
    // Stops sampling while nobody sees the figure (its page is hidden).
    void pause();
    // Samples again every period; the first figure after a pause is the load of the period after
    // resuming, not of the pause (before any sample, still the load since boot).
    void resume();
    bool isPaused() const { return !m_updateTimer.isActive(); }
    float cpuUse() const;
    quint32 numCPUs() const { return m_numCPUs; }

    std::function<void(float)> cpuUseRefreshBlock;

private:
    ProcessorTicksSource& m_source;
    std::optional<std::vector<CpuTicks>> m_prevCpuInfo;
    quint32 m_numCPUs = 1;
    QTimer m_updateTimer;
    mutable std::mutex m_cpuUsageLock;
    float m_cpuUse = 0.0f;
};

} // namespace tarvik
