#pragma once

#include "server/Records.h"

#include <optional>

namespace tarvik::server {

enum class StoreResult {
    Stored,
    // The nonce was seen before: nothing was stored.
    Replayed,
    Failed,
};

// Where the server keeps device reports, uploads and the nonces it has seen. Every method may be
// called from many threads at once. A request's nonce and its record are stored together or not
// at all, so a replay can never slip in between the check and the write.
class ScoreStore {
public:
    virtual ~ScoreStore() = default;

    // Keeps the latest report per device.
    virtual StoreResult storeDeviceReport(const DeviceReport& report, qint64 receivedAt) = 0;
    virtual StoreResult storeScore(const ScoreUpload& upload, qint64 receivedAt) = 0;
    // Forgets nonces whose request time is before `time`; requests that old are refused anyway.
    virtual void forgetNoncesBefore(qint64 time) = 0;
    // The best `limit` devices per board; nothing when the store cannot be read.
    virtual std::optional<Ranking> ranking(int limit) = 0;
    virtual std::optional<StoreCounts> counts() = 0;
};

} // namespace tarvik::server
