#pragma once

#include "monitor/MonitorStore.h"
#include "monitor/SampleRing.h"
#include "monitor/SampleSource.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

namespace tarvik {

struct RecorderOptions {
    std::chrono::milliseconds interval = std::chrono::seconds(2);
    // How far back the memory reaches; older samples are read from the store.
    std::chrono::milliseconds memorySpan = std::chrono::hours(24);
    // How long the store keeps a sample.
    std::chrono::milliseconds retention = std::chrono::days(7);
    // Samples written to the store in one transaction.
    int batchSize = 30;
};

// The one sampler of the sensors, fans and use: every `interval` on the thread that owns it, it
// reads the source, keeps the sample in memory (a ring of memorySpan) and, with a store, in the
// local database, where samples older than the retention are removed once an hour. With a store,
// start() first fills the memory from what the store already holds, so the charts reach back
// across a restart.
class Recorder final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Recorder)

public:
    // The clock the recorder stamps samples with (milliseconds since the epoch); tests set their own.
    using Clock = std::function<qint64()>;

    Recorder(std::unique_ptr<SampleSource> source, RecorderOptions options,
             std::shared_ptr<HistoryDatabase> database = nullptr, QObject* parent = nullptr);
    ~Recorder() override;

    // Samples once the event loop runs, then every interval.
    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    // Takes one sample now (the timer's action).
    MonitorSample sampleNow();
    void setClock(Clock clock) { m_clock = std::move(clock); }

    const RecorderOptions& options() const { return m_options; }
    const SampleRing& memory() const { return m_ring; }
    // The samples of [fromMs, toMs]: from memory where it reaches, from the store before that.
    std::vector<MonitorSample> samples(qint64 fromMs, qint64 toMs) const;
    // Writes what the store has buffered.
    void flush();

signals:
    void sampled(const tarvik::MonitorSample& sample);

private:
    void loadMemoryFromStore();
    void removeExpired();

    std::unique_ptr<SampleSource> m_source;
    RecorderOptions m_options;
    std::shared_ptr<HistoryDatabase> m_database;
    std::unique_ptr<MonitorStore> m_store;
    SampleRing m_ring;
    QTimer m_timer;
    Clock m_clock;
    qint64 m_lastExpiryMs = 0;
    bool m_loaded = false;
};

} // namespace tarvik
