/*
 * Estimates the machine share other processes used between two readings, from a
 * RunConditionsSource's total ticks and per-process ticks. The previous total and each process's
 * count are kept between calls, so the first call only primes them.
 */
#include "history/LoadMeter.h"

#include <QSet>

namespace tarvik {

LoadMeter::LoadMeter(RunConditionsSource& source)
    : m_source(source) {}

std::optional<double> LoadMeter::read() {
    const std::optional<quint64> total = m_source.totalTicks();
    const std::vector<ProcessTicks> processes = m_source.processTicks();
    const qint64 self = m_source.ownPid();

    // This process and everything below it, however deep.
    QHash<qint64, qint64> parents;
    for (const ProcessTicks& process : processes) {
        parents.insert(process.pid, process.parentPid);
    }
    QSet<qint64> ours;
    for (const ProcessTicks& process : processes) {
        qint64 pid = process.pid;
        // Walks up at most 64 parents and stops at pid 1 or an unknown parent (0). A process is
        // ours when the walk meets this process or one already marked.
        for (int depth = 0; depth < 64 && pid > 1; ++depth) {
            if (pid == self || ours.contains(pid)) {
                ours.insert(process.pid);
                break;
            }
            pid = parents.value(pid, 0);
        }
    }

    quint64 others = 0;
    QHash<qint64, quint64> ticks;
    for (const ProcessTicks& process : processes) {
        ticks.insert(process.pid, process.ticks);
        if (ours.contains(process.pid)) {
            continue;
        }
        const auto previous = m_previousTicks.constFind(process.pid);
        if (previous != m_previousTicks.constEnd()) {
            // A reused id whose count went backwards is a new process.
            others += process.ticks >= *previous ? process.ticks - *previous : process.ticks;
        } else if (m_previousTotal) {
            others += process.ticks; // started since the previous reading
        }
    }

    std::optional<double> share;
    // Example: the total moved 400 ticks and others used 20, so the share is 0.05. The kept state
    // is replaced even when no share is given.
    if (total && m_previousTotal && *total > *m_previousTotal) {
        share = std::min(1.0, double(others) / double(*total - *m_previousTotal));
    }
    m_previousTotal = total;
    m_previousTicks = std::move(ticks);
    return share;
}

} // namespace tarvik
