#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

#include <functional>
#include <optional>

namespace tarvik {

// Where `monitor --listen` serves: "127.0.0.1:9101", "[::1]:9101", or a bare port on the loopback
// address. Nothing for anything else (a host name, a port outside 1...65535).
struct ListenAddress {
    QHostAddress address;
    quint16 port = 0;
    static std::optional<ListenAddress> parse(const QString& text);
};

// A minimal HTTP/1.1 endpoint on the event loop of the thread that owns it: GET /metrics answers
// the exposition `body` gives at that moment; other paths 404, other methods 405. Each connection
// answers one request and closes; a request whose head exceeds 8 KiB or does not arrive within
// 5 seconds is dropped.
class MetricsServer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MetricsServer)

public:
    explicit MetricsServer(std::function<QByteArray()> body, QObject* parent = nullptr);
    bool listen(const ListenAddress& where, QString* error);
    quint16 port() const { return m_server.serverPort(); }

private:
    void accept();

    std::function<QByteArray()> m_body;
    QTcpServer m_server;
};

} // namespace tarvik
