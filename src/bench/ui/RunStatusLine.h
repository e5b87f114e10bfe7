#pragma once

#include "api/MDRequest.h"
#include "bench/BenchmarkTypes.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

namespace tarvik {

// The line under a benchmark panel's bar that says what the run is doing and how it ended: while
// it runs, the phase and the time taken ("AES 单线程 1/4 · 已用时 2:05", once a second); after a
// cancel or a failure, briefly, that nothing was stored; after a completed run, whether its scores
// reached the scoring server. Empty while nothing is to be said.
class RunStatusLine final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RunStatusLine)

public:
    // How long the note after a cancel or a failure stays.
    static constexpr int kNoteMilliseconds = 8000;

    explicit RunStatusLine(const QString& objectName, QWidget* parent = nullptr);

    void runStarted(BenchmarkKind kind);
    // Step `step` (from 1) of the run began.
    void stepStarted(int step);
    int step() const { return m_step; }
    // The run ended without a result.
    void runCancelled();
    void runFailed(const QString& reason);
    // The completed run's score upload.
    void uploadStarted();
    void uploadAnswered(const MDRequest::Reply& reply);
    // Nothing to say (the panel is back at its start).
    void clear();

    bool isRunning() const { return m_ticker.isActive(); }

private:
    void showRunning();
    void showNote(const QString& text);

    BenchmarkKind m_kind = BenchmarkKind::cpu;
    int m_step = 0;
    QElapsedTimer m_clock;
    QTimer m_ticker;
    QTimer m_noteTimer;
};

// The text of a score upload's reply as the panels show it: "成绩已上传至Tarvik数据中心",
// "成绩未上传：…" with the server's message or the cause of the failure.
QString uploadReplyText(const MDRequest::Reply& reply);

} // namespace tarvik
