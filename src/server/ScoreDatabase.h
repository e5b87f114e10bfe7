#pragma once

#include "server/Records.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvik::server {

enum class StoreResult {
    Stored,
    // The nonce was seen before: nothing was stored.
    Replayed,
    Failed,
};

// A device's public key as the store knows it: `ok` is false when the store could not be read;
// an empty key means none is bound.
struct KeyLookup {
    bool ok = false;
    QByteArray key;
};

// A result accepted earlier, stored again without a nonce (bulk loads and benchmarks).
struct ImportedResult {
    ScoreUpload upload;
    qint64 receivedAt = 0;
    ResultStanding standing;
};

// The scoring server's database: device reports, score uploads, the nonces it has seen, the
// boards kept on write and the statistics refreshed beside them. Every engine behind it keeps the
// same contract, and every method may be called from many threads (and, on an engine that allows
// it, many processes) at once:
// - a request's nonce and its record are stored together or not at all, so a replay never slips
//   in between the check and the write, whichever process took the first one;
// - a ranked result with a positive score replaces the device's entry on each board it belongs to
//   when it beats it, in the same transaction as the upload; nothing else enters a board;
// - pages read one range of a board's score index; counts, model statistics and percentiles come
//   from refreshStatistics(), never from a computation per request.
class ScoreDatabase {
public:
    virtual ~ScoreDatabase() = default;

    // Keeps the latest report per device; its processor name becomes the name of the device's
    // board entries.
    virtual StoreResult storeDeviceReport(const DeviceReport& report, qint64 receivedAt) = 0;
    virtual StoreResult storeScore(const ScoreUpload& upload, qint64 receivedAt,
                                   const ResultStanding& standing = {}) = 0;
    // The key bound to `uuid`, if any.
    virtual KeyLookup deviceKey(const QString& uuid) = 0;
    // Binds `key` to `uuid` unless a key is bound already (trust on first use), atomically across
    // servers sharing the database; answers the key bound afterwards: `key` or the earlier one.
    virtual KeyLookup bindDeviceKey(const QString& uuid, const QByteArray& key, qint64 boundAt) = 0;
    // The ranked results of processor model `cpuname` on `board`, one per device (its best), from
    // at most `limit` devices among the model's recent results.
    virtual std::optional<ModelSample> modelSample(Board board, const QString& cpuname, int limit) = 0;
    // Quarantined results, newest first.
    virtual std::optional<QList<QuarantinedResult>> quarantined(int limit) = 0;
    // Stores results in one transaction, boards included; false (and nothing stored) on failure.
    virtual bool importResults(const QList<ImportedResult>& results) = 0;
    // Forgets nonces whose request time is before `time`; requests that old are refused anyway.
    virtual void forgetNoncesBefore(qint64 time) = 0;

    // The best `limit` devices per board; nothing when the store cannot be read.
    virtual std::optional<Ranking> ranking(int limit) = 0;
    // Lines `offset` to `offset + limit` of one board, best first.
    virtual std::optional<BoardPage> boardPage(Board board, qint64 offset, int limit) = 0;
    virtual std::optional<ModelPage> models(qint64 offset, int limit) = 0;
    // Nothing when the store cannot be read; a standing without boards for an unknown device.
    virtual std::optional<DeviceStanding> device(const QString& uuid) = 0;

    // Recomputes device counts, model statistics and percentiles from the boards when a board
    // changed since the last refresh (or always, with `force`). False when the store failed.
    virtual bool refreshStatistics(qint64 now, bool force = false) = 0;

    virtual std::optional<StoreCounts> counts() = 0;
};

// Opens the database at `location`: a postgresql:// (or postgres://) URL, otherwise a SQLite
// file path (created when missing). Brings the schema up to date; nothing (and `error` set) when
// it cannot be opened or was written by a newer server.
std::unique_ptr<ScoreDatabase> openScoreDatabase(const QString& location, QString* error);
bool isPostgresLocation(const QString& location);

// Copies everything in `source` (a SQLite file) into the empty database at `target`; refuses a
// target that holds anything already. Reports progress through `progress` (one line each).
bool copyScoreDatabase(const QString& source, const QString& target, QString* error,
                       const std::function<void(const QString&)>& progress = {});

} // namespace tarvik::server
