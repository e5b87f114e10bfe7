/*
 * Catches SIGINT and SIGTERM into file-level flags instead of ending the process. With a callback,
 * the handler also writes a byte to a non-blocking pipe that a QSocketNotifier watches, so the
 * callback runs on the event loop, not inside the handler. The destructor restores the earlier
 * handlers and closes the pipe.
 */
#include "cli/Interrupt.h"

#include <fcntl.h>
#include <unistd.h>

namespace tarvik::cli {

namespace {

volatile sig_atomic_t g_interrupted = 0;
volatile sig_atomic_t g_signal = 0;
// File-level, so every guard uses the same pipe; -1 marks an end that is not open.
int g_pipe[2] = {-1, -1};

void interrupt(int signal) {
    g_interrupted = 1;
    g_signal = signal;
    if (g_pipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(g_pipe[1], &byte, 1);
    }
}

} // namespace

InterruptGuard::InterruptGuard(std::function<void(int)> onInterrupt) {
    g_interrupted = 0;
    g_signal = 0;
    if (onInterrupt && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                         [callback = std::move(onInterrupt)] {
                             // Empties the pipe so that several quick signals give one wake-up and
                             // old bytes do not fire the notifier again.
                             char drained[16];
                             while (::read(g_pipe[0], drained, sizeof drained) > 0) {
                             }
                             callback(g_signal);
                         });
    }
    struct sigaction action {};
    action.sa_handler = interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &m_previousInt);
    sigaction(SIGTERM, &action, &m_previousTerm);
}

InterruptGuard::~InterruptGuard() {
    sigaction(SIGINT, &m_previousInt, nullptr);
    sigaction(SIGTERM, &m_previousTerm, nullptr);
    m_notifier.reset();
    for (int& end : g_pipe) {
        if (end >= 0) {
            ::close(end);
            end = -1;
        }
    }
}

bool InterruptGuard::takeInterrupt() {
    const bool was = g_interrupted != 0;
    g_interrupted = 0;
    return was;
}

int InterruptGuard::lastSignal() const {
    return g_signal;
}

} // namespace tarvik::cli
