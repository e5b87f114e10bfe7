#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>

namespace tarvik::screenshots {

// The scoring server the screenshots talk to, and the only one: an HTTP server on 127.0.0.1 (a
// free port) in this process. It serves the ranking pages with a small stand-in table, takes the
// device report and score uploads and answers them with success, and keeps nothing. Requests are
// logged to standard error ("stand-in server: POST /mac/config/info.ashx").
class StandInServer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandInServer)

public:
    StandInServer();

    bool isListening() const { return m_server.isListening(); }
    QString baseAddress() const;
    int requestCount() const { return m_requests; }

private:
    void accept();
    void answer(QTcpSocket* socket, const QByteArray& method, const QByteArray& path, bool english);

    QTcpServer m_server;
    int m_requests = 0;
};

} // namespace tarvik::screenshots
