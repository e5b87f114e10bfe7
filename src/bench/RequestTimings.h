#pragma once

#include <QtGlobal>

#include <mutex>
#include <optional>
#include <vector>

namespace tarvik {

// Latency percentiles of one disk phase's requests, in microseconds.
struct LatencyPercentiles {
    double p50 = 0;
    double p99 = 0;
    double p999 = 0;
    qint64 requests = 0;
};

// p50, p99 and p99.9 by the nearest-rank method; nothing for no requests.
std::optional<LatencyPercentiles> latencyPercentiles(std::vector<double> microseconds);

// The per-request times of a phase, collected from any number of threads.
class RequestTimings final {
public:
    void add(double microseconds);
    void add(const std::vector<double>& microseconds);
    std::vector<double> values() const;

private:
    mutable std::mutex m_mutex;
    std::vector<double> m_values;
};

// What the disk run measured beyond the specified table: per-request latencies of the 4K and
// 4K-64-thread phases, and the sequential read rate in bytes per second (MB = 10^6 bytes).
struct DiskRequestFigures {
    std::optional<LatencyPercentiles> write4k;
    std::optional<LatencyPercentiles> read4k;
    std::optional<LatencyPercentiles> write4k64;
    std::optional<LatencyPercentiles> read4k64;
    std::optional<double> sequentialReadBytesPerSecond;
    std::optional<double> sequentialWriteBytesPerSecond;
};

} // namespace tarvik
