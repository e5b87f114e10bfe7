#pragma once

#include "api/Common.h"
#include "server/RateLimiter.h"

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <functional>

namespace tarvik::server {

struct ServerSettings {
    // The signing literals; never logged.
    SigningKeys keys = SigningKeys::fromEnvironment();
    // How far a request's "time" may be from the server's clock, either way.
    qint64 timeWindowSeconds = 300;
    std::size_t maxBodyBytes = 64 * 1024;
    std::size_t maxHeaderBytes = 16 * 1024;
    // Threads that run the request handlers (which wait for the store). Connections cost no
    // thread: the transport's event loop runs on `ioThreads`.
    int threads = 8;
    int ioThreads = 2;
    // A request's headers and body must have arrived within this time, however slowly they trickle.
    int requestDeadlineSeconds = 10;
    // Connections held at once; beyond it the server stops accepting until one closes.
    int maxConnections = 10'000;
    // Accept requests without a whole-body signature (clients from before device keys) for devices
    // that have no key bound; their results are stored and never ranked.
    bool acceptUnsigned = false;
    // The operator's token for the quarantine list; empty turns the list off. Never logged.
    QString adminToken = qEnvironmentVariable("TARVIK_ADMIN_TOKEN");
    // Requests per device and per address; a rate of 0 turns a limit off.
    RateLimit perDevice{20, 20};
    RateLimit perAddress{300, 120};
    // A result further than `outlierThreshold` robust deviations from its processor model's median,
    // once the model has `outlierMinimumDevices` devices, is quarantined.
    int outlierMinimumDevices = 5;
    double outlierThreshold = 6;
    // How often the model statistics and percentiles are brought up to date from the boards, when
    // they changed; 0 never refreshes them (tests refresh by hand).
    int statisticsIntervalSeconds = 60;
};

// Receives one line per request (no secrets in it); called from several threads, one call at a
// time.
using LogSink = std::function<void(const QString& line)>;

} // namespace tarvik::server
