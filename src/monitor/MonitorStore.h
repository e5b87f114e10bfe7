#pragma once

#include "history/HistoryDatabase.h"
#include "monitor/Sample.h"

#include <QHash>

#include <vector>

namespace tarvik {

// The sensor history in the local database: a table of channels and one row per sample, its
// values packed as (channel id, 32-bit float) pairs: about 170 bytes a sample with 18 channels,
// 50 MB for a week at a 2-second interval. Samples are buffered and written in one transaction per batch;
// a sample at the time of one already stored replaces it.
class MonitorStore final {
public:
    // Brings the monitor's tables to the current version.
    static bool prepare(HistoryDatabase& database, QString* error);

    // `database` must be prepared and outlive the store.
    explicit MonitorStore(HistoryDatabase& database);
    ~MonitorStore();
    MonitorStore(const MonitorStore&) = delete;
    MonitorStore& operator=(const MonitorStore&) = delete;

    // Buffers the sample; the buffer is written once it holds `batchSize` samples.
    void add(const MonitorSample& sample);
    void setBatchSize(int samples) { m_batchSize = std::max(samples, 1); }
    // Writes the buffered samples. A failed write keeps them for the next try (and logs why).
    bool flush(QString* error = nullptr);
    // Removes the samples older than `timeMs`.
    bool removeOlderThan(qint64 timeMs, QString* error = nullptr);
    // The stored samples in [fromMs, toMs], oldest first (the buffered ones included).
    std::vector<MonitorSample> samples(qint64 fromMs, qint64 toMs) const;
    int pending() const { return static_cast<int>(m_buffer.size()); }

private:
    std::optional<int> channelId(const Channel& channel, QString* error);

    HistoryDatabase& m_database;
    int m_batchSize = 30;
    std::vector<MonitorSample> m_buffer;
    QHash<QString, int> m_ids;
};

} // namespace tarvik
