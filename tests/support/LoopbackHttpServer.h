#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace tarvik::test {

// A real HTTP server on 127.0.0.1 (a free port) for the API client's tests: it answers every
// GET and POST with the set status, content type and body, and keeps what the last request sent.
class LoopbackHttpServer final {
public:
    struct Request {
        QString method;
        QString path;
        QString query;
        QString contentType;
        QByteArray body;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();

    int port() const { return m_port; }
    QString baseAddress() const;
    void answer(int status, const QByteArray& body, const QByteArray& contentType = "application/json");
    // From now on answers with the status line and headers at once, then one byte of a JSON body
    // every `interval`, never reaching the length it announced (a server that trickles).
    void trickle(std::chrono::milliseconds interval);
    // The body bytes trickled so far.
    int trickledBytes() const;
    Request lastRequest() const;
    // Every request so far, in the order they came.
    std::vector<Request> requests() const;
    int requestCount() const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    int m_status = 200;
    QByteArray m_body = "{\"code\":1}";
    QByteArray m_contentType = "application/json";
    Request m_last;
    std::vector<Request> m_all;
    int m_count = 0;
    std::chrono::milliseconds m_trickle{0};
    std::atomic<int> m_trickled{0};
    std::atomic<bool> m_stopping{false};
};

// A port on 127.0.0.1 with nothing listening (bound once, then released).
int closedLoopbackPort();

} // namespace tarvik::test
