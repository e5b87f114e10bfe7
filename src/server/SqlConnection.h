#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <variant>
#include <vector>

namespace tarvik::server {

// A value bound to or read from a statement: NULL, an integer, UTF-8 text or bytes (a BLOB on
// SQLite, bytea on PostgreSQL).
using SqlValue = std::variant<std::monostate, qint64, QString, QByteArray>;

// One row of a query's answer, valid only inside the callback that receives it.
class SqlRow {
public:
    virtual ~SqlRow() = default;
    virtual int columns() const = 0;
    virtual QString name(int column) const = 0;
    virtual QString text(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    virtual QByteArray bytes(int column) const = 0;
    // The value with the type the engine holds it in (used to copy rows between engines).
    virtual SqlValue value(int column) const = 0;
};

using SqlRowHandler = std::function<void(const SqlRow&)>;

// One connection to a database engine. SQL is written once for every engine with numbered
// parameters (?1, ?2, ...); values are always bound, never spliced into the text. Statements are
// prepared once per connection. A connection is used by one thread at a time (see SqlPool).
class SqlConnection {
public:
    enum class Engine {
        Sqlite,
        Postgres,
    };

    virtual ~SqlConnection() = default;
    virtual Engine engine() const = 0;
    // Runs fixed SQL without values (set-up, schema, transaction control).
    virtual bool run(const QString& sql) = 0;
    // A statement with values: the rows it changed, or -1 on failure.
    virtual qint64 execute(const QString& sql, std::initializer_list<SqlValue> values) = 0;
    virtual qint64 execute(const QString& sql, const std::vector<SqlValue>& values) = 0;
    // A query: calls `row` per row; false on failure.
    virtual bool query(const QString& sql, std::initializer_list<SqlValue> values, const SqlRowHandler& row) = 0;
    // A write transaction takes the engine's write lock at once where the engine has one, so a
    // transaction never fails half-way for want of it.
    virtual bool beginWrite() = 0;
    bool beginRead() { return run(QStringLiteral("BEGIN")); }
    bool commit() { return run(QStringLiteral("COMMIT")); }
    void rollback() { run(QStringLiteral("ROLLBACK")); }
    // The engine's last error message.
    virtual QString error() const = 0;
    // Makes a broken connection usable again where the engine can; false when it cannot.
    virtual bool recover() { return true; }
};

// A fixed set of connections handed out one at a time.
class SqlPool final {
public:
    explicit SqlPool(std::vector<std::unique_ptr<SqlConnection>> connections);
    SqlPool(const SqlPool&) = delete;
    SqlPool& operator=(const SqlPool&) = delete;

    class Lease final {
    public:
        Lease(SqlPool& pool, SqlConnection* connection);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        SqlConnection* operator->() const { return m_connection; }
        SqlConnection& operator*() const { return *m_connection; }

    private:
        SqlPool& m_pool;
        SqlConnection* m_connection;
    };

    // Waits for a free connection.
    Lease acquire();
    // Closes every connection; the pool must not be in use.
    void close() { m_connections.clear(); }

private:
    std::vector<std::unique_ptr<SqlConnection>> m_connections;
    std::vector<SqlConnection*> m_free;
    std::mutex m_mutex;
    std::condition_variable m_freed;
};

} // namespace tarvik::server
