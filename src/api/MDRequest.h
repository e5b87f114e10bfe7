#pragma once

#include "api/Common.h"

#include <QJsonValue>
#include <QString>

#include <functional>

namespace tarvik {

// The scoring server's two endpoints: the configuration report and the score uploads.
class MDRequest final {
public:
    using SuccessHandler = std::function<void()>;
    using FailureHandler = std::function<void(int code, const QString& message)>;

    static QString configPath() { return QStringLiteral("/mac/config/info.ashx"); }
    static QString scorePath() { return QStringLiteral("/mac/score/info.ashx"); }

    // What became of a request: accepted (the answer's "code" is the number 1), refused (another
    // JSON answer: its "code", 0 unless an integer, and "msg", empty unless text), or failed
    // without a usable answer (code 500 and a message naming the cause, see NetworkTools).
    struct Reply {
        enum class Kind { accepted, refused, failed };
        Kind kind = Kind::failed;
        int code = 0;
        QString message;
    };
    using ReplyHandler = std::function<void(const Reply& reply)>;

    // Set "fr" to "macOS", add the device's public key and its signature over every field (see
    // DeviceKey; left out when the key cannot be had), log the parameters and POST them to the
    // endpoint below the server's base address. The handler runs once, on the main thread, by the
    // request's deadline.
    static void postConfig(Parameters parameters, ReplyHandler handler);
    static void postScore(Parameters parameters, ReplyHandler handler);
    // The same with the reply split: accepted calls `success`, refused and failed call `failure`
    // with the reply's code and message.
    static void postConfig(Parameters parameters, SuccessHandler success, FailureHandler failure);
    static void postScore(Parameters parameters, SuccessHandler success, FailureHandler failure);
    static ReplyHandler splitHandler(SuccessHandler success, FailureHandler failure);

    // The reduction of a JSON answer to success, or to a code and message.
    struct Outcome {
        bool success = false;
        int code = 0;
        QString message;
    };
    static Outcome reduceAnswer(const QJsonValue& answer);
};

} // namespace tarvik
