#include "history/HistoryDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

namespace tarvik {

namespace {

// How long a call waits on a lock held by another connection before it fails as busy.
constexpr int kBusyTimeoutMilliseconds = 5000;

// Lets any caller pass a null error pointer when it does not want the text.
void setError(QString* error, const QString& text) {
    if (error != nullptr) {
        *error = text;
    }
}

} // namespace

HistoryDatabase::HistoryDatabase(sqlite3* db, QString path)
    : m_db(db)
    , m_path(std::move(path)) {}

// The handle is set here in every case, because only open builds the object, and only after a
// successful open.
HistoryDatabase::~HistoryDatabase() {
    sqlite3_close_v2(m_db);
}

QString HistoryDatabase::defaultPath() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored and the home default used instead.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return base + QStringLiteral("/Tarvik/history.sqlite");
}

std::unique_ptr<HistoryDatabase> HistoryDatabase::open(const QString& path, QString* error) {
    // SQLite creates the file but not its folder.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        setError(error, QStringLiteral("cannot create the folder of %1").arg(path));
        return nullptr;
    }
    sqlite3* db = nullptr;
    const int status = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (status != SQLITE_OK) {
        setError(error, QStringLiteral("cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errstr(status))));
        // SQLite may hand back a handle even when opening fails, so the handle is closed before
        // returning.
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
    std::unique_ptr<HistoryDatabase> database(new HistoryDatabase(db, path));
    // Reading the journal mode also proves the file is a database.
    if (!database->execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;"
                           "CREATE TABLE IF NOT EXISTS schema_versions ("
                           " component TEXT PRIMARY KEY, version INTEGER NOT NULL);",
                           error)) {
        // The object goes out of scope here, and its destructor closes the connection.
        return nullptr;
    }
    return database;
}

QString HistoryDatabase::lastError() const {
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

bool HistoryDatabase::execute(const char* sql, QString* error) {
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // sqlite3_exec allocates the message, which is freed once copied; a missing message reads
        // "error".
        setError(error, QStringLiteral("%1: %2").arg(m_path, QString::fromUtf8(message ? message : "error")));
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Also 0 when the statement cannot be prepared.
int HistoryDatabase::schemaVersion(const QString& component) const {
    sqlite3_stmt* statement = nullptr;
    int version = 0;
    if (sqlite3_prepare_v2(m_db, "SELECT version FROM schema_versions WHERE component = ?1", -1, &statement, nullptr) ==
        SQLITE_OK) {
        const QByteArray name = component.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the local array may go before the step.
        sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            version = sqlite3_column_int(statement, 0);
        }
    }
    sqlite3_finalize(statement);
    return version;
}

bool HistoryDatabase::migrate(const QString& component, const std::vector<Migration>& migrations, QString* error) {
    // The last step's version is taken as the newest known, so steps must come in ascending order.
    // Example: with version 1 recorded and steps 1, 2, 3, step 1 only commits while 2 and 3 run.
    // With version 5 recorded, migrate refuses.
    const int known = migrations.empty() ? 0 : migrations.back().version;
    for (const Migration& migration : migrations) {
        // BEGIN IMMEDIATE takes the write lock at once, so two processes cannot both apply the
        // same step.
        if (!execute("BEGIN IMMEDIATE", error)) {
            return false;
        }
        // Read inside the transaction: another process may have migrated meanwhile.
        const int current = schemaVersion(component);
        if (current > known) {
            execute("ROLLBACK", nullptr);
            setError(error, QStringLiteral("%1 holds %2 tables of version %3, newer than this Tarvik knows (%4)")
                                .arg(m_path, component)
                                .arg(current)
                                .arg(known));
            return false;
        }
        if (current >= migration.version) {
            execute("COMMIT", nullptr);
            continue;
        }
        sqlite3_stmt* record = nullptr;
        // A step's SQL and its version row commit together or not at all; steps committed before a
        // failure stay.
        bool ok =
            execute(migration.sql, error) &&
            sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO schema_versions (component, version) VALUES (?1, ?2)", -1,
                               &record, nullptr) == SQLITE_OK;
        if (ok) {
            const QByteArray name = component.toUtf8();
            sqlite3_bind_text(record, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(record, 2, migration.version);
            ok = sqlite3_step(record) == SQLITE_DONE;
            if (!ok) {
                setError(error, lastError());
            }
        }
        sqlite3_finalize(record);
        if (!ok || !execute("COMMIT", error)) {
            execute("ROLLBACK", nullptr);
            return false;
        }
    }
    return true;
}

// ok() is false when the SQL does not prepare; the statement is then null.
SqlStatement::SqlStatement(sqlite3* db, const char* sql) {
    m_ok = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) == SQLITE_OK;
}

SqlStatement::~SqlStatement() {
    sqlite3_finalize(m_statement);
}

void SqlStatement::text(int index, const QString& value) {
    const QByteArray bytes = value.toUtf8();
    sqlite3_bind_text(m_statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void SqlStatement::real(int index, std::optional<double> value) {
    // An empty optional binds SQL NULL; indexes count from 1, as SQLite's do.
    value ? sqlite3_bind_double(m_statement, index, *value) : sqlite3_bind_null(m_statement, index);
}

void SqlStatement::integer(int index, std::optional<qint64> value) {
    value ? sqlite3_bind_int64(m_statement, index, *value) : sqlite3_bind_null(m_statement, index);
}

void SqlStatement::blob(int index, const QByteArray& value) {
    sqlite3_bind_blob(m_statement, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
}

} // namespace tarvik
