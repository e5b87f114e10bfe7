#pragma once

#include "server/Records.h"

#include <QByteArray>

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

// Where the server keeps device reports, uploads and the nonces it has seen. Every method may be
// called from many threads at once. A request's nonce and its record are stored together or not
// at all, so a replay can never slip in between the check and the write.
class ScoreStore {
public:
    virtual ~ScoreStore() = default;

    // Keeps the latest report per device.
    virtual StoreResult storeDeviceReport(const DeviceReport& report, qint64 receivedAt) = 0;
    // Stores a result with the server's judgement of it; only ranked results enter the boards.
    virtual StoreResult storeScore(const ScoreUpload& upload, qint64 receivedAt,
                                   const ResultStanding& standing = {}) = 0;
    // The key bound to `uuid`, if any.
    virtual KeyLookup deviceKey(const QString& uuid) = 0;
    // Binds `key` to `uuid` unless a key is bound already (trust on first use), atomically across
    // servers sharing the store; answers the key bound afterwards: `key` or the earlier one.
    virtual KeyLookup bindDeviceKey(const QString& uuid, const QByteArray& key, qint64 boundAt) = 0;
    // The ranked results of processor model `cpuname` on `board`, one per device (its best), from
    // at most `limit` devices among the model's recent results.
    virtual std::optional<ModelSample> modelSample(Board board, const QString& cpuname, int limit) = 0;
    // Quarantined results, newest first.
    virtual std::optional<QList<QuarantinedResult>> quarantined(int limit) = 0;
    // Forgets nonces whose request time is before `time`; requests that old are refused anyway.
    virtual void forgetNoncesBefore(qint64 time) = 0;
    // The best `limit` devices per board; nothing when the store cannot be read.
    virtual std::optional<Ranking> ranking(int limit) = 0;
    virtual std::optional<StoreCounts> counts() = 0;
};

} // namespace tarvik::server
