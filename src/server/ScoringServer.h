#pragma once

#include "api/Common.h"
#include "server/ScoreDatabase.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace tarvik::server {

struct ServerSettings {
    // The signing literals; never logged.
    SigningKeys keys = SigningKeys::fromEnvironment();
    // How far a request's "time" may be from the server's clock, either way.
    qint64 timeWindowSeconds = 300;
    std::size_t maxBodyBytes = 64 * 1024;
    // Worker threads: each serves one connection at a time.
    int threads = 32;
    // How often the model statistics and percentiles are brought up to date from the boards, when
    // they changed; 0 never refreshes them (tests refresh by hand).
    int statisticsIntervalSeconds = 60;
};

// Receives one line per request (no secrets in it); called from the worker threads, one call at
// a time.
using LogSink = std::function<void(const QString& line)>;

// The scoring server: the device report and score endpoints, the two ranking pages and the JSON
// API, served by a pool of worker threads over one store, whose statistics it refreshes in the
// background.
class ScoringServer final {
public:
    ScoringServer(ScoreDatabase& store, ServerSettings settings, LogSink log);
    // Stops and joins.
    ~ScoringServer();
    ScoringServer(const ScoringServer&) = delete;
    ScoringServer& operator=(const ScoringServer&) = delete;

    // Binds the listening socket; port 0 takes a free port. The bound port, or nothing.
    std::optional<int> bind(const QString& host, int port);
    // Serves on its own thread until stop(); false when not bound.
    bool start();
    // Stops accepting, lets the requests in progress finish, and joins the threads.
    void stop();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tarvik::server
