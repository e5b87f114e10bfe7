/*
 * Sends the scoring server's two POST requests and turns each result into a three-way Reply. post
 * adds the platform field, lets the shared device key seal the parameters, logs them and hands
 * them to NetworkTools. That call gets one callback that reduces a JSON answer with reduceAnswer
 * and one that reports a transport or non-JSON failure. The two-handler overloads wrap their
 * handlers with splitHandler, so each path ends in one ReplyHandler call.
 */
#include "api/MDRequest.h"

#include "api/ApiConfig.h"
#include "api/DeviceKey.h"
#include "api/NetworkTools.h"
#include "util/Logging.h"

#include <QJsonObject>

#include <cmath>
#include <limits>

namespace tarvik {

namespace {

// Takes the parameters by value because it adds fields to its own copy before sending.
void post(const QString& path, Parameters parameters, MDRequest::ReplyHandler handler) {
    // Set before sealing so that the signature covers this field as well.
    parameters.insert(QStringLiteral("fr"), QStringLiteral("macOS"));
    // The device's key signs the whole body last, so that no field can change after signing.
    if (const DeviceKey* key = DeviceKey::shared()) {
        // Without a key the request still goes out, unsigned and without a public key.
        key->seal(path, parameters);
    }
    qCDebug(lcApi).noquote() << NetworkTools::describe(parameters);
    NetworkTools::request(
        1, apiBaseAddress() + path, parameters,
        [handler](const QJsonValue& answer) {
            // Any JSON answer lands here whatever its HTTP status; reduceAnswer alone decides
            // between accepted and refused.
            const MDRequest::Outcome outcome = MDRequest::reduceAnswer(answer);
            handler(
                MDRequest::Reply{outcome.success ? MDRequest::Reply::Kind::accepted : MDRequest::Reply::Kind::refused,
                                 outcome.code, outcome.message});
        },
        [handler](int code, const QString& message) {
            // No usable answer: the code is NetworkTools::kFailureCode (500) and the message names
            // the cause.
            handler(MDRequest::Reply{MDRequest::Reply::Kind::failed, code, message});
        });
}

// A JSON number with no fractional part in the range of int; 0 for anything else (text "1",
// booleans, fractions, absent).
int integerCode(const QJsonValue& value) {
    // Text and booleans stop here: "1" or true give 0.
    if (!value.isDouble()) {
        return 0;
    }
    const double number = value.toDouble();
    // isfinite runs before the comparisons so that NaN and infinities are rejected. For example,
    // 1.5 fails the trunc test and 3e9 exceeds the int range, so both give 0.
    if (!std::isfinite(number) || std::trunc(number) != number || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max()) {
        return 0;
    }
    return static_cast<int>(number);
}

} // namespace

void MDRequest::postConfig(Parameters parameters, ReplyHandler handler) {
    // An empty handler is replaced by a no-op so that the callbacks in post can call it without a
    // check.
    post(
        configPath(), std::move(parameters), handler ? std::move(handler) : [](const Reply&) {});
}

void MDRequest::postScore(Parameters parameters, ReplyHandler handler) {
    post(
        scorePath(), std::move(parameters), handler ? std::move(handler) : [](const Reply&) {});
}

void MDRequest::postConfig(Parameters parameters, SuccessHandler success, FailureHandler failure) {
    postConfig(std::move(parameters), splitHandler(std::move(success), std::move(failure)));
}

void MDRequest::postScore(Parameters parameters, SuccessHandler success, FailureHandler failure) {
    postScore(std::move(parameters), splitHandler(std::move(success), std::move(failure)));
}

// Either handler may be empty; a reply meant for an empty one is dropped.
MDRequest::ReplyHandler MDRequest::splitHandler(SuccessHandler success, FailureHandler failure) {
    return [success = std::move(success), failure = std::move(failure)](const Reply& reply) {
        if (reply.kind == Reply::Kind::accepted) {
            if (success) {
                success();
            }
        } else if (failure) {
            failure(reply.code, reply.message);
        }
    };
}

MDRequest::Outcome MDRequest::reduceAnswer(const QJsonValue& answer) {
    // A non-object answer, such as an array or a bare number, becomes an empty object, so it is
    // refused with code 0 and no message.
    const QJsonObject object = answer.toObject();
    const int code = integerCode(object.value(QStringLiteral("code")));
    // Only the number 1 accepts: {"code":1} and {"code":1.0} are accepted, while {"code":"1"} is
    // refused with code 0.
    if (code == 1) {
        return Outcome{true, 1, QString()};
    }
    const QJsonValue message = object.value(QStringLiteral("msg"));
    return Outcome{false, code, message.isString() ? message.toString() : QString()};
}

} // namespace tarvik
