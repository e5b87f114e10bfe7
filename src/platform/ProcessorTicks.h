#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace tarvik {

// Cumulative scheduler ticks of one processor since boot.
struct CpuTicks {
    quint64 user = 0;
    quint64 system = 0;
    quint64 idle = 0;
    quint64 nice = 0;
};

// Per-processor tick counters and the processor count.
class ProcessorTicksSource {
public:
    virtual ~ProcessorTicksSource() = default;
    // One entry per processor, in processor order; nothing when the counters cannot be read.
    virtual std::optional<std::vector<CpuTicks>> readTicks() = 0;
    // The configured processor count; nothing when it cannot be read.
    virtual std::optional<quint32> processorCount() = 0;
};

} // namespace tarvik
