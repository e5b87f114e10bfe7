#include "server/HttpTransport.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvik::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

// A client that does not take its answer within this time loses its connection.
constexpr auto kWriteDeadline = std::chrono::seconds(10);
// An error answer to a client that broke the rules gets less patience.
constexpr auto kErrorWriteDeadline = std::chrono::seconds(2);
// After the process runs out of descriptors, accepting pauses this long before it tries again.
constexpr auto kAcceptPause = std::chrono::milliseconds(50);

QByteArray bytes(beast::string_view text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace

class Session;

class HttpTransport::Impl final {
public:
    explicit Impl(RequestHandler& handler)
        : handler(handler)
        , settings(handler.settings())
        , io(std::max(1, settings.ioThreads))
        , acceptor(asio::make_strand(io))
        , workers(std::size_t(std::max(1, settings.threads)))
        , acceptPause(acceptor.get_executor()) {}

    ~Impl() { stop(); }

    std::optional<int> bind(const QString& host, int port) {
        error_code ec;
        auto address = asio::ip::make_address(host.toStdString(), ec);
        if (ec) {
            tcp::resolver resolver(io);
            const auto found = resolver.resolve(host.toStdString(), std::to_string(port), ec);
            if (ec || found.empty()) {
                return std::nullopt;
            }
            address = found.begin()->endpoint().address();
        }
        const tcp::endpoint endpoint(address, std::uint16_t(port));
        acceptor.open(endpoint.protocol(), ec);
        // SO_REUSEADDR only: a second server can never bind the same port and take half of its
        // connections, as SO_REUSEPORT would let it.
        if (!ec) {
            acceptor.set_option(asio::socket_base::reuse_address(true), ec);
        }
        if (!ec) {
            acceptor.bind(endpoint, ec);
        }
        if (!ec) {
            acceptor.listen(asio::socket_base::max_listen_connections, ec);
        }
        if (ec) {
            error_code ignored;
            acceptor.close(ignored);
            return std::nullopt;
        }
        return acceptor.local_endpoint().port();
    }

    bool start() {
        if (!acceptor.is_open() || !threads.empty()) {
            return false;
        }
        // Answers come back from the workers as posted handlers; without this guard the loop could
        // find itself without work between a request and its answer and return.
        keepRunning.emplace(io.get_executor());
        asio::dispatch(acceptor.get_executor(), [this] { accept(); });
        for (int i = 0; i < std::max(1, settings.ioThreads); ++i) {
            threads.emplace_back([this] { io.run(); });
        }
        return true;
    }

    void stop();
    void accept();
    void forget(Session* session);

    RequestHandler& handler;
    const ServerSettings& settings;
    // Declared before the event loop: handlers it still holds when it is destroyed may end the
    // last sessions, which then take themselves off this list.
    std::mutex sessionsMutex;
    std::condition_variable sessionsGone;
    std::list<std::weak_ptr<Session>> sessions;
    std::atomic<bool> stopping{false};
    std::atomic<int> connections{0};

    asio::io_context io;
    tcp::acceptor acceptor;
    asio::thread_pool workers;
    asio::steady_timer acceptPause;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
    std::vector<std::thread> threads;
};

// One connection: reads a request whole within the deadline, has it answered on a worker, writes
// the answer, and reads the next one while the client keeps the connection alive.
class Session final : public std::enable_shared_from_this<Session> {
public:
    Session(HttpTransport::Impl& owner, tcp::socket socket)
        : m_owner(owner)
        , m_stream(std::move(socket)) {
        error_code ec;
        const auto remote = m_stream.socket().remote_endpoint(ec);
        m_remote = ec ? QStringLiteral("-") : QString::fromStdString(remote.address().to_string());
        // Answers go out as one write; without this a small answer may wait for the client's
        // delayed acknowledgement.
        m_stream.socket().set_option(tcp::no_delay(true), ec);
    }

    ~Session() { m_owner.forget(this); }

    void start(std::list<std::weak_ptr<Session>>::iterator self) {
        m_self = self;
        asio::dispatch(m_stream.get_executor(), [me = shared_from_this()] { me->read(); });
    }

    // On the session's strand: an idle connection closes, a busy one finishes its answer first.
    void closeIfIdle() {
        asio::dispatch(m_stream.get_executor(), [me = shared_from_this()] {
            if (!me->m_busy) {
                me->close();
            }
        });
    }

    std::list<std::weak_ptr<Session>>::iterator position() const { return m_self; }

private:
    void read() {
        if (m_owner.stopping) {
            close();
            return;
        }
        m_parser.emplace();
        m_parser->header_limit(std::uint32_t(m_owner.settings.maxHeaderBytes));
        m_parser->body_limit(std::uint64_t(m_owner.settings.maxBodyBytes));
        m_started = std::chrono::steady_clock::now();
        m_received = m_buffer.size();
        // One deadline for the whole request: headers and body together, however they trickle.
        m_stream.expires_after(std::chrono::seconds(std::max(1, m_owner.settings.requestDeadlineSeconds)));
        http::async_read_some(m_stream, m_buffer, *m_parser,
                              beast::bind_front_handler(&Session::onReadSome, shared_from_this()));
    }

    void onReadSome(error_code ec, std::size_t count) {
        m_received += count;
        if (!ec && !m_parser->is_done()) {
            http::async_read_some(m_stream, m_buffer, *m_parser,
                                  beast::bind_front_handler(&Session::onReadSome, shared_from_this()));
            return;
        }
        if (ec) {
            fail(ec);
            return;
        }
        HttpRequest request = takeRequest();
        m_keepAlive = m_parser->keep_alive();
        m_head = m_parser->get().method() == http::verb::head;
        m_busy = true;
        m_stream.expires_never();
        asio::post(m_owner.workers, [me = shared_from_this(), request = std::move(request)] {
            HttpResponse response = me->m_owner.handler.handle(request);
            asio::post(me->m_stream.get_executor(), [me, response = std::move(response)]() mutable {
                me->write(std::move(response), me->m_keepAlive, kWriteDeadline);
            });
        });
    }

    HttpRequest takeRequest() {
        auto& message = m_parser->get();
        HttpRequest request;
        request.method = bytes(message.method_string());
        const QByteArray target = bytes(message.target());
        const qsizetype question = target.indexOf('?');
        request.path = question < 0 ? target : target.left(question);
        request.query = question < 0 ? QByteArray() : target.mid(question + 1);
        for (const auto& field : message) {
            request.headers.append({bytes(field.name_string()).toLower(), bytes(field.value())});
        }
        request.body = QByteArray::fromStdString(message.body());
        request.remoteAddress = m_remote;
        request.started = m_started;
        return request;
    }

    // A request that could not be read: answered when the client sent anything of it.
    void fail(error_code ec) {
        int status = 0;
        if (ec == beast::error::timeout) {
            // The stream has closed the socket: the 408 goes to the log only.
            if (m_received > 0) {
                m_owner.handler.transportError(partialRequest(), 408);
            }
            close();
            return;
        }
        if (ec == http::error::body_limit) {
            status = 413;
        } else if (ec == http::error::header_limit) {
            status = 431;
        } else if (ec.category() == http::make_error_code(http::error::bad_target).category() &&
                   ec != http::error::end_of_stream && ec != http::error::partial_message) {
            status = 400;
        }
        if (status == 0) {
            close();
            return;
        }
        m_busy = true;
        m_head = false;
        write(m_owner.handler.transportError(partialRequest(), status), false, kErrorWriteDeadline);
    }

    // What is known of a request that was not read whole, for its answer and log line.
    HttpRequest partialRequest() const {
        HttpRequest partial;
        if (m_parser->is_header_done()) {
            partial.method = bytes(m_parser->get().method_string());
            const QByteArray target = bytes(m_parser->get().target());
            const qsizetype question = target.indexOf('?');
            partial.path = question < 0 ? target : target.left(question);
        }
        partial.remoteAddress = m_remote;
        partial.started = m_started;
        return partial;
    }

    void write(HttpResponse response, bool keepAlive, std::chrono::seconds deadline) {
        keepAlive = keepAlive && !m_owner.stopping;
        auto message = std::make_shared<http::response<http::string_body>>();
        message->version(11);
        message->result(unsigned(response.status));
        message->set(http::field::server, "tarvik-server");
        if (!response.contentType.isEmpty()) {
            message->set(http::field::content_type, beast::string_view(response.contentType.constData(),
                                                                       std::size_t(response.contentType.size())));
        }
        for (const auto& [name, value] : response.headers) {
            message->set(beast::string_view(name.constData(), std::size_t(name.size())),
                         beast::string_view(value.constData(), std::size_t(value.size())));
        }
        message->keep_alive(keepAlive);
        if (m_head) {
            message->content_length(std::uint64_t(response.body.size()));
        } else {
            message->body().assign(response.body.constData(), std::size_t(response.body.size()));
            message->prepare_payload();
        }
        m_stream.expires_after(deadline);
        http::async_write(m_stream, *message,
                          [me = shared_from_this(), message, keepAlive](error_code ec, std::size_t) {
                              me->m_busy = false;
                              if (ec || !keepAlive) {
                                  me->close();
                                  return;
                              }
                              me->read();
                          });
    }

    void close() {
        error_code ignored;
        m_stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        m_stream.close();
    }

    HttpTransport::Impl& m_owner;
    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    QString m_remote;
    std::chrono::steady_clock::time_point m_started;
    std::size_t m_received = 0;
    bool m_keepAlive = false;
    bool m_head = false;
    bool m_busy = false;
    std::list<std::weak_ptr<Session>>::iterator m_self;
};

void HttpTransport::Impl::accept() {
    acceptor.async_accept(asio::make_strand(io), [this](error_code ec, tcp::socket socket) {
        if (stopping || !acceptor.is_open()) {
            return;
        }
        if (ec) {
            // Out of descriptors or a connection reset before it was taken: pause briefly rather
            // than spin, then go on accepting.
            acceptPause.expires_after(kAcceptPause);
            acceptPause.async_wait([this](error_code) {
                if (!stopping) {
                    accept();
                }
            });
            return;
        }
        if (connections.load() >= settings.maxConnections) {
            error_code ignored;
            socket.close(ignored);
        } else {
            ++connections;
            auto session = std::make_shared<Session>(*this, std::move(socket));
            std::list<std::weak_ptr<Session>>::iterator position;
            {
                std::lock_guard lock(sessionsMutex);
                position = sessions.insert(sessions.end(), session);
            }
            session->start(position);
        }
        accept();
    });
}

void HttpTransport::Impl::forget(Session* session) {
    std::lock_guard lock(sessionsMutex);
    sessions.erase(session->position());
    --connections;
    sessionsGone.notify_all();
}

void HttpTransport::Impl::stop() {
    if (threads.empty()) {
        error_code ignored;
        acceptor.close(ignored);
        return;
    }
    stopping = true;
    asio::dispatch(acceptor.get_executor(), [this] {
        error_code ignored;
        acceptor.close(ignored);
        acceptPause.cancel();
    });
    std::vector<std::shared_ptr<Session>> open;
    {
        std::lock_guard lock(sessionsMutex);
        for (const auto& weak : sessions) {
            if (auto session = weak.lock()) {
                open.push_back(std::move(session));
            }
        }
    }
    for (const auto& session : open) {
        session->closeIfIdle();
    }
    open.clear();
    {
        // Requests in progress are answered; their connections then close.
        std::unique_lock lock(sessionsMutex);
        sessionsGone.wait_for(lock, std::chrono::seconds(15), [this] { return sessions.empty(); });
    }
    workers.join();
    keepRunning.reset();
    io.stop();
    for (auto& thread : threads) {
        thread.join();
    }
    threads.clear();
}

HttpTransport::HttpTransport(RequestHandler& handler)
    : m_impl(std::make_unique<Impl>(handler)) {}

HttpTransport::~HttpTransport() {
    stop();
}

std::optional<int> HttpTransport::bind(const QString& host, int port) {
    return m_impl->bind(host, port);
}

bool HttpTransport::start() {
    return m_impl->start();
}

void HttpTransport::stop() {
    m_impl->stop();
}

int HttpTransport::connectionCount() const {
    return m_impl->connections.load();
}

} // namespace tarvik::server
