#include "util/CommandRunner.h"

#include "util/Utf8.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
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

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Each child leads its own process group so that a cancel can end the tool and what it started.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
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
    const int rc = posix_spawn(&pid, path.constData(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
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
