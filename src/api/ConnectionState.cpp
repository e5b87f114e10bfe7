/*
 * Keeps the process-wide server reach and upload count, emitting reachChanged only when a report
 * flips the state.
 */
#include "api/ConnectionState.h"

namespace tarvik {

ConnectionState& ConnectionState::instance() {
    static ConnectionState state;
    return state;
}

void ConnectionState::report(Source source, bool answered) {
    const Reach reach = answered ? Reach::connected : Reach::notConnected;
    if (reach == m_reach) {
        return;
    }
    m_reach = reach;
    emit reachChanged(reach, source);
}

void ConnectionState::noteScoreUploaded() {
    // The count rises before either signal, so slots of both already see the new value.
    ++m_uploadCount;
    report(Source::scoreUpload, true);
    emit scoreUploaded(m_uploadCount);
}

} // namespace tarvik
