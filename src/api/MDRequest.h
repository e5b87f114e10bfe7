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

    // Set "fr" to "macOS", add the device's public key and its signature over every field (see
    // DeviceKey; left out when the key cannot be had), log the parameters and POST them to the endpoint below the
    // server's base address. An answer whose "code" is the number 1 calls `success`; any other JSON answer calls
    // `failure` with its "code" (0 unless an integer) and "msg" (empty unless text); no answer or one that is not JSON
    // calls `failure` with (500, "服务器异常"). Handlers run on the main thread.
    static void postConfig(Parameters parameters, SuccessHandler success, FailureHandler failure);
    static void postScore(Parameters parameters, SuccessHandler success, FailureHandler failure);

    // The reduction of a JSON answer to success, or to a code and message.
    struct Outcome {
        bool success = false;
        int code = 0;
        QString message;
    };
    static Outcome reduceAnswer(const QJsonValue& answer);
};

} // namespace tarvik
