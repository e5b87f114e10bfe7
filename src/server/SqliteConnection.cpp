#include "server/SqlEngines.h"

#include <QByteArray>
#include <QHash>
#include <QtGlobal>

#include <sqlite3.h>

namespace tarvik::server {

namespace {

// Holds no data of its own and reads whatever row the last sqlite3_step produced, so it is only
// meaningful inside a query handler, before the statement is reset.
class SqliteRow final : public SqlRow {
public:
    explicit SqliteRow(sqlite3_stmt* statement)
        : m_statement(statement) {}
    int columns() const override { return sqlite3_column_count(m_statement); }
    QString name(int column) const override { return QString::fromUtf8(sqlite3_column_name(m_statement, column)); }
    // A NULL column yields a null pointer and zero bytes, which reads as an empty string.
    QString text(int column) const override {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column)),
                                 sqlite3_column_bytes(m_statement, column));
    }
    qint64 integer(int column) const override { return sqlite3_column_int64(m_statement, column); }
    QByteArray bytes(int column) const override {
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
                          sqlite3_column_bytes(m_statement, column));
    }
    // Floating values fall to the default branch and come back through the text conversion.
    SqlValue value(int column) const override {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_NULL:
            return std::monostate{};
        case SQLITE_INTEGER:
            return integer(column);
        case SQLITE_BLOB:
            return bytes(column);
        default:
            return text(column);
        }
    }

private:
    sqlite3_stmt* m_statement;
};

class SqliteConnection final : public SqlConnection {
public:
    explicit SqliteConnection(sqlite3* db)
        : m_db(db) {}
    // Cached statements are finalized before the handle is closed; sqlite3_close_v2 would
    // otherwise keep the connection alive until they were.
    ~SqliteConnection() override {
        for (sqlite3_stmt* statement : std::as_const(m_statements)) {
            sqlite3_finalize(statement);
        }
        sqlite3_close_v2(m_db);
    }

    Engine engine() const override { return Engine::Sqlite; }

    bool run(const QString& sql) override {
        return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // Returns the number of rows changed, or -1 when the SQL does not compile, a value cannot be
    // bound or a step fails.
    qint64 execute(const QString& sql, std::initializer_list<SqlValue> values) override {
        return executeRange(sql, values.begin(), values.end());
    }
    qint64 execute(const QString& sql, const std::vector<SqlValue>& values) override {
        return executeRange(sql, values.data(), values.data() + values.size());
    }

    // Returns true only when stepping reached SQLITE_DONE, so an error part-way returns false
    // after some rows were already handed to the handler. The statement is reset either way.
    bool query(const QString& sql, std::initializer_list<SqlValue> values, const SqlRowHandler& handler) override {
        sqlite3_stmt* statement = bound(sql, values.begin(), values.end());
        if (!statement) {
            return false;
        }
        const SqliteRow row(statement);
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            handler(row);
        }
        finish(statement);
        return rc == SQLITE_DONE;
    }

    // IMMEDIATE takes the write lock at BEGIN, so any wait for another writer happens here under
    // the busy timeout.
    bool beginWrite() override { return run(QStringLiteral("BEGIN IMMEDIATE")); }
    QString error() const override { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

private:
    qint64 executeRange(const QString& sql, const SqlValue* begin, const SqlValue* end) {
        sqlite3_stmt* statement = bound(sql, begin, end);
        if (!statement) {
            return -1;
        }
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        finish(statement);
        return rc == SQLITE_DONE ? qint64(sqlite3_changes64(m_db)) : -1;
    }

    // Values bind to parameters 1, 2, 3 in order, so ?1 takes the first value. After one bind
    // fails, the short-circuit skips the rest and the statement is reset before nullptr is
    // returned.
    sqlite3_stmt* bound(const QString& sql, const SqlValue* begin, const SqlValue* end) {
        sqlite3_stmt* statement = m_statements.value(sql);
        if (!statement) {
            if (sqlite3_prepare_v3(m_db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &statement,
                                   nullptr) != SQLITE_OK) {
                qWarning("tarvik-server: storage: %s", sqlite3_errmsg(m_db));
                return nullptr;
            }
            m_statements.insert(sql, statement);
        }
        int index = 0;
        bool ok = true;
        for (const SqlValue* value = begin; value != end; ++value) {
            ++index;
            if (const auto* number = std::get_if<qint64>(value)) {
                ok = ok && sqlite3_bind_int64(statement, index, *number) == SQLITE_OK;
            } else if (const auto* text = std::get_if<QString>(value)) {
                const QByteArray utf8 = text->toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is
                // destroyed at the end of this branch.
                ok = ok && sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) ==
                               SQLITE_OK;
            } else if (const auto* blob = std::get_if<QByteArray>(value)) {
                ok = ok && sqlite3_bind_blob(statement, index, blob->constData(), int(blob->size()),
                                             SQLITE_TRANSIENT) == SQLITE_OK;
            } else {
                ok = ok && sqlite3_bind_null(statement, index) == SQLITE_OK;
            }
        }
        if (!ok) {
            finish(statement);
            return nullptr;
        }
        return statement;
    }

    static void finish(sqlite3_stmt* statement) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

    sqlite3* m_db;
    QHash<QString, sqlite3_stmt*> m_statements;
};

} // namespace

// error must not be null, since every failure path writes to it.
std::unique_ptr<SqlConnection> openSqliteConnection(const QString& path, QString* error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The handle is wrapped even on failure, because sqlite3_open_v2 can return a handle that
    // still has to be closed; the destructor closes it.
    auto connection = std::make_unique<SqliteConnection>(db);
    if (rc != SQLITE_OK) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, db ? connection->error() : QStringLiteral("no memory"));
        return nullptr;
    }
    // SQLITE_OPEN_NOMUTEX leaves calls unserialized, so a connection must not be used from two
    // threads at once. The busy timeout makes a locked database wait up to 5000 ms before a call
    // fails.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    // WAL lets readers go on while one writer commits. FULL syncs the log at every commit, so an
    // upload answered with success survives even a crash of the machine. A 64 MiB page cache per
    // connection keeps the upper levels of the board indexes in memory on a large database.
    if (!connection->run(QStringLiteral("PRAGMA journal_mode = WAL")) ||
        !connection->run(QStringLiteral("PRAGMA synchronous = FULL")) ||
        !connection->run(QStringLiteral("PRAGMA cache_size = -65536"))) {
        *error = QStringLiteral("cannot set up %1: %2").arg(path, connection->error());
        return nullptr;
    }
    return connection;
}

} // namespace tarvik::server
