#pragma once

#include <atomic>

namespace tarvik {

// The cancel flag of one benchmark run: set once by the run's cancel, from any thread, and read by
// every phase of the run between its steps.
class CancelToken final {
public:
    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }

private:
    std::atomic<bool> m_cancelled{false};
};

} // namespace tarvik
