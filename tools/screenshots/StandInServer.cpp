/*
 * Serves HTTP on loopback for the screenshots. accept() hands each new connection a readyRead
 * handler that gathers its bytes on the socket's "request" property until the header and any
 * declared body have arrived. answer() then chooses the reply by method and path: the ranking HTML
 * from rankPage, a JSON success for the two uploads, or a 404. Each reply closes the connection,
 * and a socket deletes itself once disconnected. m_requests counts the answered requests.
 */
#include "StandInServer.h"

#include <QTcpSocket>

#include <cstdio>

namespace tarvik::screenshots {

namespace {

// 1 << 20 is 1048576 bytes. A connection aborts if it sends more than this without ending its
// header, or declares a longer body.
constexpr qsizetype kMaxRequestBytes = 1 << 20;

// The page in English when the view asks for it first (Accept-Language), as the real server does.
QByteArray rankPage(bool night, bool english) {
    const char* background = night ? "#1e1e1f" : "#fafafa";
    const char* text = night ? "#ffffff" : "#333333";
    const char* line = night ? "#333336" : "#dddddd";
    const std::pair<const char*, int> rows[] = {{"Apple M2 Max", 38120},
                                                {"Intel Core i9-13900K", 36544},
                                                {"AMD Ryzen 9 7950X", 35980},
                                                {"Apple M1 Pro", 24012},
                                                {"Intel Core i7-12700H", 21877}};
    QByteArray table;
    int rank = 1;
    for (const auto& [name, score] : rows) {
        // rank++ numbers the rows 1 to 5 in the order they are listed, and does not sort them by
        // score.
        table += "<tr><td>" + QByteArray::number(rank++) + "</td><td>" + name + "</td><td class=s>" +
                 QByteArray::number(score) + "</td></tr>";
    }
    // Drawn large: the page shows the server's page at a quarter of its size.
    return QByteArray("<!doctype html><html><head><meta charset=\"utf-8\"><style>body{background:") + background +
           ";color:" + text +
           ";font-family:'Noto Sans CJK SC',sans-serif;margin:80px}h1{font-size:120px;margin:0 0 60px}"
           "table{border-collapse:collapse;width:100%;font-size:84px}td{border-bottom:4px solid " +
           line + ";padding:36px 24px}td.s{color:#fe6600;text-align:right}</style></head><body><h1>" + (english ? QByteArray("Ranking") : QByteArray("排行榜")) + "</h1><table>" +
           table + "</table></body></html>";
}

} // namespace

StandInServer::StandInServer() {
    connect(&m_server, &QTcpServer::newConnection, this, &StandInServer::accept);
    // Port 0 lets the system choose a free port, which baseAddress() reads back. If listen fails,
    // isListening() reports false to the caller.
    m_server.listen(QHostAddress::LocalHost, 0);
}

QString StandInServer::baseAddress() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void StandInServer::accept() {
    // The loop drains every pending connection, because one newConnection signal can stand for
    // several.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // A request can arrive over several readyRead calls, so the bytes gathered so far live
            // on the socket itself, one buffer per connection.
            QByteArray request = socket->property("request").toByteArray() + socket->readAll();
            socket->setProperty("request", request);
            const qsizetype headerEnd = request.indexOf("\r\n\r\n");
            if (headerEnd < 0) {
                if (request.size() > kMaxRequestBytes) {
                    socket->abort();
                }
                return;
            }
            const QByteArray head = request.left(headerEnd);
            qsizetype length = 0;
            for (const QByteArray& line : head.split('\n')) {
                if (line.toLower().startsWith("content-length:")) {
                    // mid(15) skips the 15 characters of "content-length:". A value that is not a
                    // number parses as 0, and a later header line of the same name wins.
                    length = line.mid(15).trimmed().toLongLong();
                }
            }
            if (length < 0 || length > kMaxRequestBytes) {
                socket->abort();
                return;
            }
            // For example, with the header ending at 100 and a length of 20, the request needs 124
            // bytes: the header, the 4-byte blank line and the body.
            if (request.size() < headerEnd + 4 + length) {
                return; // the body is still on its way
            }
            // "GET /rank/index.asp HTTP/1.1" yields the method and the path. value() gives empty
            // arrays when parts are missing, and these fall through to the 404.
            const QList<QByteArray> requestLine = head.left(head.indexOf('\r')).split(' ');
            bool english = false;
            for (const QByteArray& line : head.split('\n')) {
                if (line.toLower().startsWith("accept-language:")) {
                    // Only the start of the header is checked: "en-US,zh;q=0.9" gives English,
                    // while "zh-CN,en" does not.
                    english = line.mid(16).trimmed().toLower().startsWith("en");
                }
            }
            answer(socket, requestLine.value(0), requestLine.value(1), english);
        });
    }
}

void StandInServer::answer(QTcpSocket* socket, const QByteArray& method, const QByteArray& path, bool english) {
    // Every answered request is counted, the 404s included.
    ++m_requests;
    std::fprintf(stderr, "stand-in server: %s %s\n", method.constData(), path.constData());
    QByteArray status = "200 OK";
    QByteArray type = "application/json";
    QByteArray body;
    if (method == "GET" && (path == "/rank/index.asp" || path == "/rank/index_night.asp")) {
        type = "text/html; charset=utf-8";
        body = rankPage(path.endsWith("_night.asp"), english);
    } else if (method == "POST" && (path == "/mac/config/info.ashx" || path == "/mac/score/info.ashx")) {
        body = R"({"code": 1, "msg": ""})";
    } else {
        status = "404 Not Found";
        type = "text/plain";
        body = "not found";
    }
    // Content-Length is the body's size in bytes, so the UTF-8 heading of the Chinese page is
    // counted correctly.
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                  "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

} // namespace tarvik::screenshots
