#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvik {

// A block of work on an OperationQueue. Cancelling marks it; a queued operation that was cancelled
// never starts, a running one sees isCancelled() and is expected to stop early.
class BlockOperation final {
public:
    explicit BlockOperation(std::function<void(const BlockOperation&)> block);

    void cancel();
    bool isCancelled() const;
    bool isFinished() const;
    // Blocks until the operation has run or was dropped from its queue.
    void waitUntilFinished() const;

private:
    friend class OperationQueue;
    void run();
    void markFinished();

    std::function<void(const BlockOperation&)> m_block;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_finishedChanged;
    bool m_cancelled = false;
    bool m_finished = false;
};

// A queue of block operations run by its own worker threads (one by default, so operations run
// one after another in order). The queue owns its threads and joins them when destroyed, after
// cancelling what is still queued.
class OperationQueue final {
public:
    explicit OperationQueue(int maxConcurrentOperations = 1);
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    std::shared_ptr<BlockOperation> addOperation(std::function<void(const BlockOperation&)> block);
    void cancelAllOperations();
    void waitUntilAllOperationsAreFinished();

private:
    void workerLoop();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<BlockOperation>> m_queue;
    std::vector<std::shared_ptr<BlockOperation>> m_running;
    std::vector<std::thread> m_workers;
    bool m_stopping = false;
};

} // namespace tarvik
