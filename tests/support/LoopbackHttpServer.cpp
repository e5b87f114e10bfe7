#include "support/LoopbackHttpServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvik::test {

LoopbackHttpServer::LoopbackHttpServer()
    : m_server(std::make_unique<httplib::Server>()) {
    // The handler runs on the server's worker threads. Every shared field it reads or writes is
    // therefore taken under m_mutex, the same lock that lastRequest, requests and requestCount
    // copy out under.
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(m_mutex);
        m_last.method = QString::fromStdString(request.method);
        m_last.path = QString::fromStdString(request.path);
        // The query is the raw, undecoded text after the first '?' in the target; with no '?' it
        // stays a null string.
        const auto target = request.target.find('?');
        m_last.query =
            target == std::string::npos ? QString() : QString::fromStdString(request.target.substr(target + 1));
        m_last.contentType = QString::fromStdString(request.get_header_value("Content-Type"));
        m_last.body = QByteArray::fromStdString(request.body);
        m_all.push_back(m_last);
        ++m_count;
        response.status = m_status;
        if (m_trickle.count() > 0) {
            const auto interval = m_trickle;
            // 1 << 20 bytes is the announced length. The provider writes "[" at offset 0 and a
            // blank at every later offset, one byte per interval, so the body stays far short of
            // that length and never closes as JSON.
            response.set_content_provider(1 << 20, "application/json",
                                          [this, interval](size_t offset, size_t, httplib::DataSink& sink) {
                                              std::this_thread::sleep_for(interval);
                                              // Returning false ends the response. This happens
                                              // once the destructor has set m_stopping or the
                                              // client can no longer be written to, so the
                                              // provider does not keep the stopping server busy.
                                              if (m_stopping || !sink.is_writable()) {
                                                  return false;
                                              }
                                              ++m_trickled;
                                              return sink.write(offset == 0 ? "[" : " ", 1);
                                          });
            return;
        }
        response.set_content(m_body.toStdString(), m_contentType.toStdString());
    };
    // One request per connection, so that stopping never waits for an idle keep-alive connection.
    m_server->set_keep_alive_max_count(1);
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    // Picks a free port on the loopback address and returns it; tests read it back through port()
    // and baseAddress().
    m_port = m_server->bind_to_any_port("127.0.0.1");
    // The socket listens already; connections wait in its backlog until the loop accepts them.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // stop() only ends a loop that has started.
    while (!m_server->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_stopping = true;
    m_server->stop();
    m_thread.join();
}

QString LoopbackHttpServer::baseAddress() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void LoopbackHttpServer::answer(int status, const QByteArray& body, const QByteArray& contentType) {
    std::lock_guard lock(m_mutex);
    m_status = status;
    m_body = body;
    m_contentType = contentType;
}

void LoopbackHttpServer::trickle(std::chrono::milliseconds interval) {
    std::lock_guard lock(m_mutex);
    m_trickle = interval;
}

int LoopbackHttpServer::trickledBytes() const {
    return m_trickled;
}

LoopbackHttpServer::Request LoopbackHttpServer::lastRequest() const {
    std::lock_guard lock(m_mutex);
    return m_last;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_all;
}

int LoopbackHttpServer::requestCount() const {
    std::lock_guard lock(m_mutex);
    return m_count;
}

int closedLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding port 0 lets the kernel choose a free port, which getsockname reads back; closing the
    // socket releases it again.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

} // namespace tarvik::test
