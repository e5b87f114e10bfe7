#pragma once

#include "server/RequestHandler.h"

#include <QString>

#include <memory>
#include <optional>

namespace tarvik::server {

// HTTP/1.1 over TCP on Boost.Beast and Boost.Asio: an event loop on a few threads holds every
// connection, so a slow client costs a socket and a little memory, never a thread. Each request
// must arrive whole (headers and body) within the settings' deadline, or it is answered 408 and
// its connection closed. Complete requests are handed to the handler on a pool of worker threads,
// since the handler waits for the store.
class HttpTransport final {
public:
    explicit HttpTransport(RequestHandler& handler);
    // Stops and joins.
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // Binds and listens; port 0 takes a free port. The bound port, or nothing (an address in use
    // by another server included: the port is never shared).
    std::optional<int> bind(const QString& host, int port);
    // Serves on its own threads until stop(); false when not bound or already started.
    bool start();
    // Stops accepting, closes idle connections, lets the requests in progress be answered, and
    // joins the threads.
    void stop();

    // Connections open right now (for benchmarks and tests).
    int connectionCount() const;

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace tarvik::server
