#pragma once

#include <QSocketNotifier>

#include <csignal>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace tarvik {

// While it lives, the given signals (Ctrl-C's SIGINT and SIGTERM unless told otherwise) do not end
// the process: they are noted, and the previous handlers come back when it goes. Code that polls
// asks takeInterrupt(); code that waits on its event loop passes a callback, which the loop runs
// when a signal arrives (through a pipe the handler writes to, so no timer wakes the process
// meanwhile). One guard at a time.
class InterruptGuard final {
public:
    explicit InterruptGuard(std::function<void(int signal)> onInterrupt = {},
                            std::initializer_list<int> caught = {SIGINT, SIGTERM});
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // Whether a signal came since the last call (which clears it).
    bool takeInterrupt();

private:
    std::vector<std::pair<int, struct sigaction>> m_previous;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace tarvik
