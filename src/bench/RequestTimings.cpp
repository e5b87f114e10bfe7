/*
 * Collects per-request latencies from worker threads under one mutex and reduces them to
 * nearest-rank percentiles.
 */
#include "bench/RequestTimings.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

std::optional<LatencyPercentiles> latencyPercentiles(std::vector<double> microseconds) {
    if (microseconds.empty()) {
        return std::nullopt;
    }
    std::sort(microseconds.begin(), microseconds.end());
    // Nearest rank is the ceil(f×n)-th smallest value: with 1000 samples, p50 is the 500th, p99
    // the 990th and p99.9 the 999th; with one sample, all three are that sample.
    const auto rank = [&](double fraction) {
        const auto index = static_cast<size_t>(std::ceil(fraction * double(microseconds.size())));
        return microseconds[std::clamp<size_t>(index, 1, microseconds.size()) - 1];
    };
    return LatencyPercentiles{rank(0.50), rank(0.99), rank(0.999), qint64(microseconds.size())};
}

void RequestTimings::add(double microseconds) {
    std::lock_guard lock(m_mutex);
    m_values.push_back(microseconds);
}

void RequestTimings::add(const std::vector<double>& microseconds) {
    std::lock_guard lock(m_mutex);
    m_values.insert(m_values.end(), microseconds.begin(), microseconds.end());
}

// Returns a copy taken under the lock.
std::vector<double> RequestTimings::values() const {
    std::lock_guard lock(m_mutex);
    return m_values;
}

} // namespace tarvik
