#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tarvik {

// The local database of run history (and, later, the sensor history): one SQLite file in WAL
// mode. Each component that keeps tables here names itself and brings its own ordered
// migrations; the table "schema_versions" records how far each component's tables have been
// brought, so components add and evolve tables without touching each other's.
class HistoryDatabase final {
public:
    // One step of a component's schema: the version it brings the tables to and the SQL that does
    // it (several statements allowed).
    struct Migration {
        int version = 0;
        const char* sql = nullptr;
    };

    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase&) = delete;
    HistoryDatabase& operator=(const HistoryDatabase&) = delete;

    // $XDG_DATA_HOME/Tarvik/history.sqlite (~/.local/share when the variable is unset).
    static QString defaultPath();

    // Opens (creating the file and its folder) and switches to WAL; nothing with `error` set when
    // the file cannot be opened or is not a database.
    static std::unique_ptr<HistoryDatabase> open(const QString& path, QString* error);

    // Applies, in one transaction each, the migrations of `component` above its recorded
    // version. A database written by a newer Tarvik (a recorded version above the last known)
    // is refused rather than misread.
    bool migrate(const QString& component, const std::vector<Migration>& migrations, QString* error);
    // The component's recorded version, 0 when it has none.
    int schemaVersion(const QString& component) const;

    // Runs SQL without results (several statements allowed).
    bool execute(const char* sql, QString* error);
    sqlite3* handle() const { return m_db; }
    QString path() const { return m_path; }
    QString lastError() const;

private:
    HistoryDatabase(sqlite3* db, QString path);

    sqlite3* m_db = nullptr;
    QString m_path;
};

// A prepared statement of a HistoryDatabase, finalised when it goes.
class SqlStatement final {
public:
    SqlStatement(sqlite3* db, const char* sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;
    bool ok() const { return m_ok; }
    sqlite3_stmt* get() const { return m_statement; }
    void text(int index, const QString& value);
    void real(int index, std::optional<double> value);
    void integer(int index, std::optional<qint64> value);
    void blob(int index, const QByteArray& value);

private:
    sqlite3_stmt* m_statement = nullptr;
    bool m_ok = false;
};

} // namespace tarvik
