/*
 * A small HTTP client on QNetworkAccessManager. request logs the call and hands the work to
 * postToMain. There, send form-encodes the parameters, issues the POST or GET through one shared
 * manager and arms a single-shot timer for the whole request. When the reply finishes, send calls
 * success with the parsed JSON body, or failure with kFailureCode and a cause in words. The
 * deadline is a process-wide value read when each request is sent, so changing it affects only
 * later requests. formEncode, parseJsonBody, describe and notJsonCause are stateless helpers.
 */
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
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <memory>

namespace tarvik {

namespace {

// The type value that means POST; every other value means GET.
constexpr int kPost = 1;
// Atomic so that it can be set and read from different threads without a data race; 60000 ms
// unless setRequestDeadline changes it.
std::atomic<qint64> g_deadlineMilliseconds{60000};

// One manager for the application, living on the main thread and owned by the application object.
QNetworkAccessManager* sharedManager() {
    // The QPointer turns null if the application object deletes the manager, so a later call
    // creates a new manager instead of using a freed one.
    static QPointer<QNetworkAccessManager> manager;
    if (manager.isNull()) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    }
    return manager.data();
}

// A reply that carries an HTTP answer (any status) rather than a failure to get one.
bool isHttpAnswer(const QNetworkReply& reply) {
    // No status attribute means no HTTP response arrived at all.
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        return false;
    }
    // An HTTP 404 or 500 that carries a status counts as an answer here, so a JSON error body
    // still reaches success.
    const QNetworkReply::NetworkError error = reply.error();
    // Below 200: connection, TLS, time-out and proxy errors; ProtocolFailure: a broken answer.
    return error == QNetworkReply::NoError ||
           (error >= QNetworkReply::ContentAccessDenied && error != QNetworkReply::ProtocolFailure);
}

QString describeDeadline(std::chrono::milliseconds deadline) {
    const qint64 ms = deadline.count();
    // For example, 60000 gives "60", 1500 gives "1.5" and 250 gives "0.25".
    return ms % 1000 == 0 ? QString::number(ms / 1000) : QString::number(double(ms) / 1000.0, 'g', 3);
}

// host:port of the request, the port the scheme's own when the address names none.
QString addressOf(const QUrl& url) {
    // An https address without a port gives host:443, and any other scheme gives host:80.
    const int port = url.port(url.scheme() == QStringLiteral("https") ? 443 : 80);
    return url.host() + u':' + QString::number(port);
}

// Why a request got no HTTP answer, in words for the user.
QString transportCause(const QNetworkReply& reply, bool pastDeadline, std::chrono::milliseconds deadline) {
    // The URL actually sent, which for a GET includes the appended query.
    const QUrl url = reply.request().url();
    // An abort by the deadline timer reports a cancellation rather than a time-out, so the flag is
    // what identifies it; Qt's own time-out is worded the same way.
    if (pastDeadline || reply.error() == QNetworkReply::TimeoutError) {
        return QStringLiteral("no answer within %1 s").arg(describeDeadline(deadline));
    }
    switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("connection refused at ") + addressOf(url);
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("host not found: ") + url.host();
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("the server at %1 closed the connection without an answer").arg(addressOf(url));
    default:
        // Any other error falls back to Qt's own text.
        return reply.errorString();
    }
}

void send(int type, const QString& url, const Parameters& parameters, const NetworkTools::SuccessHandler& success,
          const NetworkTools::FailureHandler& failure) {
    QUrl target(url);
    const QByteArray form = NetworkTools::formEncode(parameters);
    // A GET joins the form onto any existing query with '&': "…?a=1" with {b: "2"} becomes
    // "a=1&b=2". StrictMode is used because the form is already percent-encoded.
    if (type != kPost && !form.isEmpty()) {
        const QString query = target.query(QUrl::FullyEncoded);
        target.setQuery((query.isEmpty() ? QString() : query + u'&') + QString::fromLatin1(form), QUrl::StrictMode);
    }
    QNetworkRequest request(target);
    QNetworkReply* reply = nullptr;
    if (type == kPost) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"));
        // Uses the shared manager, so this must run on the thread that owns it; request reaches
        // send through postToMain.
        reply = sharedManager()->post(request, form);
    } else {
        reply = sharedManager()->get(request);
    }
    // The whole request, not the gap between two bytes, has a deadline: a server that trickles its
    // answer byte by byte is cut off at it like one that sends nothing.
    const std::chrono::milliseconds deadline = NetworkTools::requestDeadline();
    // Shared by the timer callback and the finished callback, both of which outlive this function.
    auto pastDeadline = std::make_shared<bool>(false);
    // The timer is parented to the reply, so deleting the reply also stops and deletes the timer.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, pastDeadline] {
        *pastDeadline = true;
        // abort makes the reply emit finished, so the handler below reports the deadline.
        reply->abort();
    });
    timer->start(deadline);
    const QString method = QLatin1String(type == kPost ? "post" : "get");
    QObject::connect(
        reply, &QNetworkReply::finished, reply, [reply, success, failure, pastDeadline, deadline, method, url] {
            // The reply is only freed once control returns to the event loop, so reading it below
            // stays valid.
            reply->deleteLater();
            const QByteArray body = reply->readAll();
            std::optional<QJsonValue> answer;
            QString cause;
            // After the deadline, whatever part of the body has arrived is ignored, even if it
            // would parse.
            if (!*pastDeadline && isHttpAnswer(*reply)) {
                qCDebug(lcApi).noquote() << QStringLiteral("response:") + QString::fromUtf8(body);
                answer = NetworkTools::parseJsonBody(body);
                if (!answer) {
                    cause =
                        NetworkTools::notJsonCause(body, reply->header(QNetworkRequest::ContentTypeHeader).toString());
                }
            } else {
                cause = transportCause(*reply, *pastDeadline, deadline);
            }
            // Any JSON reaches success, including a body sent with an HTTP error status.
            if (answer) {
                qCDebug(lcApi).noquote() << method + QStringLiteral(" success: url:") + url;
                if (success) {
                    success(*answer);
                }
                return;
            }
            qCDebug(lcApi).noquote() << QStringLiteral("error:") + cause;
            if (failure) {
                // Each failure, transport or non-JSON, is reported with the same code, 500; only
                // the cause differs.
                failure(NetworkTools::kFailureCode, cause);
            }
        });
}

} // namespace

QString NetworkTools::failureMessage() {
    return QCoreApplication::translate("Api", "服务器异常");
}

std::chrono::milliseconds NetworkTools::requestDeadline() {
    return std::chrono::milliseconds(g_deadlineMilliseconds.load());
}

void NetworkTools::setRequestDeadline(std::chrono::milliseconds deadline) {
    // Clamped to at least 1 ms, so zero or a negative value becomes 1.
    g_deadlineMilliseconds = std::max<qint64>(1, deadline.count());
}

QString NetworkTools::notJsonCause(const QByteArray& body, const QString& contentType) {
    // Only the first 64 bytes, trimmed and lowercased, are checked for an HTML opening.
    const QByteArray start = body.trimmed().left(64).toLower();
    if (contentType.contains(QStringLiteral("html"), Qt::CaseInsensitive) || start.startsWith("<!doctype html") ||
        start.startsWith("<html")) {
        return QStringLiteral("the server answered HTML, not JSON");
    }
    // A body of whitespace alone counts as nothing.
    if (body.trimmed().isEmpty()) {
        return QStringLiteral("the server answered nothing, not JSON");
    }
    return QStringLiteral("the server's answer is not JSON");
}

void NetworkTools::request(int type, const QString& url, const std::optional<Parameters>& parameters,
                           SuccessHandler success, FailureHandler failure) {
    // A missing parameter set is treated like an empty one.
    const Parameters values = parameters.value_or(Parameters{});
    // "success" is logged once an answer has come (see send).
    qCDebug(lcApi).noquote() << QLatin1String(type == kPost ? "post" : "get") + QStringLiteral(": url:") + url;
    qCDebug(lcApi).noquote() << QStringLiteral("parameter:") + describe(values);
    // The parameters and handlers are copied into the task, so the caller may change or drop its
    // own afterwards.
    postToMain([type, url, values, success = std::move(success), failure = std::move(failure)] {
        send(type, url, values, success, failure);
    });
}

QByteArray NetworkTools::formEncode(const Parameters& parameters) {
    QByteArray form;
    // Pairs come out in the container's iteration order.
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        if (!form.isEmpty()) {
            form += '&';
        }
        // Only '/' and '?' are left literal besides the unreserved characters; '&', '=' and '+'
        // are encoded. For example, {"a b": "x&y"} gives "a%20b=x%26y".
        form += it.key().toUtf8().toPercentEncoding("/?");
        form += '=';
        form += it.value().toUtf8().toPercentEncoding("/?");
    }
    return form;
}

std::optional<QJsonValue> NetworkTools::parseJsonBody(const QByteArray& body) {
    // Wrapping the body in an array lets bare values parse too; exactly one element must result.
    QJsonParseError error{};
    // For example, the body 5 becomes [5], one element, so 5 is returned. An empty body becomes
    // [], zero elements, so nothing is returned. The body 1,2 becomes [1,2], two elements, so
    // nothing is returned.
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
        // Keys and values are printed raw, without escaping quotes.
        entries.append(u'"' + it.key() + QStringLiteral("\": \"") + it.value() + u'"');
    }
    return u'[' + entries.join(QStringLiteral(", ")) + u']';
}

} // namespace tarvik
