#pragma once

#include "api/Common.h"
#include "server/Records.h"

#include <QByteArray>

#include <variant>

namespace tarvik::server {

// Answer codes besides 1 (success); the "msg" says why.
enum class Refusal {
    NotFound = 0,
    Malformed = 2,
    BadSignature = 3,
    StaleTime = 4,
    Replayed = 5,
    TooLarge = 6,
    StorageFailed = 7,
    // The result cannot be: its figures contradict each other or pass physical bounds.
    Implausible = 8,
    RateLimited = 9,
    // No whole-body signature, or one by another key than the one bound to the device.
    Unsigned = 10,
    KeyMismatch = 11,
    Unavailable = 12,
};

struct Refused {
    Refusal code;
    QString message;
};

// Decodes an application/x-www-form-urlencoded body ("+" is a space, %XX a byte, values UTF-8).
// A repeated key, a bad escape, text that is not UTF-8 or more than `maxFields` fields refuse
// the whole body.
std::variant<Parameters, Refused> parseFormBody(const QByteArray& body, int maxFields = 32);

// Checks requests before anything is stored: field presence, lengths (names in characters) and
// number formats, the MD5 signature over the signed subset, and the request time against the
// server's clock; names come out without format control characters. The whole-body signature and
// the device's key are checked by the request handler, which knows the path and the store. Nonce
// replays are caught by the store, atomically with the write.
class RequestChecker final {
public:
    RequestChecker(SigningKeys keys, qint64 timeWindowSeconds);

    std::variant<DeviceReport, Refused> checkDeviceReport(const Parameters& fields, qint64 now) const;
    std::variant<ScoreUpload, Refused> checkScoreUpload(const Parameters& fields, qint64 now) const;

    qint64 timeWindowSeconds() const { return m_window; }

private:
    std::optional<Refused> checkSigned(const Parameters& fields, const QStringList& signedKeys, qint64 now,
                                       Envelope& envelope) const;

    SigningKeys m_keys;
    qint64 m_window;
};

} // namespace tarvik::server
