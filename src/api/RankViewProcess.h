#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <sys/types.h>

class QSocketNotifier;
class QTimer;

namespace tarvik {

// The ranking page's web view runs in a program of its own (the bundle's `rankview`), so that the
// web engine is loaded only while the page is used and everything it holds (libraries, renderer
// processes, caches) goes with that program when the page is left, and so that a web engine that
// cannot start ends that program, never the application.
//
// This object starts the program, speaks its line protocol and ends it. The protocol, one line
// each way:
//   to the view:   "load <url>", "reload", "stop"; end of input ends the program
//   from the view: "ready", "progress <0-100>", "loaded", "failed <reason>",
//                  "snapshot <base64 PNG>"
// Main thread only.
class RankViewProcess final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RankViewProcess)

public:
    static constexpr int kEndGraceMilliseconds = 5000;

    explicit RankViewProcess(QObject* parent = nullptr);
    // Ends a program still running: end of input, then SIGTERM and SIGKILL to its process group.
    ~RankViewProcess() override;

    // Starts `program` with `arguments`, its environment this process's plus `environment`
    // ("NAME=value" entries, replacing the same names). False with `error` set when it cannot
    // start; a program already running is left as it is.
    bool start(const QString& program, const QStringList& arguments, const QStringList& environment = {},
               QString* error = nullptr);
    bool isRunning() const { return m_pid > 0; }
    // finish() was called and the program has not ended yet.
    bool isFinishing() const { return m_pid > 0 && m_finishing; }
    pid_t pid() const { return m_pid; }

    void load(const QString& url);
    void reload();
    void stop();
    // Asks the program to end (end of its input) and reaps it; after the grace period its process
    // group is killed. `ended` follows.
    void finish();

signals:
    void ready();
    void loadProgressed(int percent);
    void loaded();
    void loadFailed(const QString& reason);
    void snapshotReceived(const QByteArray& png);
    // The program ended, by itself or by finish(); `expected` is whether finish() asked for it.
    void ended(bool expected);

private:
    void send(const QByteArray& line);
    void readOutput();
    void handleLine(const QByteArray& line);
    void closeInput();
    void closeOutput();
    bool reap(bool block);
    void killGroup(int signal);

    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_reaper = nullptr;
    QByteArray m_buffer;
    bool m_finishing = false;
    bool m_unexpected = false;
    qint64 m_finishStarted = 0;
};

} // namespace tarvik
