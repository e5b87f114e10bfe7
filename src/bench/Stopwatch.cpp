/*
 * Keeps a QElapsedTimer and a frozen nanosecond reading, where -1 means still running.
 */
#include "bench/Stopwatch.h"

namespace tarvik {

void Stopwatch::start() {
    m_timer.start();
    m_stoppedNanoseconds = -1;
}

void Stopwatch::stop() {
    if (m_timer.isValid()) {
        m_stoppedNanoseconds = m_timer.nsecsElapsed();
    }
}

void Stopwatch::reset() {
    m_timer.invalidate();
    m_stoppedNanoseconds = -1;
}

double Stopwatch::elapseTimeInterval() const {
    if (!m_timer.isValid()) {
        return 0.0;
    }
    // A stop reading of 1,500,000,000 ns returns 1.5; start() puts it back to -1 so the timer is
    // read live.
    const qint64 ns = m_stoppedNanoseconds >= 0 ? m_stoppedNanoseconds : m_timer.nsecsElapsed();
    return static_cast<double>(ns) / 1e9;
}

} // namespace tarvik
