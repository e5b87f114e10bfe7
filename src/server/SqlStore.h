#pragma once

#include "server/ScoreDatabase.h"
#include "server/SqlConnection.h"

#include <atomic>

namespace tarvik::server {

// The score database over SQL, one implementation for every engine: SQLite (one file, one
// writing and several reading connections) and PostgreSQL (a pool of connections shared by
// writes and reads, many server processes on one database).
class SqlStore final : public ScoreDatabase {
public:
    // `readers` may be the same pool as `writers`.
    SqlStore(std::shared_ptr<SqlPool> writers, std::shared_ptr<SqlPool> readers);
    ~SqlStore() override;
    SqlStore(const SqlStore&) = delete;
    SqlStore& operator=(const SqlStore&) = delete;

    StoreResult storeDeviceReport(const DeviceReport& report, qint64 receivedAt) override;
    StoreResult storeScore(const ScoreUpload& upload, qint64 receivedAt, const ResultStanding& standing) override;
    KeyLookup deviceKey(const QString& uuid) override;
    KeyLookup bindDeviceKey(const QString& uuid, const QByteArray& key, qint64 boundAt) override;
    std::optional<ModelSample> modelSample(Board board, const QString& cpuname, int limit) override;
    std::optional<QList<QuarantinedResult>> quarantined(int limit) override;
    bool importResults(const QList<ImportedResult>& results) override;
    void forgetNoncesBefore(qint64 time) override;
    std::optional<Ranking> ranking(int limit) override;
    std::optional<BoardPage> boardPage(Board board, qint64 offset, int limit) override;
    std::optional<ModelPage> models(qint64 offset, int limit) override;
    std::optional<DeviceStanding> device(const QString& uuid) override;
    bool refreshStatistics(qint64 now, bool force) override;
    std::optional<StoreCounts> counts() override;

private:
    template <typename Work> StoreResult write(Work work);
    template <typename Work> bool read(Work work);

    std::shared_ptr<SqlPool> m_writers;
    std::shared_ptr<SqlPool> m_readers;
    // The start of the last refresh; a board that changed before it needs none.
    std::atomic<qint64> m_refreshedFrom{-1};
    std::mutex m_refreshMutex;
};

} // namespace tarvik::server
