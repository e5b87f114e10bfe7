#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <csignal>
#include <functional>
#include <memory>

namespace tarvik::cli {

// While it lives, Ctrl-C (SIGINT) and SIGTERM do not end the process: they are noted, and the
// previous handlers come back when it goes. A command that polls asks interrupted(); one that
// waits on its event loop passes a callback, which the loop runs when a signal arrives (through a
// pipe the handler writes to, so no timer wakes the process meanwhile).
class InterruptGuard final {
public:
    explicit InterruptGuard(std::function<void(int signal)> onInterrupt = {});
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // Whether a signal came since the last call (which clears it).
    bool takeInterrupt();
    // The last signal that came (SIGINT or SIGTERM), 0 when none did.
    int lastSignal() const;

private:
    struct sigaction m_previousInt {};
    struct sigaction m_previousTerm {};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace tarvik::cli
