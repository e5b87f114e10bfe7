/*
 * These tests cover runCommand and terminateChildGroup using real child processes. runCommand
 * starts a program directly with an argument list and returns its standard output decoded as
 * UTF-8. It returns the caller's fallback text when that output is not valid UTF-8, and an empty
 * string when the launch fails. An optional callback receives the child's pid. The tests also
 * check four behaviours: the runner returns once output closes even if the child lives on,
 * finished children get reaped, terminating the group ends a tool's own children, and the tool
 * dies with the process that started it.
 */
#include "util/CommandRunner.h"
#include "support/ProcessTree.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <vector>

using tarvik::runCommand;
using tarvik::test::processState;

namespace {

// Bash with -c lets each test write a small child script inline.
const QString kBash = QStringLiteral("/bin/bash");

} // namespace

TEST(CommandRunner, ReturnsStandardOutputOfDirectChild) {
    EXPECT_EQ(runCommand(QStringLiteral("/bin/echo"), {QStringLiteral("hello"), QStringLiteral("world")}),
              QStringLiteral("hello world\n"));
}

TEST(CommandRunner, MissingLaunchPathGivesEmptyText) {
    // A failed launch gives an empty string even when a fallback ("-") is passed, so the fallback
    // applies only to output that cannot be decoded.
    EXPECT_EQ(runCommand(QStringLiteral("/nonexistent/tool"), {}, QStringLiteral("-")), QString());
    EXPECT_EQ(runCommand(QString(), {}), QString());
}

TEST(CommandRunner, OutputThatIsNotUtf8GivesTheCallersFallback) {
    EXPECT_EQ(
        runCommand(kBash, {QStringLiteral("-c"), QStringLiteral("printf 'board-id\\xff\\xfe'")}, QStringLiteral("-")),
        QStringLiteral("-"));
    // An incomplete UTF-8 sequence is rejected too, and without a fallback argument the result is
    // an empty string.
    EXPECT_EQ(runCommand(kBash, {QStringLiteral("-c"), QStringLiteral("printf '\\xc3'")}), QString());
    // Valid multi-byte UTF-8 comes back unchanged, so the fallback is not triggered by non-ASCII
    // text.
    EXPECT_EQ(runCommand(kBash, {QStringLiteral("-c"), QStringLiteral("printf '℃ 转/分'")}, QStringLiteral("-")),
              QStringLiteral("℃ 转/分"));
}

TEST(CommandRunner, ArgumentsWithSpacesArriveWhole) {
    // "_" fills $0 and the script prints each positional argument in brackets, so any splitting or
    // shell expansion of "a b", " c " or "$HOME;ls" would change the output.
    const QString out =
        runCommand(kBash, {QStringLiteral("-c"), QStringLiteral("printf '[%s]' \"$@\""), QStringLiteral("_"),
                           QStringLiteral("a b"), QStringLiteral(" c "), QStringLiteral("$HOME;ls")});
    EXPECT_EQ(out, QStringLiteral("[a b][ c ][$HOME;ls]"));
}

TEST(CommandRunner, StandardErrorIsNotCaptured) {
    // Only the "out" line appears; the line written to standard error is not part of the result.
    EXPECT_EQ(runCommand(kBash, {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2")}),
              QStringLiteral("out\n"));
}

TEST(CommandRunner, ChildThatClosesItsOutputAndSleepsOnDoesNotHoldTheRunner) {
    pid_t child = -1;
    // The script closes its standard output and then sleeps for a minute, so this call returning
    // at all shows the runner stops at end of output rather than at process exit.
    const QString out = runCommand(kBash, {QStringLiteral("-c"), QStringLiteral("echo early; exec >&-; sleep 60")},
                                   QString(), [&](pid_t pid) {
                                       if (pid > 0) {
                                           child = pid;
                                       }
                                   });
    EXPECT_EQ(out, QStringLiteral("early\n"));
    ASSERT_GT(child, 0);
    // Still alive (running or asleep) after the runner returned.
    EXPECT_NE(processState(child), '-');
    EXPECT_NE(processState(child), 'Z');
    // Cleanup: ends the still-sleeping child so it does not outlive the test.
    tarvik::terminateChildGroup(child);
}

TEST(CommandRunner, FinishedChildrenAreReapedNotLeftAsZombies) {
    std::vector<pid_t> children;
    for (int i = 0; i < 5; ++i) {
        // The callback is how the test learns each child's pid; only positive pids are recorded.
        runCommand(QStringLiteral("/bin/true"), {}, QString(), [&](pid_t pid) {
            if (pid > 0) {
                children.push_back(pid);
            }
        });
    }
    ASSERT_EQ(children.size(), 5u);
    for (pid_t pid : children) {
        // The reaper runs in the background; poll until the process entry is gone.
        for (int tries = 0; tries < 500 && processState(pid) != '-'; ++tries) {
            QThread::msleep(10);
        }
        EXPECT_EQ(processState(pid), '-') << "child " << pid << " left behind";
    }
}

TEST(CommandRunner, TerminatingTheGroupEndsTheToolAndWhatItStarted) {
    std::atomic<pid_t> child{-1};
    // runCommand blocks, so it runs on its own thread while this thread waits for the pid. The
    // background "sleep 60 &" also holds the output pipe, so the call can return early only if
    // that grandchild ends too.
    QThread* runner = QThread::create([&] {
        runCommand(kBash, {QStringLiteral("-c"), QStringLiteral("sleep 60 & sleep 60; echo never")}, QString(),
                   [&](pid_t pid) {
                       if (pid > 0) {
                           child = pid;
                       }
                   });
    });
    runner->start();
    while (child.load() <= 0) {
        QThread::msleep(5);
    }
    // If only bash were ended, the background sleep would keep output open and the 20 s wait below
    // would fail.
    tarvik::terminateChildGroup(child.load());
    EXPECT_TRUE(runner->wait(20000));
    delete runner;
}

// A front end killed outright (no handler runs) takes the tool it started along, within a second.
TEST(CommandRunner, ToolEndsWhenTheProcessThatStartedItIsKilled) {
    QProcess frontEnd;
    // The helper in "run-tool" mode starts the given tool and prints the tool's pid as its first
    // output line.
    frontEnd.start(QStringLiteral(TARVIK_PROCESS_HELPER),
                   {QStringLiteral("run-tool"), QStringLiteral("/bin/sleep"), QStringLiteral("60")});
    ASSERT_TRUE(frontEnd.waitForReadyRead(10000));
    const pid_t tool = frontEnd.readLine().trimmed().toInt();
    ASSERT_GT(tool, 0);
    ASSERT_EQ(tarvik::test::processName(tool), QStringLiteral("sleep"));

    // QProcess::kill sends SIGKILL, so the helper gets no chance to clean up itself.
    frontEnd.kill();
    ASSERT_TRUE(frontEnd.waitForFinished(5000));
    // waitUntilEnded returns the pids still alive after one second.
    const std::vector<pid_t> survivors = tarvik::test::waitUntilEnded({tool}, std::chrono::seconds(1));
    EXPECT_TRUE(survivors.empty()) << "the tool outlived its front end";
    if (!survivors.empty()) {
        // Cleanup for the failing case, so the sleep does not outlive the test.
        kill(tool, SIGKILL);
    }
}
