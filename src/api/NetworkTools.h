#pragma once

#include "api/Common.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace tarvik {

// The HTTP client under the scoring server's endpoints: URL-form parameters out, JSON answers in.
class NetworkTools final {
public:
    using SuccessHandler = std::function<void(const QJsonValue& answer)>;
    using FailureHandler = std::function<void(int code, const QString& message)>;

    // The code every transport failure and every answer that is not JSON is reported with.
    static constexpr int kFailureCode = 500;
    // The generic text for such a failure, where no cause is known.
    static QString failureMessage();

    // How long a request may take in all, from its start to the end of the answer, however the
    // bytes arrive: 60 s. Tests shorten it.
    static std::chrono::milliseconds requestDeadline();
    static void setRequestDeadline(std::chrono::milliseconds deadline);

    // Sends a POST (type 1) or GET (any other type) with the parameters URL-form encoded, keys in
    // ascending order (POST: in the body; GET: as the query). Returns at once; may be called from
    // any thread. The handler runs later on the main thread, exactly once and at the latest at the
    // deadline: `success` with the parsed body when it is JSON, whatever the HTTP status;
    // otherwise `failure` with 500 and a message naming the cause ("connection refused at
    // 127.0.0.1:8080", "no answer within 60 s", "the server answered HTML, not JSON", ...).
    // Without an application object there is no event loop and nothing is sent.
    static void request(int type, const QString& url, const std::optional<Parameters>& parameters,
                        SuccessHandler success, FailureHandler failure = {});

    // key=value pairs joined with "&", keys ascending; everything but letters, digits, "-._~/?" is
    // percent-encoded as UTF-8 (a blank becomes %20).
    static QByteArray formEncode(const Parameters& parameters);
    // The body as one JSON value (objects, arrays and bare values alike); nothing if it is not JSON.
    static std::optional<QJsonValue> parseJsonBody(const QByteArray& body);
    // The parameters as the log prints them: ["key": "value", ...], or [:] when empty.
    static QString describe(const Parameters& parameters);
    // Why an HTTP answer is not JSON, in words for the user.
    static QString notJsonCause(const QByteArray& body, const QString& contentType);
};

} // namespace tarvik
