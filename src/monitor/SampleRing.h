#pragma once

#include "monitor/Sample.h"

#include <QHash>

#include <vector>

namespace tarvik {

// The recorder's memory: the last `capacity` samples, the oldest overwritten first. Values are
// kept as 32-bit floats in one block with a column per channel (NaN where a sample lacks the
// channel), so a day at a 2-second interval with 18 channels takes about 3.4 MB. The block grows
// with the samples up to the capacity; a channel seen for the first time adds a column, and the
// block is then rebuilt once.
class SampleRing final {
public:
    explicit SampleRing(int capacity);

    void append(const MonitorSample& sample);
    void clear();

    int capacity() const { return m_capacity; }
    int size() const { return m_size; }
    // Every channel seen since the ring was made or cleared, in the order first seen.
    const std::vector<Channel>& channels() const { return m_channels; }
    std::optional<Channel> channel(const QString& name) const;

    // The samples whose time lies in [fromMs, toMs], oldest first.
    std::vector<MonitorSample> samples(qint64 fromMs, qint64 toMs) const;
    // One channel over [fromMs, toMs], oldest first: each sample's time with the channel's value,
    // nothing where that sample lacks it (a gap, not a 0).
    struct Point {
        qint64 timeMs = 0;
        std::optional<double> value;
    };
    std::vector<Point> series(const QString& channel, qint64 fromMs, qint64 toMs) const;
    WindowStats stats(const QString& channel, qint64 fromMs, qint64 toMs) const;
    // The statistics of points a series gave.
    static WindowStats statsOf(const std::vector<Point>& points);
    // The newest sample; nothing while the ring is empty.
    std::optional<MonitorSample> latest() const;
    std::optional<qint64> oldestTimeMs() const;

    // Bytes held by the block of values and times (what is allocated for them).
    qsizetype memoryBytes() const;

private:
    // The slot of the i-th oldest sample.
    int slot(int i) const { return (m_start + i) % m_capacity; }
    int columnFor(const Channel& channel);
    MonitorSample sampleAt(int slot) const;

    int m_capacity = 0;
    int m_start = 0;
    int m_size = 0;
    std::vector<Channel> m_channels;
    QHash<QString, int> m_columns;
    std::vector<qint64> m_times;
    std::vector<float> m_values; // m_capacity rows of m_channels.size() columns
};

} // namespace tarvik
