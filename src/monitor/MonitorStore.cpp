/*
 * Keeps the sensor history in two tables: monitor_channels maps each channel name to an integer
 * id, and monitor_samples holds one row per sample time with its readings packed into a blob.
 * add() buffers samples and flush() writes the whole buffer in one transaction, learning channel
 * ids through channelId() and caching them in m_ids; a failed write rolls back and keeps the
 * buffer. samples() decodes rows against a freshly read channel table and appends the buffered
 * samples, so callers also see readings not yet written.
 */
#include "monitor/MonitorStore.h"

#include "util/Logging.h"

#include <QtEndian>

#include <sqlite3.h>

namespace tarvik {

namespace {

// The name the migrations are recorded under in the database.
constexpr const char* kComponent = "monitor";
// A sample's row holds (channel id, value) pairs: a little-endian 16-bit id and 32-bit float.
constexpr int kPairBytes = 6;

// Version 1 creates both tables; with time_ms as primary key there is at most one row per
// millisecond.
const std::vector<HistoryDatabase::Migration>& migrations() {
    static const std::vector<HistoryDatabase::Migration> list{
        {1, "CREATE TABLE monitor_channels ("
            " id INTEGER PRIMARY KEY,"
            " name TEXT NOT NULL UNIQUE,"
            " kind TEXT NOT NULL);"
            "CREATE TABLE monitor_samples ("
            " time_ms INTEGER PRIMARY KEY,"
            " ids_values BLOB NOT NULL);"},
    };
    return list;
}

// The inverse of channelKindName over the three kinds; a text matching none gives nothing.
std::optional<ChannelKind> kindFromName(const QString& name) {
    for (ChannelKind kind : {ChannelKind::temperature, ChannelKind::fan, ChannelKind::use}) {
        if (channelKindName(kind) == name) {
            return kind;
        }
    }
    return std::nullopt;
}

void setError(QString* error, const QString& text) {
    if (error != nullptr) {
        *error = text;
    }
}

} // namespace

bool MonitorStore::prepare(HistoryDatabase& database, QString* error) {
    return database.migrate(QString::fromLatin1(kComponent), migrations(), error);
}

MonitorStore::MonitorStore(HistoryDatabase& database)
    : m_database(database) {}

// Writes what is still buffered; a failure here is only logged, by flush().
MonitorStore::~MonitorStore() {
    flush();
}

std::optional<int> MonitorStore::channelId(const Channel& channel, QString* error) {
    // The cache is emptied after a rollback, so an id it returns comes from a committed row or one
    // inserted in the open transaction.
    const auto known = m_ids.constFind(channel.name);
    if (known != m_ids.constEnd()) {
        return *known;
    }
    // INSERT OR IGNORE leaves an existing row of the name untouched, kind included, because name
    // is UNIQUE; the SELECT then finds the id whether the row is new or old.
    SqlStatement insert(m_database.handle(), "INSERT OR IGNORE INTO monitor_channels (name, kind) VALUES (?1, ?2)");
    SqlStatement select(m_database.handle(), "SELECT id FROM monitor_channels WHERE name = ?1");
    if (!insert.ok() || !select.ok()) {
        setError(error, m_database.lastError());
        return std::nullopt;
    }
    insert.text(1, channel.name);
    insert.text(2, channelKindName(channel.kind));
    select.text(1, channel.name);
    if (sqlite3_step(insert.get()) != SQLITE_DONE || sqlite3_step(select.get()) != SQLITE_ROW) {
        setError(error, m_database.lastError());
        return std::nullopt;
    }
    const int id = sqlite3_column_int(select.get(), 0);
    m_ids.insert(channel.name, id);
    return id;
}

void MonitorStore::add(const MonitorSample& sample) {
    m_buffer.push_back(sample);
    // A failed flush keeps the buffer, so each later add() retries with one more sample in it.
    if (static_cast<int>(m_buffer.size()) >= m_batchSize) {
        flush();
    }
}

bool MonitorStore::flush(QString* error) {
    if (m_buffer.empty()) {
        return true;
    }
    QString problem;
    // IMMEDIATE takes the write lock at the start, so a busy database fails here before any
    // statement runs.
    if (!m_database.execute("BEGIN IMMEDIATE", &problem)) {
        qCWarning(lcMonitor).noquote() << "cannot write the sensor history:" << problem;
        setError(error, problem);
        return false;
    }
    SqlStatement insert(m_database.handle(),
                        "INSERT OR REPLACE INTO monitor_samples (time_ms, ids_values) VALUES (?1, ?2)");
    bool ok = insert.ok();
    for (const MonitorSample& sample : m_buffer) {
        if (!ok) {
            break;
        }
        // The blob is left uninitialised because every pair slot is written below: 18 readings
        // fill 18 × 6 = 108 bytes. When a channel id fails, ok turns false and the half-filled
        // blob is never bound.
        QByteArray packed(qsizetype(sample.values.size()) * kPairBytes, Qt::Uninitialized);
        uchar* pair = reinterpret_cast<uchar*>(packed.data());
        for (const ChannelValue& entry : sample.values) {
            // channelId writes its reason into problem, which the failure branch below logs and
            // reports.
            const auto id = channelId(entry.channel, &problem);
            if (!id) {
                ok = false;
                break;
            }
            // The id is stored in 16 bits and the reading narrowed to a 32-bit float.
            qToLittleEndian<quint16>(quint16(*id), pair);
            qToLittleEndian<float>(float(entry.value), pair + 2);
            pair += kPairBytes;
        }
        if (!ok) {
            break;
        }
        insert.integer(1, sample.timeMs);
        insert.blob(2, packed);
        ok = sqlite3_step(insert.get()) == SQLITE_DONE;
        // Resetting lets the one prepared statement be bound again for the next sample.
        sqlite3_reset(insert.get());
    }
    if (!ok || !m_database.execute("COMMIT", &problem)) {
        // When a statement itself failed, problem is still empty, so the database's last error is
        // used instead.
        if (problem.isEmpty()) {
            problem = m_database.lastError();
        }
        m_database.execute("ROLLBACK", nullptr);
        // Ids learned inside the rolled-back transaction may not exist.
        m_ids.clear();
        qCWarning(lcMonitor).noquote() << "cannot write the sensor history:" << problem;
        setError(error, problem);
        return false;
    }
    // Only a committed write empties the buffer.
    m_buffer.clear();
    return true;
}

bool MonitorStore::removeOlderThan(qint64 timeMs, QString* error) {
    // Strict less-than: a sample stamped exactly timeMs stays; buffered samples are not touched.
    SqlStatement remove(m_database.handle(), "DELETE FROM monitor_samples WHERE time_ms < ?1");
    if (!remove.ok()) {
        setError(error, m_database.lastError());
        return false;
    }
    remove.integer(1, timeMs);
    if (sqlite3_step(remove.get()) != SQLITE_DONE) {
        setError(error, m_database.lastError());
        return false;
    }
    return true;
}

std::vector<MonitorSample> MonitorStore::samples(qint64 fromMs, qint64 toMs) const {
    std::vector<MonitorSample> found;
    QHash<int, Channel> channels;
    // The whole channel table is read on each call; a row whose kind text is unknown is skipped,
    // and so are the pairs naming its id.
    SqlStatement names(m_database.handle(), "SELECT id, name, kind FROM monitor_channels");
    while (names.ok() && sqlite3_step(names.get()) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(names.get(), 1));
        const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(names.get(), 2));
        const auto known = kindFromName(QString::fromUtf8(kind ? kind : ""));
        if (name != nullptr && known) {
            channels.insert(sqlite3_column_int(names.get(), 0), Channel{QString::fromUtf8(name), *known});
        }
    }
    SqlStatement select(m_database.handle(),
                        "SELECT time_ms, ids_values FROM monitor_samples WHERE time_ms BETWEEN ?1 AND ?2 ORDER BY time_ms");
    if (select.ok()) {
        select.integer(1, fromMs);
        select.integer(2, toMs);
    }
    while (select.ok() && sqlite3_step(select.get()) == SQLITE_ROW) {
        MonitorSample sample;
        sample.timeMs = sqlite3_column_int64(select.get(), 0);
        const auto* packed = static_cast<const uchar*>(sqlite3_column_blob(select.get(), 1));
        const int size = sqlite3_column_bytes(select.get(), 1);
        sample.values.reserve(size_t(size / kPairBytes));
        // Whole pairs only: a torn pair at the end is left out, the pairs before it stand.
        for (int at = 0; packed != nullptr && at + kPairBytes <= size; at += kPairBytes) {
            const quint16 id = qFromLittleEndian<quint16>(packed + at);
            const float value = qFromLittleEndian<float>(packed + at + 2);
            // A pair whose id has no known channel is dropped, while the rest of the sample stays.
            const auto channel = channels.constFind(id);
            if (channel != channels.constEnd()) {
                sample.values.push_back(ChannelValue{*channel, value});
            }
        }
        found.push_back(std::move(sample));
    }
    // The buffer holds the newest samples, none of them stored yet.
    for (const MonitorSample& sample : m_buffer) {
        // Appended after the stored rows with the same inclusive bounds as the query, they keep
        // the result in time order.
        if (sample.timeMs >= fromMs && sample.timeMs <= toMs) {
            found.push_back(sample);
        }
    }
    return found;
}

} // namespace tarvik
