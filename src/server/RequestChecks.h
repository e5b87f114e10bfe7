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
};

struct Refused {
    Refusal code;
    QString message;
};

// Decodes an application/x-www-form-urlencoded body ("+" is a space, %XX a byte, values UTF-8).
// A repeated key, a bad escape, text that is not UTF-8 or more than `maxFields` fields refuse
// the whole body.
std::variant<Parameters, Refused> parseFormBody(const QByteArray& body, int maxFields = 32);

// Checks requests before anything is stored: field presence, lengths and number formats, the
// signature over the signed subset, and the request time against the server's clock. Nonce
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
