#pragma once

#include <QElapsedTimer>

namespace tarvik {

// A monotonic stopwatch: start (again: restart from now), stop, reset, and the elapsed seconds
// (stop - start when stopped, now - start while running, 0 when never started).
class Stopwatch final {
public:
    void start();
    void stop();
    void reset();
    double elapseTimeInterval() const;

private:
    QElapsedTimer m_timer;
    qint64 m_stoppedNanoseconds = -1;
};

} // namespace tarvik
