#include "api/MDRequest.h"

#include "api/ApiConfig.h"
#include "api/NetworkTools.h"
#include "util/Logging.h"

#include <QJsonObject>

#include <cmath>
#include <limits>

namespace tarvik {

namespace {

void post(const QString& path, Parameters parameters, MDRequest::SuccessHandler success,
          MDRequest::FailureHandler failure) {
    parameters.insert(QStringLiteral("fr"), QStringLiteral("macOS"));
    qCDebug(lcApi).noquote() << NetworkTools::describe(parameters);
    NetworkTools::request(
        1, apiBaseAddress() + path, parameters,
        [success, failure](const QJsonValue& answer) {
            const MDRequest::Outcome outcome = MDRequest::reduceAnswer(answer);
            if (outcome.success) {
                if (success) {
                    success();
                }
            } else if (failure) {
                failure(outcome.code, outcome.message);
            }
        },
        failure);
}

// A JSON number with no fractional part in the range of int; 0 for anything else (text "1",
// booleans, fractions, absent).
int integerCode(const QJsonValue& value) {
    if (!value.isDouble()) {
        return 0;
    }
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max()) {
        return 0;
    }
    return static_cast<int>(number);
}

} // namespace

void MDRequest::postConfig(Parameters parameters, SuccessHandler success, FailureHandler failure) {
    post(configPath(), std::move(parameters), std::move(success), std::move(failure));
}

void MDRequest::postScore(Parameters parameters, SuccessHandler success, FailureHandler failure) {
    post(scorePath(), std::move(parameters), std::move(success), std::move(failure));
}

MDRequest::Outcome MDRequest::reduceAnswer(const QJsonValue& answer) {
    const QJsonObject object = answer.toObject();
    const int code = integerCode(object.value(QStringLiteral("code")));
    if (code == 1) {
        return Outcome{true, 1, QString()};
    }
    const QJsonValue message = object.value(QStringLiteral("msg"));
    return Outcome{false, code, message.isString() ? message.toString() : QString()};
}

} // namespace tarvik
