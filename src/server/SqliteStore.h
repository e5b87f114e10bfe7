#pragma once

#include "server/ScoreStore.h"

#include <QString>

#include <memory>

namespace tarvik::server {

// The embedded store: one SQLite file in WAL mode, a writing and a reading connection so that
// ranking pages are served while uploads are written. Every statement with a value in it is
// prepared once and takes that value as a bound parameter.
class SqliteStore final : public ScoreStore {
public:
    // Opens or creates the file and brings its schema up to date; nothing (and `error` set) when
    // the file cannot be opened or was written by a newer server.
    static std::unique_ptr<SqliteStore> open(const QString& path, QString* error);
    // The schema version this server writes.
    static int schemaVersion();

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    StoreResult storeDeviceReport(const DeviceReport& report, qint64 receivedAt) override;
    StoreResult storeScore(const ScoreUpload& upload, qint64 receivedAt, const ResultStanding& standing = {}) override;
    KeyLookup deviceKey(const QString& uuid) override;
    KeyLookup bindDeviceKey(const QString& uuid, const QByteArray& key, qint64 boundAt) override;
    std::optional<ModelSample> modelSample(Board board, const QString& cpuname, int limit) override;
    std::optional<QList<QuarantinedResult>> quarantined(int limit) override;
    void forgetNoncesBefore(qint64 time) override;
    std::optional<Ranking> ranking(int limit) override;
    std::optional<StoreCounts> counts() override;

    class Connection;

private:
    SqliteStore(std::unique_ptr<Connection> writer, std::unique_ptr<Connection> reader);

    std::unique_ptr<Connection> m_writer;
    std::unique_ptr<Connection> m_reader;
};

} // namespace tarvik::server
