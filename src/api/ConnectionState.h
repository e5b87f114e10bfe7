#pragma once

#include <QObject>

namespace tarvik {

// Whether the scoring server answered, as this process last saw it, and how many score uploads it
// has taken. The device report and the ranking page report their outcome here; the side bar shows
// the state, the ranking page reloads when a score was uploaded after it loaded. One object for the
// application, used on the main thread.
class ConnectionState final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConnectionState)

public:
    enum class Reach { unknown, connected, notConnected };
    Q_ENUM(Reach)

    // Who found the server answering or not.
    enum class Source { deviceReport, rankingPage, scoreUpload };
    Q_ENUM(Source)

    static ConnectionState& instance();

    Reach reach() const { return m_reach; }
    // Counts the score uploads the server accepted in this process.
    quint64 uploadCount() const { return m_uploadCount; }

    // The latest report decides: a server that answered is connected until a later request finds
    // it down, and the other way round.
    void report(Source source, bool answered);
    // A score upload the server accepted (also a report that it answered).
    void noteScoreUploaded();

signals:
    void reachChanged(tarvik::ConnectionState::Reach reach, tarvik::ConnectionState::Source source);
    void scoreUploaded(quint64 uploadCount);

private:
    ConnectionState() = default;

    Reach m_reach = Reach::unknown;
    quint64 m_uploadCount = 0;
};

} // namespace tarvik
