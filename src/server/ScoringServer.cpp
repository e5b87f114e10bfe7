/*
 * Puts a RequestHandler over the given database behind an HttpTransport. When the statistics
 * interval is positive, start() also runs a thread that refreshes the database's statistics.
 * stop() sets the shared stopping flag under the mutex, wakes and joins that thread, and only then
 * stops the transport.
 */
#include "server/ScoringServer.h"

#include "server/HttpTransport.h"

#include <QDateTime>

namespace tarvik::server {

ScoringServer::ScoringServer(ScoreDatabase& store, ServerSettings settings, LogSink log)
    : m_store(store)
    , m_statisticsInterval(settings.statisticsIntervalSeconds) {
    m_handler = std::make_unique<RequestHandler>(store, std::move(settings), std::move(log));
    m_transport = std::make_unique<HttpTransport>(*m_handler);
}

ScoringServer::~ScoringServer() {
    stop();
}

std::optional<int> ScoringServer::bind(const QString& host, int port) {
    return m_transport->bind(host, port);
}

bool ScoringServer::start() {
    if (!m_transport->start()) {
        return false;
    }
    // A second start() spawns no second refresher. The flag is cleared so that a server started
    // again after stop() refreshes again.
    if (m_statisticsInterval > 0 && !m_refresher.joinable()) {
        {
            std::lock_guard lock(m_refreshMutex);
            m_stopping = false;
        }
        m_refresher = std::thread([this] { refreshStatistics(); });
    }
    return true;
}

void ScoringServer::stop() {
    {
        std::lock_guard lock(m_refreshMutex);
        m_stopping = true;
    }
    m_refreshWake.notify_all();
    if (m_refresher.joinable()) {
        m_refresher.join();
    }
    m_transport->stop();
}

void ScoringServer::refreshStatistics() {
    std::unique_lock lock(m_refreshMutex);
    while (!m_stopping) {
        // The mutex is dropped during the refresh so that stop() can set the flag without waiting
        // for the store.
        lock.unlock();
        m_store.refreshStatistics(QDateTime::currentSecsSinceEpoch(), false);
        lock.lock();
        m_refreshWake.wait_for(lock, std::chrono::seconds(m_statisticsInterval), [this] { return m_stopping; });
    }
}

int ScoringServer::connectionCount() const {
    return m_transport->connectionCount();
}

} // namespace tarvik::server
