/*
 * Drives sampling with a coarse QTimer: each timeout calls sampleNow(), which reads the source,
 * stamps the sample with m_clock, appends it to the ring and hands it to the store, which buffers
 * and writes it in batches. samples() joins store and ring at the ring's oldest sample. The store
 * exists only when a database was given and its tables could be prepared; otherwise history lives
 * in the ring alone.
 */
#include "monitor/Recorder.h"

#include "util/Logging.h"

#include <QDateTime>

namespace tarvik {

namespace {

constexpr qint64 kExpiryPeriodMs = 60 * 60 * 1000;

// Enough slots for memorySpan at one sample per interval: 24 hours at 2 seconds gives 43200; a
// zero interval counts as 1 ms and the capacity is at least 1.
int ringCapacity(const RecorderOptions& options) {
    const auto interval = std::max<qint64>(options.interval.count(), 1);
    return static_cast<int>(std::max<qint64>(options.memorySpan.count() / interval, 1));
}

} // namespace

Recorder::Recorder(std::unique_ptr<SampleSource> source, RecorderOptions options,
                   std::shared_ptr<HistoryDatabase> database, QObject* parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_options(options)
    , m_database(std::move(database))
    , m_ring(ringCapacity(options))
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    if (m_database) {
        QString error;
        if (MonitorStore::prepare(*m_database, &error)) {
            m_store = std::make_unique<MonitorStore>(*m_database);
            m_store->setBatchSize(m_options.batchSize);
        } else {
            qCWarning(lcMonitor).noquote() << "the sensor history is kept in memory only:" << error;
        }
    }
    m_timer.setInterval(static_cast<int>(std::max<qint64>(m_options.interval.count(), 1)));
    // A coarse timer lets the system group the wake-ups; a sample a few milliseconds late costs nothing.
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { sampleNow(); });
}

Recorder::~Recorder() {
    flush();
}

void Recorder::start() {
    // The memory is loaded only on the first start, so stop and start again do not append the
    // stored samples a second time.
    if (!m_loaded) {
        m_loaded = true;
        loadMemoryFromStore();
    }
    m_timer.start();
    // The first sample as soon as the event loop runs; the timer takes the rest.
    QTimer::singleShot(0, this, [this] { sampleNow(); });
}

void Recorder::stop() {
    m_timer.stop();
    flush();
}

void Recorder::flush() {
    if (m_store) {
        m_store->flush();
    }
}

void Recorder::loadMemoryFromStore() {
    if (!m_store) {
        return;
    }
    const qint64 now = m_clock();
    for (const MonitorSample& sample : m_store->samples(now - m_options.memorySpan.count(), now)) {
        m_ring.append(sample);
    }
    // Runs the first expiry right away and stamps m_lastExpiryMs, so the next one comes an hour
    // later.
    removeExpired();
}

void Recorder::removeExpired() {
    const qint64 now = m_clock();
    m_lastExpiryMs = now;
    if (m_store) {
        QString error;
        if (!m_store->removeOlderThan(now - m_options.retention.count(), &error)) {
            qCWarning(lcMonitor).noquote() << "cannot remove expired sensor history:" << error;
        }
    }
}

MonitorSample Recorder::sampleNow() {
    MonitorSample sample;
    sample.values = m_source->read();
    // Stamped after the read, so the time marks when the readings were complete.
    sample.timeMs = m_clock();
    m_ring.append(sample);
    if (m_store) {
        m_store->add(sample);
        // m_lastExpiryMs stays 0 until the first expiry, so when sampleNow() runs without start()
        // the first stored sample triggers one.
        if (sample.timeMs - m_lastExpiryMs >= kExpiryPeriodMs) {
            removeExpired();
        }
    }
    emit sampled(sample);
    return sample;
}

std::vector<MonitorSample> Recorder::samples(qint64 fromMs, qint64 toMs) const {
    const auto oldest = m_ring.oldestTimeMs();
    // Memory alone serves a range it fully reaches, and serves every range when there is no store.
    if (!m_store || (oldest && *oldest <= fromMs)) {
        return m_ring.samples(fromMs, toMs);
    }
    if (!oldest) {
        return m_store->samples(fromMs, toMs);
    }
    // The store's part stops 1 ms before the ring's oldest sample, so a sample both hold, such as
    // one still buffered, appears once: with the ring reaching back to 1000, [0, 5000] reads [0,
    // 999] from the store and [1000, 5000] from memory.
    std::vector<MonitorSample> found = m_store->samples(fromMs, *oldest - 1);
    for (MonitorSample& sample : m_ring.samples(*oldest, toMs)) {
        found.push_back(std::move(sample));
    }
    return found;
}

} // namespace tarvik
