#include "util/CommandRunner.h"

#include "util/Utf8.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tarvik {

namespace {

// Waits for children whose output has ended but who may still run. One detached waiter per child
// keeps the runner from blocking on exit while guaranteeing that no child stays a zombie.
void reapInBackground(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// The child's side of the start: its own process group, default signal handling, the output pipe
// as standard output, and an end together with the process that started it, whatever ends that
// one (a crash or SIGKILL included): nothing would read the tool's output any more.
[[noreturn]] void startChild(int output, int status, pid_t parent, const char* path, char* const* argv) {
    setpgid(0, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (const int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &defaults, nullptr);
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The starter may have ended before the line above took effect: then no signal will come.
    if (getppid() != parent) {
        _exit(127);
    }
    if (output == STDOUT_FILENO) {
        // The pipe took the free descriptor 1: keep it open across exec.
        fcntl(output, F_SETFD, 0);
    } else if (dup2(output, STDOUT_FILENO) < 0) {
        const int error = errno;
        (void)!write(status, &error, sizeof error);
        _exit(127);
    }
    execve(path, argv, environ);
    const int error = errno;
    (void)!write(status, &error, sizeof error);
    _exit(127);
}

} // namespace

QString runCommand(const QString& launchPath, const QStringList& arguments, const QString& fallback) {
    return runCommand(launchPath, arguments, fallback, {});
}

QString runCommand(const QString& launchPath, const QStringList& arguments, const QString& fallback,
                   const ChildObserver& observer) {
    const QByteArray path = launchPath.toLocal8Bit();
    if (path.isEmpty() || access(path.constData(), X_OK) != 0) {
        return QString();
    }

    std::vector<QByteArray> argBytes;
    argBytes.reserve(arguments.size() + 1);
    argBytes.push_back(path);
    for (const QString& arg : arguments) {
        argBytes.push_back(arg.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& arg : argBytes) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return QString();
    }
    // Carries the child's errno when exec fails; closed by a successful exec.
    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0) {
        close(fds[0]);
        close(fds[1]);
        return QString();
    }

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        startChild(fds[1], status[1], parent, path.constData(), argv.data());
    }
    close(fds[1]);
    close(status[1]);
    if (pid < 0) {
        close(fds[0]);
        close(status[0]);
        return QString();
    }
    int childErrno = 0;
    ssize_t got;
    while ((got = read(status[0], &childErrno, sizeof childErrno)) < 0 && errno == EINTR) {
    }
    close(status[0]);
    if (got > 0) {
        close(fds[0]);
        reapInBackground(pid);
        return QString();
    }
    if (observer) {
        observer(pid);
    }

    QByteArray output;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, n);
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(fds[0]);
    // The observer lets go of the process id before the child can be reaped, so that a cancel
    // never signals a process that reused the id.
    if (observer) {
        observer(-1);
    }
    reapInBackground(pid);

    const std::optional<QString> text = decodeUtf8(output);
    return text ? *text : fallback;
}

void terminateChildGroup(pid_t pid) {
    if (pid > 0) {
        kill(-pid, SIGTERM);
    }
}

} // namespace tarvik
