/*
 * These tests check that InterruptGuard turns the listed signals into a call to its callback with
 * the signal number, instead of the default action. It also records a pending interrupt that
 * takeInterrupt reports once. Destroying the guard puts back whatever handler was installed before
 * it.
 */
#include "util/Interrupt.h"

#include "support/EventWait.h"

#include <gtest/gtest.h>

using namespace tarvik;

TEST(InterruptGuard, ASignalReachesTheEventLoopInsteadOfEndingTheProcess) {
    int received = 0;
    {
        InterruptGuard guard([&received](int signal) { received = signal; }, {SIGTERM, SIGHUP});
        ASSERT_EQ(std::raise(SIGHUP), 0);
        ASSERT_TRUE(test::waitUntil([&received] { return received != 0; }, 10000));
        EXPECT_EQ(received, SIGHUP);
        EXPECT_TRUE(guard.takeInterrupt());
        EXPECT_FALSE(guard.takeInterrupt()) << "taking the interrupt clears it";
    }
    // Gone: the previous handler is back (here one that ignores the signal, set for the check).
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    // Installs SIG_IGN and keeps the earlier disposition in `before`, which the last line restores
    // for later tests.
    sigaction(SIGHUP, &ignore, &before);
    {
        InterruptGuard guard({}, {SIGHUP});
    }
    struct sigaction after {};
    sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    sigaction(SIGHUP, &before, nullptr);
}
