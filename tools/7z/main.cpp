// 7z: the bundle's benchmark compressor. Runs the system's 7-Zip benchmark with the same
// arguments, passes its report through and adds the cipher benchmark's total line (ClassicReport.h).
// Termination requests (SIGTERM, SIGINT, SIGHUP) are forwarded to 7-Zip, so ending this tool ends
// the benchmark as well.
#include "ClassicReport.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kSevenZip = "/usr/bin/7zz";

volatile sig_atomic_t g_child = 0;
volatile sig_atomic_t g_signal = 0;

void forwardTermination(int signal) {
    g_signal = signal;
    if (g_child > 0) {
        kill(static_cast<pid_t>(g_child), signal);
    }
}

// 7-Zip's side of the start: standard output into the pipe, default handling of the termination
// signals, and an end together with this tool, however this tool ends (even by SIGKILL, which it
// cannot forward). Only async-signal-safe calls until exec.
[[noreturn]] void startSevenZip(const int fds[2], int status, pid_t parent, char* const* argv) {
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &defaults, nullptr);
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent || dup2(fds[1], STDOUT_FILENO) < 0) {
        _exit(127);
    }
    close(fds[0]);
    close(fds[1]);
    execv(kSevenZip, argv);
    const int error = errno;
    (void)!write(status, &error, sizeof error);
    _exit(127);
}

void printLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && (arguments.front() == "--help" || arguments.front() == "-h")) {
        std::fputs("Usage: 7z b [iterations] [-m<switch>...]\n"
                   "  Runs the benchmark of the system's 7-Zip (7zz) with these arguments, passes its\n"
                   "  report through and adds the averages and cipher total lines in the classic form.\n",
                   stdout);
        return 0;
    }
    if (const auto why = tarvik::sevenzip::rejectArguments(arguments)) {
        std::fprintf(stderr, "7z: %s\n", why->c_str());
        return 2;
    }

    struct sigaction action {};
    action.sa_handler = forwardTermination;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }

    int fds[2];
    if (pipe(fds) != 0) {
        std::fprintf(stderr, "7z: cannot create a pipe: %s\n", std::strerror(errno));
        return 1;
    }
    std::vector<char*> childArgv{const_cast<char*>(kSevenZip)};
    for (int i = 1; i < argc; ++i) {
        childArgv.push_back(argv[i]);
    }
    childArgv.push_back(nullptr);

    // Carries 7-Zip's errno when it cannot be started; closed by a successful exec.
    int startStatus[2];
    if (pipe2(startStatus, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "7z: cannot create a pipe: %s\n", std::strerror(errno));
        return 1;
    }
    const pid_t self = getpid();
    const pid_t child = fork();
    if (child == 0) {
        startSevenZip(fds, startStatus[1], self, childArgv.data());
    }
    close(fds[1]);
    close(startStatus[1]);
    int childErrno = 0;
    ssize_t got = -1;
    if (child > 0) {
        while ((got = read(startStatus[0], &childErrno, sizeof childErrno)) < 0 && errno == EINTR) {
        }
    }
    close(startStatus[0]);
    if (child < 0 || got > 0) {
        close(fds[0]);
        if (child > 0) {
            waitpid(child, nullptr, 0);
        }
        std::fprintf(stderr, "7z: cannot start %s: %s\n", kSevenZip, std::strerror(child < 0 ? errno : childErrno));
        return 127;
    }
    g_child = child;
    if (g_signal != 0) {
        kill(child, g_signal);
    }

    tarvik::sevenzip::ClassicReportWriter writer(arguments);
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        pending.append(buffer, static_cast<size_t>(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            printLines(writer.feed(pending.substr(0, end)));
            pending.erase(0, end + 1);
        }
    }
    close(fds[0]);
    if (!pending.empty()) {
        printLines(writer.feed(pending));
    }

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    g_child = 0;
    if (WIFSIGNALED(status)) {
        // Ended like 7-Zip was, so the caller sees the same cause.
        std::signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    // A report that was cut off or failed gets no added total.
    if (exitCode == 0 && g_signal == 0) {
        printLines(writer.finish());
    }
    return exitCode;
}
