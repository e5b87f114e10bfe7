#include "server/ScoringServer.h"

#include "server/HttpTransport.h"

namespace tarvik::server {

ScoringServer::ScoringServer(ScoreStore& store, ServerSettings settings, LogSink log)
    : m_handler(std::make_unique<RequestHandler>(store, std::move(settings), std::move(log)))
    , m_transport(std::make_unique<HttpTransport>(*m_handler)) {}

ScoringServer::~ScoringServer() {
    stop();
}

std::optional<int> ScoringServer::bind(const QString& host, int port) {
    return m_transport->bind(host, port);
}

bool ScoringServer::start() {
    return m_transport->start();
}

void ScoringServer::stop() {
    m_transport->stop();
}

int ScoringServer::connectionCount() const {
    return m_transport->connectionCount();
}

} // namespace tarvik::server
