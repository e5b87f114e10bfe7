/*
 * Hands out a fixed set of connections. The constructor marks every one free, and acquire() blocks
 * until one is free and takes the last. A Lease's destructor puts its connection back and wakes
 * one waiter.
 */
#include "server/SqlConnection.h"

namespace tarvik::server {

SqlPool::SqlPool(std::vector<std::unique_ptr<SqlConnection>> connections)
    : m_connections(std::move(connections)) {
    for (auto& connection : m_connections) {
        m_free.push_back(connection.get());
    }
}

SqlPool::Lease SqlPool::acquire() {
    std::unique_lock lock(m_mutex);
    m_freed.wait(lock, [this] { return !m_free.empty(); });
    SqlConnection* connection = m_free.back();
    m_free.pop_back();
    return Lease(*this, connection);
}

SqlPool::Lease::Lease(SqlPool& pool, SqlConnection* connection)
    : m_pool(pool)
    , m_connection(connection) {}

SqlPool::Lease::~Lease() {
    {
        std::lock_guard lock(m_pool.m_mutex);
        m_pool.m_free.push_back(m_connection);
    }
    m_pool.m_freed.notify_one();
}

} // namespace tarvik::server
