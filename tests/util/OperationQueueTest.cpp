/*
 * These tests cover OperationQueue and the dispatch helpers. OperationQueue runs added blocks one
 * at a time, in the order they were added, away from the caller's thread. addOperation returns a
 * handle to wait on or inspect. cancelAllOperations marks the running block cancelled and drops
 * queued ones. runInBackground runs work off the main thread, and postToMain sends work back
 * through the main event loop.
 */
#include "util/Dispatch.h"
#include "util/OperationQueue.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

using tarvik::BlockOperation;
using tarvik::OperationQueue;

TEST(OperationQueue, RunsOperationsOneAfterAnotherInOrder) {
    OperationQueue queue;
    std::mutex mutex;
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        queue.addOperation([&, i](const BlockOperation&) {
            // The blocks run on another thread, so the shared vector is guarded.
            std::lock_guard lock(mutex);
            order.push_back(i);
        });
    }
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(OperationQueue, CancelDropsQueuedWorkAndTellsTheRunningOperation) {
    OperationQueue queue;
    std::atomic<bool> started{false};
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> secondRan{false};
    auto first = queue.addOperation([&](const BlockOperation& op) {
        started = true;
        while (!op.isCancelled()) {
            QThread::msleep(1);
        }
        sawCancel = true;
    });
    auto second = queue.addOperation([&](const BlockOperation&) { secondRan = true; });
    // Waiting for the first block to start makes the cancel hit a running operation, not only
    // queued ones.
    while (!started) {
        QThread::msleep(1);
    }
    queue.cancelAllOperations();
    queue.waitUntilAllOperationsAreFinished();
    // Waiting on the dropped operation still returns, even though its block never ran.
    second->waitUntilFinished();
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(secondRan);
    EXPECT_TRUE(first->isFinished());
    EXPECT_TRUE(second->isCancelled());
}

TEST(Dispatch, BackgroundWorkPostsBackToTheMainThread) {
    QThread* mainThread = QThread::currentThread();
    std::atomic<bool> done{false};
    QThread* ranOn = nullptr;
    tarvik::runInBackground([&] {
        tarvik::postToMain([&] {
            ranOn = QThread::currentThread();
            done = true;
        });
    });
    // Posted work runs only when the main thread processes events, so the test must pump the event
    // loop itself.
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(ranOn, mainThread);
}
