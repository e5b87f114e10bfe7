/*
 * Drives one status label through a run: runStarted begins a once-a-second refresh of phase and
 * elapsed time, stepStarted updates the phase, and a cancel, failure or upload stops the refresh
 * and replaces the text. Notes after a cancel or failure clear themselves after kNoteMilliseconds
 * through a single-shot timer; upload texts stay until clear or the next run.
 */
#include "bench/ui/RunStatusLine.h"

#include "bench/BenchmarkTexts.h"
#include "widgets/Colors.h"
#include "widgets/Fonts.h"

#include <QCoreApplication>

namespace tarvik {

QString uploadReplyText(const MDRequest::Reply& reply) {
    switch (reply.kind) {
    case MDRequest::Reply::Kind::accepted:
        return QCoreApplication::translate("Bench", "成绩已上传至Tarvik数据中心");
    case MDRequest::Reply::Kind::refused:
        return QCoreApplication::translate("Bench", "成绩未上传：数据中心拒绝了这次上传（代码 %1%2）")
            .arg(reply.code)
            .arg(reply.message.isEmpty() ? QString() : QStringLiteral("，") + reply.message);
    case MDRequest::Reply::Kind::failed:
        break;
    }
    // A failed reply ends up here; an empty message is replaced by the no-connection text.
    return QCoreApplication::translate("Bench", "成绩未上传：") +
           (reply.message.isEmpty() ? QCoreApplication::translate("Bench", "没有连接到Tarvik数据中心")
                                    : reply.message) +
           QCoreApplication::translate("Bench", "；成绩已保存在本机");
}

RunStatusLine::RunStatusLine(const QString& objectName, QWidget* parent)
    : QLabel(parent) {
    setObjectName(objectName);
    setFont(systemFont(13));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    bindDynamicColor(this, QPalette::WindowText, colors::pageText());
    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &RunStatusLine::showRunning);
    m_noteTimer.setSingleShot(true);
    m_noteTimer.setInterval(kNoteMilliseconds);
    connect(&m_noteTimer, &QTimer::timeout, this, &RunStatusLine::clear);
}

void RunStatusLine::runStarted(BenchmarkKind kind) {
    m_noteTimer.stop();
    m_kind = kind;
    m_step = 0;
    m_clock.start();
    m_ticker.start();
    showRunning();
}

void RunStatusLine::stepStarted(int step) {
    m_step = step;
    // Only while the refresh runs, so a step reported after a note or upload text doesn't
    // overwrite it.
    if (m_ticker.isActive()) {
        showRunning();
    }
}

void RunStatusLine::showRunning() {
    const QString phase = benchmarkPhaseText(m_kind, m_step);
    // Whole seconds, and 0 before any run has started the clock; 125000 ms becomes 125.
    const QString elapsed = elapsedText(m_clock.isValid() ? m_clock.elapsed() / 1000 : 0);
    setText((phase.isEmpty() ? QCoreApplication::translate("Bench", "正在准备") : phase) + QStringLiteral(" · ") +
            elapsed);
    setToolTip(QString());
}

void RunStatusLine::showNote(const QString& text) {
    // Stops the refresh so the next tick can't replace the note.
    m_ticker.stop();
    setText(text);
    m_noteTimer.start();
}

void RunStatusLine::runCancelled() {
    showNote(QCoreApplication::translate("Bench", "已取消：没有保存或上传任何成绩"));
}

void RunStatusLine::runFailed(const QString& reason) {
    showNote(QCoreApplication::translate("Bench", "跑分没有完成：没有保存或上传任何成绩"));
    // Set after showNote, which leaves the tooltip alone; the reason stays until showRunning or
    // clear removes it.
    setToolTip(reason);
}

void RunStatusLine::uploadStarted() {
    m_ticker.stop();
    // Stopping the note timer keeps a pending clear from wiping the upload text.
    m_noteTimer.stop();
    setText(QCoreApplication::translate("Bench", "正在上传成绩…"));
}

void RunStatusLine::uploadAnswered(const MDRequest::Reply& reply) {
    m_ticker.stop();
    m_noteTimer.stop();
    setText(uploadReplyText(reply));
}

void RunStatusLine::clear() {
    m_ticker.stop();
    m_noteTimer.stop();
    setText(QString());
    setToolTip(QString());
}

} // namespace tarvik
