/*
 * Holds the ring's storage and the channel text helpers. append first resolves each channel to a
 * column through columnFor, which widens the value block when a new name appears. It then writes
 * one row, either at the end while the ring grows or over the oldest slot once it is full,
 * advancing m_start. Readers walk the samples from oldest to newest through slot(i). sampleAt
 * turns a row back into a sample without its NaN cells, and series supplies the points that
 * statsOf summarises. Columns are removed only by clear.
 */
#include "monitor/SampleRing.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvik {

namespace {

// Marks a cell whose sample lacked the channel; readers detect it with std::isnan.
constexpr float kAbsent = std::numeric_limits<float>::quiet_NaN();

} // namespace

QString channelKindName(ChannelKind kind) {
    switch (kind) {
    case ChannelKind::temperature:
        return QStringLiteral("temperature");
    case ChannelKind::fan:
        return QStringLiteral("fan");
    case ChannelKind::use:
        return QStringLiteral("use");
    }
    return {};
}

QString channelValueText(ChannelKind kind, double value) {
    switch (kind) {
    case ChannelKind::temperature:
        // Whole values print with no decimal and others with one, so 51.0 gives "51℃" and 51.3
        // gives "51.3℃".
        return QString::number(value, 'f', value == std::round(value) ? 0 : 1) + QStringLiteral("℃");
    case ChannelKind::fan:
        // The speed is rounded to the nearest whole RPM, so 1799.6 shows as 1800.
        return QString::number(qint64(std::llround(value))) + QCoreApplication::translate("State", " 转/分");
    case ChannelKind::use:
        // The fraction is shown as a whole percent: 0.123 gives "12%".
        return QString::number(value * 100, 'f', 0) + u'%';
    }
    return {};
}

// A linear search by name only; the first entry with that name wins and its kind is not compared.
std::optional<double> MonitorSample::value(const QString& channel) const {
    for (const ChannelValue& entry : values) {
        if (entry.channel.name == channel) {
            return entry.value;
        }
    }
    return std::nullopt;
}

// A capacity below 1 is raised to 1, so the modulo in slot() never divides by zero.
SampleRing::SampleRing(int capacity)
    : m_capacity(std::max(capacity, 1)) {}

// Channels are forgotten too, so column numbering starts again from 0. std::vector::clear keeps
// the allocated capacity, and memoryBytes still counts it.
void SampleRing::clear() {
    m_start = 0;
    m_size = 0;
    m_channels.clear();
    m_columns.clear();
    m_times.clear();
    m_values.clear();
}

int SampleRing::columnFor(const Channel& channel) {
    const auto found = m_columns.constFind(channel.name);
    if (found != m_columns.constEnd()) {
        return *found;
    }
    // A new column: rebuild the block one column wider, the new column absent in every row.
    const size_t oldWidth = m_channels.size();
    const size_t width = oldWidth + 1;
    const size_t rows = m_times.size();
    // A 3-row, 2-column block becomes 3 by 3: row r's two old cells are copied to r*3 and r*3+1,
    // and cell r*3+2 stays NaN. The oldWidth > 0 guard skips copying when there were no columns
    // before.
    std::vector<float> wider(rows * width, kAbsent);
    for (size_t row = 0; oldWidth > 0 && row < rows; ++row) {
        std::copy_n(m_values.begin() + static_cast<std::ptrdiff_t>(row * oldWidth), oldWidth,
                    wider.begin() + static_cast<std::ptrdiff_t>(row * width));
    }
    m_values = std::move(wider);
    m_channels.push_back(channel);
    const int column = static_cast<int>(oldWidth);
    m_columns.insert(channel.name, column);
    return column;
}

void SampleRing::append(const MonitorSample& sample) {
    // Every column is resolved before any row is written, because columnFor may rebuild m_values
    // and change its width. That is also why `width` is read only afterwards.
    std::vector<int> columns;
    columns.reserve(sample.values.size());
    for (const ChannelValue& entry : sample.values) {
        columns.push_back(columnFor(entry.channel));
    }
    const size_t width = m_channels.size();
    int target = 0;
    if (m_size < m_capacity) {
        // The block grows with the samples until it holds `capacity` of them.
        target = m_size;
        ++m_size;
        if (m_times.size() == m_times.capacity()) {
            // Doubling, but never past the capacity: a full ring holds no spare rows.
            const size_t rows = std::min<size_t>(size_t(m_capacity), std::max<size_t>(64, m_times.size() * 2));
            m_times.reserve(rows);
            m_values.reserve(rows * width);
        }
        m_times.push_back(0);
        // The resize pads the new row with NaN at the current width.
        m_values.resize(m_times.size() * width, kAbsent);
    } else {
        // Once full, the oldest slot is overwritten and the start moves on. With capacity 3 and
        // start 0, the write goes to slot 0 and slot(0) then names slot 1.
        target = m_start;
        m_start = (m_start + 1) % m_capacity;
    }
    m_times[static_cast<size_t>(target)] = sample.timeMs;
    float* row = m_values.data() + static_cast<size_t>(target) * width;
    // The whole row is reset first, because an overwritten slot still holds the previous sample's
    // values.
    std::fill_n(row, width, kAbsent);
    for (size_t i = 0; i < columns.size(); ++i) {
        // columns[i] belongs to sample.values[i]. A name repeated within one sample maps to the
        // same column, so its later value wins.
        row[columns[i]] = static_cast<float>(sample.values[i].value);
    }
}

std::optional<Channel> SampleRing::channel(const QString& name) const {
    const auto found = m_columns.constFind(name);
    if (found == m_columns.constEnd()) {
        return std::nullopt;
    }
    // Returns the Channel stored when the name was first seen, with the kind it had then.
    return m_channels[static_cast<size_t>(*found)];
}

MonitorSample SampleRing::sampleAt(int at) const {
    MonitorSample sample;
    sample.timeMs = m_times[static_cast<size_t>(at)];
    const size_t width = m_channels.size();
    const float* row = m_values.data() + static_cast<size_t>(at) * width;
    for (size_t column = 0; column < width; ++column) {
        if (!std::isnan(row[column])) {
            // The float is widened back to double, so a stored 0.12 reads as 0.119999997…, which
            // is why the exports round to seven digits.
            sample.values.push_back(ChannelValue{m_channels[column], row[column]});
        }
    }
    return sample;
}

std::vector<MonitorSample> SampleRing::samples(qint64 fromMs, qint64 toMs) const {
    std::vector<MonitorSample> found;
    // Walks the samples in the order they were appended; both ends of the window are inclusive.
    for (int i = 0; i < m_size; ++i) {
        const qint64 time = m_times[static_cast<size_t>(slot(i))];
        if (time >= fromMs && time <= toMs) {
            found.push_back(sampleAt(slot(i)));
        }
    }
    return found;
}

std::vector<SampleRing::Point> SampleRing::series(const QString& channel, qint64 fromMs, qint64 toMs) const {
    std::vector<Point> points;
    points.reserve(static_cast<size_t>(m_size));
    // An unknown channel still gives one point per sample in the window, each without a value.
    const auto column = m_columns.constFind(channel);
    const size_t width = m_channels.size();
    for (int i = 0; i < m_size; ++i) {
        const int at = slot(i);
        const qint64 time = m_times[static_cast<size_t>(at)];
        if (time < fromMs || time > toMs) {
            continue;
        }
        Point point{time, std::nullopt};
        if (column != m_columns.constEnd()) {
            const float value = m_values[static_cast<size_t>(at) * width + static_cast<size_t>(*column)];
            if (!std::isnan(value)) {
                point.value = value;
            }
        }
        points.push_back(point);
    }
    return points;
}

WindowStats SampleRing::stats(const QString& channel, qint64 fromMs, qint64 toMs) const {
    return statsOf(series(channel, fromMs, toMs));
}

// Points without a value are skipped and not counted. Values 1, a gap and 3 give minimum 1,
// maximum 3, average 2 and count 2. With no values, only count 0 is set.
WindowStats SampleRing::statsOf(const std::vector<Point>& points) {
    WindowStats stats;
    double sum = 0;
    for (const Point& point : points) {
        if (!point.value) {
            continue;
        }
        const double value = *point.value;
        stats.minimum = stats.minimum ? std::min(*stats.minimum, value) : value;
        stats.maximum = stats.maximum ? std::max(*stats.maximum, value) : value;
        sum += value;
        ++stats.count;
    }
    if (stats.count > 0) {
        stats.average = sum / stats.count;
    }
    return stats;
}

std::optional<MonitorSample> SampleRing::latest() const {
    if (m_size == 0) {
        return std::nullopt;
    }
    // The newest sample sits in the last slot, counted from m_start.
    return sampleAt(slot(m_size - 1));
}

std::optional<qint64> SampleRing::oldestTimeMs() const {
    if (m_size == 0) {
        return std::nullopt;
    }
    return m_times[static_cast<size_t>(slot(0))];
}

qsizetype SampleRing::memoryBytes() const {
    // Capacities are counted, so rows reserved but not yet filled are included.
    return static_cast<qsizetype>(m_times.capacity() * sizeof(qint64) + m_values.capacity() * sizeof(float));
}

} // namespace tarvik
