/*
 * Catches the chosen signals with a handler that only sets two sig_atomic_t flags and, when a
 * callback was given, writes one byte to a self-pipe. A QSocketNotifier on the pipe's read end
 * then drains it and runs the callback on the event loop. The pipe and the flags are file-level
 * globals, so only one guard may exist at a time.
 */
#include "util/Interrupt.h"

#include <fcntl.h>
#include <unistd.h>

namespace tarvik {

namespace {

volatile sig_atomic_t g_interrupted = 0;
volatile sig_atomic_t g_signal = 0;
int g_pipe[2] = {-1, -1};

void interrupt(int signal) {
    g_interrupted = 1;
    g_signal = signal;
    if (g_pipe[1] >= 0) {
        const char byte = 1;
        // The write end is non-blocking, so a full pipe drops the byte instead of stalling the
        // handler.
        [[maybe_unused]] const auto written = ::write(g_pipe[1], &byte, 1);
    }
}

} // namespace

InterruptGuard::InterruptGuard(std::function<void(int)> onInterrupt, std::initializer_list<int> caught) {
    g_interrupted = 0;
    g_signal = 0;
    if (onInterrupt && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                         [callback = std::move(onInterrupt)] {
                             char drained[16];
                             while (::read(g_pipe[0], drained, sizeof drained) > 0) {
                             }
                             callback(g_signal);
                         });
    }
    struct sigaction action {};
    action.sa_handler = interrupt;
    sigemptyset(&action.sa_mask);
    for (const int signal : caught) {
        struct sigaction previous {};
        sigaction(signal, &action, &previous);
        m_previous.emplace_back(signal, previous);
    }
}

// The previous handlers come back before the pipe closes, so no handler of ours can write to a
// closed descriptor.
InterruptGuard::~InterruptGuard() {
    for (const auto& [signal, previous] : m_previous) {
        sigaction(signal, &previous, nullptr);
    }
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

} // namespace tarvik
