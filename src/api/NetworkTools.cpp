#include "api/NetworkTools.h"

#include "util/Dispatch.h"
#include "util/Logging.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

namespace tarvik {

namespace {

constexpr int kPost = 1;
// The whole-request time-out of the platform's default HTTP session.
constexpr int kTransferTimeoutMilliseconds = 60000;

// One manager for the application, living on the main thread and owned by the application object.
QNetworkAccessManager* sharedManager() {
    static QPointer<QNetworkAccessManager> manager;
    if (manager.isNull()) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    }
    return manager.data();
}

// A reply that carries an HTTP answer (any status) rather than a failure to get one.
bool isHttpAnswer(const QNetworkReply& reply) {
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        return false;
    }
    const QNetworkReply::NetworkError error = reply.error();
    // Below 200: connection, TLS, time-out and proxy errors; ProtocolFailure: a broken answer.
    return error == QNetworkReply::NoError ||
           (error >= QNetworkReply::ContentAccessDenied && error != QNetworkReply::ProtocolFailure);
}

void send(int type, const QString& url, const Parameters& parameters, const NetworkTools::SuccessHandler& success,
          const NetworkTools::FailureHandler& failure) {
    QUrl target(url);
    const QByteArray form = NetworkTools::formEncode(parameters);
    if (type != kPost && !form.isEmpty()) {
        const QString query = target.query(QUrl::FullyEncoded);
        target.setQuery((query.isEmpty() ? QString() : query + u'&') + QString::fromLatin1(form), QUrl::StrictMode);
    }
    QNetworkRequest request(target);
    request.setTransferTimeout(kTransferTimeoutMilliseconds);
    QNetworkReply* reply = nullptr;
    if (type == kPost) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"));
        reply = sharedManager()->post(request, form);
    } else {
        reply = sharedManager()->get(request);
    }
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, success, failure] {
        reply->deleteLater();
        const QByteArray body = reply->readAll();
        std::optional<QJsonValue> answer;
        if (isHttpAnswer(*reply)) {
            qCDebug(lcApi).noquote() << QStringLiteral("response:") + QString::fromUtf8(body);
            answer = NetworkTools::parseJsonBody(body);
            if (!answer) {
                qCDebug(lcApi).noquote() << QStringLiteral("error: the answer is not JSON");
            }
        } else {
            qCDebug(lcApi).noquote() << QStringLiteral("error:") + reply->errorString();
        }
        if (answer) {
            if (success) {
                success(*answer);
            }
        } else if (failure) {
            failure(NetworkTools::kFailureCode, NetworkTools::failureMessage());
        }
    });
}

} // namespace

QString NetworkTools::failureMessage() {
    return QStringLiteral("服务器异常");
}

void NetworkTools::request(int type, const QString& url, const std::optional<Parameters>& parameters,
                           SuccessHandler success, FailureHandler failure) {
    const Parameters values = parameters.value_or(Parameters{});
    qCDebug(lcApi).noquote() << QLatin1String(type == kPost ? "post" : "get") + QStringLiteral(" success: url:") + url;
    qCDebug(lcApi).noquote() << QStringLiteral("parameter:") + describe(values);
    postToMain([type, url, values, success = std::move(success), failure = std::move(failure)] {
        send(type, url, values, success, failure);
    });
}

QByteArray NetworkTools::formEncode(const Parameters& parameters) {
    QByteArray form;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        if (!form.isEmpty()) {
            form += '&';
        }
        form += it.key().toUtf8().toPercentEncoding("/?");
        form += '=';
        form += it.value().toUtf8().toPercentEncoding("/?");
    }
    return form;
}

std::optional<QJsonValue> NetworkTools::parseJsonBody(const QByteArray& body) {
    // Wrapping the body in an array lets bare values parse too; exactly one element must result.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson('[' + body + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1) {
        return std::nullopt;
    }
    return document.array().at(0);
}

QString NetworkTools::describe(const Parameters& parameters) {
    if (parameters.isEmpty()) {
        return QStringLiteral("[:]");
    }
    QStringList entries;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        entries.append(u'"' + it.key() + QStringLiteral("\": \"") + it.value() + u'"');
    }
    return u'[' + entries.join(QStringLiteral(", ")) + u']';
}

} // namespace tarvik
