/*
 * Runs a helper program as a child in its own process group and talks to it in lines: commands go
 * to its standard input through a socket, and lines read from its standard output become signals.
 * start spawns it, and load, reload and stop write commands. finish closes the input and lets a
 * 100 ms timer reap the child, sending SIGKILL to the group after kEndGraceMilliseconds. An end of
 * output with no finish before it is marked unexpected. reap emits ended for the child with
 * whether its end was asked for. The destructor closes both ends, then waits, sends SIGTERM and
 * finally SIGKILL.
 */
#include "api/RankViewProcess.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

// The current process's environment, which start copies into the child's.
extern char** environ;

namespace tarvik {

namespace {

constexpr int kReapPollMilliseconds = 100;

// For example, "PATH=/bin" gives "PATH"; an entry without '=' is a name on its own.
QByteArray nameOf(const QByteArray& entry) {
    const qsizetype equals = entry.indexOf('=');
    return equals < 0 ? entry : entry.left(equals);
}

} // namespace

RankViewProcess::RankViewProcess(QObject* parent)
    : QObject(parent)
    , m_reaper(new QTimer(this)) {
    m_reaper->setInterval(kReapPollMilliseconds);
    // Each tick tries a non-blocking reap and stops there once the child is gone.
    connect(m_reaper, &QTimer::timeout, this, [this] {
        if (reap(false)) {
            return;
        }
        // Once more than kEndGraceMilliseconds have passed since finish or the end of output, the
        // whole group gets SIGKILL and a later tick reaps it.
        if (m_finishing && QDeadlineTimer::current().deadline() - m_finishStarted > kEndGraceMilliseconds) {
            killGroup(SIGKILL);
        }
    });
}

RankViewProcess::~RankViewProcess() {
    // The owner is going away: nobody is left to hear that the program ended.
    blockSignals(true);
    if (m_pid <= 0) {
        return;
    }
    // Closing the input gives the program the end of its input.
    closeInput();
    closeOutput();
    // The program ends by itself at the end of its input; the signals are for one that hangs.
    QElapsedTimer clock;
    clock.start();
    // Polls every 20 ms for up to one second.
    while (!reap(false) && clock.elapsed() < 1000) {
        QThread::msleep(20);
    }
    // m_pid still positive means no reap has succeeded yet.
    if (m_pid > 0) {
        killGroup(SIGTERM);
        clock.restart();
        while (!reap(false) && clock.elapsed() < 1000) {
            QThread::msleep(20);
        }
    }
    if (m_pid > 0) {
        killGroup(SIGKILL);
        // After SIGKILL the wait blocks until the child is collected.
        reap(true);
    }
}

bool RankViewProcess::start(const QString& program, const QStringList& arguments, const QStringList& environment,
                            QString* error) {
    // With a child already running, start returns true and ignores the new program and arguments.
    if (m_pid > 0) {
        return true;
    }
    auto fail = [error](const QString& message) {
        if (error != nullptr) {
            *error = message;
        }
        return false;
    };
    const QByteArray path = QFile::encodeName(program);
    // Checking first lets a missing or non-executable program fail with its errno text before any
    // descriptor is made.
    if (::access(path.constData(), X_OK) != 0) {
        return fail(QStringLiteral("%1: %2").arg(program, QString::fromLocal8Bit(std::strerror(errno))));
    }
    // The program's input is a socket, so that writing to a program that has ended gives an
    // error instead of a SIGPIPE that would end this process.
    int toChild[2];
    int fromChild[2];
    // Close-on-exec keeps these descriptors out of programs started later; the copies made by dup2
    // for the child's stdin and stdout do not inherit the flag.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, toChild) != 0) {
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }

    // argv[0] is the program path. argStorage owns the bytes that argv points into and must
    // outlive posix_spawn.
    std::vector<QByteArray> argStorage{path};
    for (const QString& argument : arguments) {
        argStorage.push_back(argument.toUtf8());
    }
    std::vector<char*> argv;
    for (QByteArray& argument : argStorage) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    std::vector<QByteArray> envStorage;
    std::vector<QByteArray> added;
    for (const QString& entry : environment) {
        added.push_back(entry.toUtf8());
    }
    // An inherited entry whose name matches an added one is dropped, and the added entries go
    // last. For example, LANG=C inherited and "LANG=en" given leave only LANG=en.
    for (char** e = environ; *e != nullptr; ++e) {
        const QByteArray entry(*e);
        bool replaced = false;
        for (const QByteArray& add : added) {
            replaced = replaced || nameOf(add) == nameOf(entry);
        }
        if (!replaced) {
            envStorage.push_back(entry);
        }
    }
    envStorage.insert(envStorage.end(), added.begin(), added.end());
    std::vector<char*> envp;
    for (QByteArray& entry : envStorage) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdin is the socket's other end and its stdout the pipe's write end; stderr is
    // inherited unchanged.
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own process group, so that ending it also ends the web engine's processes it started.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Group 0 makes the child's pid the group id, which is why killGroup signals -m_pid.
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, path.constData(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    // posix_spawn returns its error number instead of setting errno, hence strerror(rc).
    if (rc != 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        return fail(QStringLiteral("%1: %2").arg(program, QString::fromLocal8Bit(std::strerror(rc))));
    }
    m_pid = pid;
    m_input = toChild[1];
    ::shutdown(m_input, SHUT_RD);
    m_output = fromChild[0];
    ::fcntl(m_output, F_SETFL, ::fcntl(m_output, F_GETFL) | O_NONBLOCK);
    m_finishing = false;
    m_buffer.clear();
    // The notifier fires when output is readable, including at end of file.
    m_notifier = new QSocketNotifier(m_output, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &RankViewProcess::readOutput);
    return true;
}

void RankViewProcess::load(const QString& url) {
    // A command is one line: a word, a space and the argument bytes.
    send("load " + url.toUtf8());
}

void RankViewProcess::reload() {
    send("reload");
}

void RankViewProcess::stop() {
    send("stop");
}

void RankViewProcess::finish() {
    // Without a child, or when already finishing, nothing happens, so a second finish does not
    // restart the grace period.
    if (m_pid <= 0 || m_finishing) {
        return;
    }
    m_finishing = true;
    m_finishStarted = QDeadlineTimer::current().deadline();
    closeInput();
    m_reaper->start();
}

void RankViewProcess::send(const QByteArray& line) {
    if (m_input < 0) {
        return;
    }
    const QByteArray data = line + '\n';
    qsizetype written = 0;
    while (written < data.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error. A short write loops to send
        // the rest, and the socket is blocking, so this waits while its buffer is full.
        const ssize_t n = ::send(m_input, data.constData() + written, size_t(data.size() - written), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // An error other than EINTR, or a zero-byte send, is taken as the program being gone.
        if (n <= 0) {
            // The program is gone; its end of output reports it.
            closeInput();
            return;
        }
        written += n;
    }
}

void RankViewProcess::readOutput() {
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::read(m_output, chunk, sizeof chunk);
        if (n > 0) {
            m_buffer.append(chunk, n);
            qsizetype newline;
            // A partial line stays buffered for the next read: "loaded\nprog" handles "loaded" and
            // keeps "prog".
            while ((newline = m_buffer.indexOf('\n')) >= 0) {
                const QByteArray line = m_buffer.left(newline);
                m_buffer.remove(0, newline + 1);
                handleLine(line);
                // A signal emitted from handleLine can lead to closeOutput; reading stops once the
                // descriptor is gone.
                if (m_output < 0) {
                    return;
                }
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        // End of output: the program has ended or is ending.
        closeOutput();
        closeInput();
        // No finish came first, so this end was not asked for and ended will report false.
        if (!m_finishing) {
            m_finishing = true;
            m_finishStarted = QDeadlineTimer::current().deadline();
            m_unexpected = true;
        }
        m_reaper->start();
        // Reaps now if the child has already exited; otherwise the timer keeps polling.
        reap(false);
        return;
    }
}

void RankViewProcess::handleLine(const QByteArray& line) {
    // "progress 42" gives loadProgressed(42). A line without a space has an empty rest, a
    // non-numeric progress gives 0, and unknown words are ignored.
    const qsizetype space = line.indexOf(' ');
    const QByteArray word = space < 0 ? line : line.left(space);
    const QByteArray rest = space < 0 ? QByteArray() : line.mid(space + 1);
    if (word == "ready") {
        emit ready();
    } else if (word == "progress") {
        emit loadProgressed(rest.toInt());
    } else if (word == "loaded") {
        emit loaded();
    } else if (word == "failed") {
        emit loadFailed(QString::fromUtf8(rest));
    } else if (word == "snapshot") {
        // The rest is base64 and is emitted decoded.
        emit snapshotReceived(QByteArray::fromBase64(rest));
    }
}

void RankViewProcess::closeInput() {
    if (m_input >= 0) {
        ::close(m_input);
        m_input = -1;
    }
}

void RankViewProcess::closeOutput() {
    // deleteLater rather than delete, because this can run inside the notifier's own activated
    // call.
    if (m_notifier != nullptr) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_output >= 0) {
        ::close(m_output);
        m_output = -1;
    }
}

// Returns true when no child remains to wait for.
bool RankViewProcess::reap(bool block) {
    if (m_pid <= 0) {
        return true;
    }
    int status = 0;
    pid_t rc;
    do {
        rc = ::waitpid(m_pid, &status, block ? 0 : WNOHANG);
    } while (rc < 0 && errno == EINTR);
    // 0 means the child is still running. Any other result, an exit or an error such as no such
    // child, is treated as its end.
    if (rc == 0) {
        return false;
    }
    // Whatever the program left of its group (the web engine's helpers) goes with it.
    killGroup(SIGKILL);
    m_pid = -1;
    m_reaper->stop();
    closeInput();
    closeOutput();
    // True only when finish came before the end of output.
    const bool expected = !m_unexpected;
    m_finishing = false;
    m_unexpected = false;
    // Emitted after every field is reset, so a slot may call start again.
    emit ended(expected);
    return true;
}

void RankViewProcess::killGroup(int signal) {
    // A negative pid signals the whole process group.
    if (m_pid > 0) {
        ::kill(-m_pid, signal);
    }
}

} // namespace tarvik
