/*
 * A fixed set of worker threads takes shared operations from a mutex-guarded deque and keeps each
 * in a running list while its block runs. One condition variable is signalled on every change, and
 * both workers and waiters wait on it. Cancelling sets a flag under each operation's own mutex;
 * finishing is set by run or by being dropped, and wakes waitUntilFinished.
 */
#include "util/OperationQueue.h"

#include <algorithm>

namespace tarvik {

BlockOperation::BlockOperation(std::function<void(const BlockOperation&)> block)
    : m_block(std::move(block)) {
}

void BlockOperation::cancel() {
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
}

bool BlockOperation::isCancelled() const {
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

bool BlockOperation::isFinished() const {
    std::lock_guard lock(m_mutex);
    return m_finished;
}

void BlockOperation::waitUntilFinished() const {
    std::unique_lock lock(m_mutex);
    m_finishedChanged.wait(lock, [this] { return m_finished; });
}

void BlockOperation::run() {
    // A cancelled operation skips its block but is still marked finished, so its waiters never
    // hang.
    if (!isCancelled() && m_block) {
        m_block(*this);
    }
    markFinished();
}

void BlockOperation::markFinished() {
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_finishedChanged.notify_all();
}

OperationQueue::OperationQueue(int maxConcurrentOperations) {
    // Counts below one are raised to one: 0 or -3 still give a single worker.
    const int count = std::max(1, maxConcurrentOperations);
    m_workers.reserve(count);
    for (int i = 0; i < count; ++i) {
        m_workers.emplace_back([this] { workerLoop(); });
    }
}

OperationQueue::~OperationQueue() {
    // Emptying the queue first means workers wake to the stop flag with nothing left to run;
    // running blocks complete before each join returns.
    cancelAllOperations();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
}

std::shared_ptr<BlockOperation> OperationQueue::addOperation(std::function<void(const BlockOperation&)> block) {
    auto operation = std::make_shared<BlockOperation>(std::move(block));
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(operation);
    }
    m_changed.notify_all();
    return operation;
}

void OperationQueue::cancelAllOperations() {
    std::deque<std::shared_ptr<BlockOperation>> dropped;
    {
        std::lock_guard lock(m_mutex);
        // Dropped operations are cancelled and finished after the queue lock is released; running
        // ones only get the flag and finish on their own.
        dropped.swap(m_queue);
        for (const auto& running : m_running) {
            running->cancel();
        }
    }
    for (const auto& operation : dropped) {
        operation->cancel();
        operation->markFinished();
    }
    m_changed.notify_all();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.empty() && m_running.empty(); });
}

void OperationQueue::workerLoop() {
    for (;;) {
        std::shared_ptr<BlockOperation> operation;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty()) {
                // Reached only when stopping with nothing queued, so anything still queued is run
                // before a worker exits.
                return;
            }
            operation = m_queue.front();
            m_queue.pop_front();
            m_running.push_back(operation);
        }
        operation->run();
        {
            std::lock_guard lock(m_mutex);
            m_running.erase(std::find(m_running.begin(), m_running.end(), operation));
        }
        m_changed.notify_all();
    }
}

} // namespace tarvik
