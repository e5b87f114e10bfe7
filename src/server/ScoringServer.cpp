#include "server/ScoringServer.h"

#include "server/RankPage.h"
#include "server/RequestChecks.h"
#include "server/ScoreApi.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tarvik::server {

namespace {

constexpr qint64 kNoncePruneInterval = 60;

// What the handler decided, for the request's log line; requests are handled on one thread each.
struct RequestNote {
    std::chrono::steady_clock::time_point start;
    int code = -1;
    const char* kind = "";
    QString message;
};
thread_local RequestNote t_note;

int httpStatus(Refusal code) {
    switch (code) {
    case Refusal::NotFound:
        return 404;
    case Refusal::Malformed:
        return 400;
    case Refusal::BadSignature:
    case Refusal::StaleTime:
        return 403;
    case Refusal::Replayed:
        return 409;
    case Refusal::TooLarge:
        return 413;
    case Refusal::StorageFailed:
        return 500;
    }
    return 400;
}

void answer(httplib::Response& res, int status, int code, const QString& message) {
    t_note.code = code;
    t_note.message = message;
    res.status = status;
    const QJsonObject body{{QStringLiteral("code"), code}, {QStringLiteral("msg"), message}};
    res.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(),
                    "application/json; charset=utf-8");
}

void refuse(httplib::Response& res, const Refused& refused) {
    answer(res, httpStatus(refused.code), int(refused.code), refused.message);
}

// Request paths are client text: keep the log line one printable line.
QString printable(const std::string& text) {
    QString out = QString::fromUtf8(text.data(), qsizetype(std::min<std::size_t>(text.size(), 200)));
    for (QChar& c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            c = u'?';
        }
    }
    return out;
}

const char* kindName(const ScoreUpload& upload) {
    switch (upload.index()) {
    case 0:
        return "cpu";
    case 1:
        return "memory";
    default:
        return "alltest";
    }
}

} // namespace

class ScoringServer::Impl final {
public:
    Impl(ScoreDatabase& store, ServerSettings settings, LogSink log)
        : m_store(store)
        , m_api(store)
        , m_checker(settings.keys, settings.timeWindowSeconds)
        , m_settings(std::move(settings))
        , m_log(std::move(log)) {
        const int threads = std::max(1, m_settings.threads);
        m_server.new_task_queue = [threads] { return new httplib::ThreadPool(std::size_t(threads)); };
        m_server.set_payload_max_length(m_settings.maxBodyBytes);
        m_server.set_keep_alive_max_count(100);
        // Answers go out as several small writes; without this, Nagle's algorithm holds the last
        // one back for the client's delayed acknowledgement (about 40 ms a request).
        m_server.set_tcp_nodelay(true);
        // Replaces the library's default, which sets SO_REUSEPORT and so lets a second server bind
        // the same port and silently take half of the connections.
        m_server.set_socket_options([this](socket_t sock) {
            const int yes = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
            m_listenSocket = sock;
        });
        m_server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
            t_note = RequestNote{std::chrono::steady_clock::now(), -1, "", {}};
            return httplib::Server::HandlerResponse::Unhandled;
        });
        m_server.Post("/mac/config/info.ashx",
                      [this](const httplib::Request& req, httplib::Response& res) { handleDeviceReport(req, res); });
        m_server.Post("/mac/score/info.ashx",
                      [this](const httplib::Request& req, httplib::Response& res) { handleScore(req, res); });
        m_server.Get("/rank/index.asp",
                     [this](const httplib::Request&, httplib::Response& res) { handleRank(res, RankTheme::Light); });
        m_server.Get("/rank/index_night.asp",
                     [this](const httplib::Request&, httplib::Response& res) { handleRank(res, RankTheme::Night); });
        m_server.Get(R"(/api/v1/.*)",
                     [this](const httplib::Request& req, httplib::Response& res) { handleApi(req, res); });
        m_server.Get("/rank/models.asp",
                     [this](const httplib::Request& req, httplib::Response& res) { handleApi(req, res); });
        m_server.set_error_handler(
            httplib::Server::HandlerWithResponse([this](const httplib::Request&, httplib::Response& res) {
                if (!res.body.empty()) {
                    return httplib::Server::HandlerResponse::Unhandled;
                }
                const int status = res.status;
                if (status == 413) {
                    refuse(res, {Refusal::TooLarge,
                                 QStringLiteral("body larger than %1 bytes").arg(m_settings.maxBodyBytes)});
                } else if (status == 404) {
                    refuse(res, {Refusal::NotFound, QStringLiteral("no such page")});
                } else {
                    answer(res, status, int(Refusal::Malformed), QStringLiteral("bad request"));
                }
                res.status = status;
                return httplib::Server::HandlerResponse::Handled;
            }));
        m_server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            answer(res, 500, int(Refusal::StorageFailed), QStringLiteral("internal error"));
        });
        m_server.set_logger(
            [this](const httplib::Request& req, const httplib::Response& res) { logRequest(req, res); });
    }

    std::optional<int> bind(const QString& host, int port) {
        const std::string address = host.toStdString();
        std::optional<int> bound;
        if (port == 0) {
            const int any = m_server.bind_to_any_port(address);
            bound = any > 0 ? std::optional<int>(any) : std::nullopt;
        } else if (m_server.bind_to_port(address, port)) {
            bound = port;
        }
        // The library listens with a backlog of 5; a burst of new clients beyond that has its
        // connection attempts dropped and retried a second later. Listening again widens it.
        if (bound && m_listenSocket >= 0) {
            ::listen(m_listenSocket, SOMAXCONN);
        }
        return bound;
    }

    bool start() {
        if (!m_server.is_valid() || m_thread.joinable()) {
            return false;
        }
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        if (m_settings.statisticsIntervalSeconds > 0) {
            m_refresher = std::thread([this] { refreshStatistics(); });
        }
        // stop() only reaches a server that is already running.
        for (int i = 0; i < 500 && !m_server.is_running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return m_server.is_running();
    }

    void stop() {
        {
            std::lock_guard lock(m_refreshMutex);
            m_stopping = true;
        }
        m_refreshWake.notify_all();
        if (m_refresher.joinable()) {
            m_refresher.join();
        }
        m_server.stop();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    std::optional<Parameters> readForm(const httplib::Request& req, httplib::Response& res) {
        const std::string type = req.get_header_value("Content-Type");
        if (QString::fromStdString(type).startsWith(QLatin1String("application/x-www-form-urlencoded"),
                                                    Qt::CaseInsensitive) == false) {
            refuse(res, {Refusal::Malformed, QStringLiteral("body must be application/x-www-form-urlencoded")});
            return std::nullopt;
        }
        auto parsed = parseFormBody(QByteArray::fromStdString(req.body));
        if (const auto* refused = std::get_if<Refused>(&parsed)) {
            refuse(res, *refused);
            return std::nullopt;
        }
        return std::get<Parameters>(std::move(parsed));
    }

    void forgetOldNonces(qint64 now) {
        qint64 last = m_lastNoncePrune.load();
        if (now - last >= kNoncePruneInterval && m_lastNoncePrune.compare_exchange_strong(last, now)) {
            m_store.forgetNoncesBefore(now - m_settings.timeWindowSeconds);
        }
    }

    void finish(httplib::Response& res, StoreResult result) {
        switch (result) {
        case StoreResult::Stored:
            answer(res, 200, 1, QStringLiteral("ok"));
            break;
        case StoreResult::Replayed:
            refuse(res, {Refusal::Replayed, QStringLiteral("nonce already used")});
            break;
        case StoreResult::Failed:
            refuse(res, {Refusal::StorageFailed, QStringLiteral("could not store the request")});
            break;
        }
    }

    void handleDeviceReport(const httplib::Request& req, httplib::Response& res) {
        t_note.kind = "device";
        const auto fields = readForm(req, res);
        if (!fields) {
            return;
        }
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const auto checked = m_checker.checkDeviceReport(*fields, now);
        if (const auto* refused = std::get_if<Refused>(&checked)) {
            refuse(res, *refused);
            return;
        }
        forgetOldNonces(now);
        finish(res, m_store.storeDeviceReport(std::get<DeviceReport>(checked), now));
    }

    void handleScore(const httplib::Request& req, httplib::Response& res) {
        t_note.kind = "score";
        const auto fields = readForm(req, res);
        if (!fields) {
            return;
        }
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const auto checked = m_checker.checkScoreUpload(*fields, now);
        if (const auto* refused = std::get_if<Refused>(&checked)) {
            refuse(res, *refused);
            return;
        }
        const auto& upload = std::get<ScoreUpload>(checked);
        t_note.kind = kindName(upload);
        forgetOldNonces(now);
        finish(res, m_store.storeScore(upload, now));
    }

    void handleRank(httplib::Response& res, RankTheme theme) {
        t_note.kind = theme == RankTheme::Night ? "night" : "light";
        const auto ranking = m_store.ranking(2 * kRankBoardLength);
        res.set_header("Cache-Control", "no-store");
        if (!ranking) {
            res.status = 500;
            res.set_content("<!DOCTYPE html><title>Tarvik</title><p>The ranking cannot be read right now.</p>",
                            "text/html; charset=utf-8");
            return;
        }
        const QByteArray page = renderRankPage(*ranking, theme, QDateTime::currentDateTimeUtc());
        res.set_content(page.constData(), std::size_t(page.size()), "text/html; charset=utf-8");
    }

    void handleApi(const httplib::Request& req, httplib::Response& res) {
        t_note.kind = "api";
        HttpRequest request;
        request.method = QByteArray::fromStdString(req.method);
        request.path = QString::fromStdString(req.path);
        for (const auto& [key, value] : req.params) {
            const QString name = QString::fromStdString(key);
            if (!request.query.contains(name)) {
                request.query.insert(name, QString::fromStdString(value));
            }
        }
        for (const auto& [key, value] : req.headers) {
            request.headers.insert(QByteArray::fromStdString(key).toLower(), QByteArray::fromStdString(value));
        }
        const HttpResponse response = m_api.handle(request);
        res.status = response.status;
        std::string type;
        for (const auto& [name, value] : response.headers) {
            if (name.compare("Content-Type", Qt::CaseInsensitive) == 0) {
                type = value.toStdString();
            } else {
                res.set_header(name.toStdString(), value.toStdString());
            }
        }
        if (!response.body.isEmpty()) {
            res.set_content(response.body.constData(), std::size_t(response.body.size()), type);
        }
    }

    // Keeps the statistics current until stop(): one refresh now, then one per interval.
    void refreshStatistics() {
        std::unique_lock lock(m_refreshMutex);
        while (!m_stopping) {
            lock.unlock();
            m_store.refreshStatistics(QDateTime::currentSecsSinceEpoch(), false);
            lock.lock();
            m_refreshWake.wait_for(lock, std::chrono::seconds(m_settings.statisticsIntervalSeconds),
                                   [this] { return m_stopping; });
        }
    }

    void logRequest(const httplib::Request& req, const httplib::Response& res) {
        const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t_note.start);
        QString line = QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + u' ' +
                       QString::fromStdString(req.remote_addr) + u' ' + printable(req.method) + u' ' +
                       printable(req.path) + u' ' + QString::number(res.status);
        if (*t_note.kind) {
            line += u' ' + QString::fromLatin1(t_note.kind);
        }
        if (t_note.code >= 0) {
            line += QStringLiteral(" code=%1").arg(t_note.code);
            if (t_note.code != 1) {
                line += QStringLiteral(" (%1)").arg(printable(t_note.message.toStdString()));
            }
        }
        if (t_note.start.time_since_epoch().count() != 0) {
            line += QStringLiteral(" %1ms").arg(elapsed.count(), 0, 'f', 1);
        }
        t_note = RequestNote{};
        std::lock_guard lock(m_logMutex);
        if (m_log) {
            m_log(line);
        }
    }

    ScoreDatabase& m_store;
    ScoreApi m_api;
    RequestChecker m_checker;
    ServerSettings m_settings;
    LogSink m_log;
    std::mutex m_logMutex;
    std::atomic<qint64> m_lastNoncePrune{0};
    httplib::Server m_server;
    socket_t m_listenSocket = -1;
    std::thread m_thread;
    std::thread m_refresher;
    std::mutex m_refreshMutex;
    std::condition_variable m_refreshWake;
    bool m_stopping = false;
};

ScoringServer::ScoringServer(ScoreDatabase& store, ServerSettings settings, LogSink log)
    : m_impl(std::make_unique<Impl>(store, std::move(settings), std::move(log))) {}

ScoringServer::~ScoringServer() {
    stop();
}

std::optional<int> ScoringServer::bind(const QString& host, int port) {
    return m_impl->bind(host, port);
}

bool ScoringServer::start() {
    return m_impl->start();
}

void ScoringServer::stop() {
    m_impl->stop();
}

} // namespace tarvik::server
