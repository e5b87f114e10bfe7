/*
 * Serves one HTTP request per connection: accept() takes every pending socket, arms a deadline,
 * and gathers the request head across readyRead signals in properties of the socket itself until a
 * blank line arrives. The request line then picks the answer, built by response() with a
 * Content-Length and Connection: close, and the socket closes once it is written.
 * ListenAddress::parse turns the --listen text into the address and port handed to listen().
 */
#include "monitor/MetricsServer.h"

#include "monitor/MetricsText.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

namespace tarvik {

namespace {

constexpr qsizetype kMostHeadBytes = 8 * 1024;
constexpr int kRequestDeadlineMs = 5000;

QByteArray response(const QByteArray& status, const QByteArray& contentType, const QByteArray& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

std::optional<ListenAddress> ListenAddress::parse(const QString& text) {
    // Capture 1 is a dotted IPv4 address, 2 a bracketed IPv6 address, 3 the port: "[::1]:9101"
    // gives "::1" and 9101, while "9101" leaves both address captures empty and so takes the
    // loopback address.
    static const QRegularExpression pattern(QStringLiteral("^(?:(?:(\\d{1,3}(?:\\.\\d{1,3}){3})|\\[([0-9A-Fa-f:.]+)\\]):)?(\\d{1,5})$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const uint port = match.captured(3).toUInt(&ok);
    // The pattern allows up to five digits, so "99999" matches and is refused here, as is "0".
    if (!ok || port == 0 || port > 65535) {
        return std::nullopt;
    }
    const QString host = !match.captured(1).isEmpty() ? match.captured(1) : match.captured(2);
    ListenAddress where;
    where.address = host.isEmpty() ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(host);
    if (where.address.isNull()) {
        return std::nullopt;
    }
    where.port = quint16(port);
    return where;
}

MetricsServer::MetricsServer(std::function<QByteArray()> body, QObject* parent)
    : QObject(parent)
    , m_body(std::move(body)) {
    connect(&m_server, &QTcpServer::newConnection, this, &MetricsServer::accept);
}

bool MetricsServer::listen(const ListenAddress& where, QString* error) {
    if (m_server.listen(where.address, where.port)) {
        return true;
    }
    if (error != nullptr) {
        *error = m_server.errorString();
    }
    return false;
}

void MetricsServer::accept() {
    // Drains every queued connection, since one newConnection signal can stand for several.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // As a child of the socket the timer dies with it; a socket still open after 5 seconds is
        // aborted, whether answered or not.
        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, &QTcpSocket::abort);
        deadline->start(kRequestDeadlineMs);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::errorOccurred, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // Bytes after the answer are read and dropped so they do not pile up in the socket's
            // buffer.
            if (socket->property("answered").toBool()) {
                socket->readAll();
                return;
            }
            QByteArray head = socket->property("head").toByteArray() + socket->readAll();
            const qsizetype end = head.indexOf("\r\n\r\n");
            if (end < 0) {
                // The size limit is checked only while no blank line has been found in what
                // arrived so far.
                if (head.size() > kMostHeadBytes) {
                    socket->abort();
                } else {
                    socket->setProperty("head", head);
                }
                return;
            }
            socket->setProperty("answered", true);
            // A valid request line splits into exactly three parts at single spaces, as "GET
            // /metrics HTTP/1.1"; a query such as "/metrics?x=1" is served as /metrics.
            const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
            QByteArray answer;
            if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
                answer = response("400 Bad Request", "text/plain; charset=utf-8", "bad request\n");
            } else if (requestLine[0] != "GET" && requestLine[0] != "HEAD") {
                answer = response("405 Method Not Allowed", "text/plain; charset=utf-8", "only GET\n");
            } else if (requestLine[1] != "/metrics" && !requestLine[1].startsWith("/metrics?")) {
                answer = response("404 Not Found", "text/plain; charset=utf-8", "not found; try /metrics\n");
            } else {
                answer = response("200 OK", kMetricsContentType, m_body());
                if (requestLine[0] == "HEAD") {
                    // HEAD keeps the headers up to and including the blank line, with the
                    // Content-Length of the body a GET would get.
                    answer = answer.left(answer.indexOf("\r\n\r\n") + 4);
                }
            }
            socket->write(answer);
            // Qt closes only after the written bytes are sent; the disconnected signal then
            // deletes the socket.
            socket->disconnectFromHost();
        });
    }
}

} // namespace tarvik
