#pragma once

#include "server/RequestHandler.h"
#include "server/ScoreDatabase.h"
#include "server/ServerSettings.h"

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tarvik::server {

class HttpTransport;

// The scoring server: the request handler (device report, score endpoints, ranking pages, JSON
// API, quarantine list) behind the event-driven HTTP transport, over one store, whose statistics
// it refreshes in the background.
class ScoringServer final {
public:
    ScoringServer(ScoreDatabase& store, ServerSettings settings, LogSink log);
    // Stops and joins.
    ~ScoringServer();
    ScoringServer(const ScoringServer&) = delete;
    ScoringServer& operator=(const ScoringServer&) = delete;

    // Binds the listening socket; port 0 takes a free port. The bound port, or nothing.
    std::optional<int> bind(const QString& host, int port);
    // Serves on its own threads until stop(); false when not bound.
    bool start();
    // Stops accepting, lets the requests in progress finish, and joins the threads.
    void stop();

    // For adding routes before start().
    RequestHandler& handler() { return *m_handler; }
    // Connections open right now.
    int connectionCount() const;

private:
    std::unique_ptr<RequestHandler> m_handler;
    std::unique_ptr<HttpTransport> m_transport;

    // Keeps the statistics current until stop(): one refresh at start, then one per interval.
    void refreshStatistics();
    ScoreDatabase& m_store;
    int m_statisticsInterval;
    std::thread m_refresher;
    std::mutex m_refreshMutex;
    std::condition_variable m_refreshWake;
    bool m_stopping = false;
};

} // namespace tarvik::server
