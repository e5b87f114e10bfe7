#pragma once

#include "server/HttpMessage.h"
#include "server/RequestChecks.h"
#include "server/ScoreDatabase.h"
#include "server/ServerSettings.h"

#include "server/ScoreApi.h"

#include <QHash>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace tarvik::server {

// What a route decided, for the request's log line.
struct RequestNote {
    const char* kind = "";
    int code = -1;
    QString message;
};

// The scoring server's requests, apart from any transport: a request in, an answer out, and one
// log line per request. Safe to call from many threads at once. Routes beyond the built-in ones
// (device report, score upload, ranking pages, JSON API, model statistics page, quarantine list)
// are added with addRoute before
// the transport starts.
class RequestHandler final {
public:
    using Route = std::function<HttpResponse(const HttpRequest& request, RequestNote& note)>;

    RequestHandler(ScoreDatabase& store, ServerSettings settings, LogSink log);
    ~RequestHandler();
    RequestHandler(const RequestHandler&) = delete;
    RequestHandler& operator=(const RequestHandler&) = delete;

    // Serves `method` on `path` (exact match) with `route`; replaces an earlier route there.
    void addRoute(const QByteArray& method, const QByteArray& path, Route route);

    // Answers one complete request and logs it.
    HttpResponse handle(const HttpRequest& request);
    // Answers a request the transport could not read whole (400 malformed, 408 too slow, 413 body
    // too large, 431 headers too large, 503 busy) and logs it.
    HttpResponse transportError(const HttpRequest& request, int status);

    const ServerSettings& settings() const { return m_settings; }

    // The JSON answer {"code": code, "msg": message}, noted for the log line.
    static HttpResponse answer(RequestNote& note, int status, int code, const QString& message);
    static HttpResponse refuse(RequestNote& note, const Refused& refused);

private:
    HttpResponse route(const HttpRequest& request, RequestNote& note);
    void log(const HttpRequest& request, const HttpResponse& response, const RequestNote& note);

    class Routes;
    ScoreDatabase& m_store;
    ServerSettings m_settings;
    LogSink m_log;
    std::mutex m_logMutex;
    std::unique_ptr<Routes> m_routes;
    ScoreApi m_api;
    QHash<QByteArray, Route> m_extraRoutes; // "METHOD path"
};

} // namespace tarvik::server
