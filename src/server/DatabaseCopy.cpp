/*
 * Copies every table listed by copiedTables from a SQLite score database into an empty SQLite or
 * Postgres database. Both sides are first opened and migrated, then held in one transaction each.
 * The copy refuses to write if any target table already has rows. Rows then stream table by table
 * through one INSERT built from the first row's columns. On Postgres the id sequences are then
 * moved past the copied ids, and the target commits. Once the transactions are open, any failure
 * rolls back both sides and leaves its reason in `error`.
 */
#include "server/ScoreDatabase.h"
#include "server/SqlEngines.h"
#include "server/StoreSchema.h"

#include <QStringList>

namespace tarvik::server {

namespace {

// A progress line is sent after each 100000 rows of a table.
constexpr qint64 kProgressEvery = 100000;

} // namespace

bool copyScoreDatabase(const QString& source, const QString& target, QString* error,
                       const std::function<void(const QString&)>& progress) {
    QString ignored;
    // With a null `error`, messages go to a local string, so later code can always write through
    // the pointer.
    error = error ? error : &ignored;
    auto say = [&](const QString& line) {
        if (progress) {
            progress(line);
        }
    };
    auto from = openSqliteConnection(source, error);
    // The source is migrated too, so its columns match the schema the target was given.
    if (!from || !migrateSchema(*from, source, error)) {
        return false;
    }
    auto to = isPostgresLocation(target) ? openPostgresConnection(target, error) : openSqliteConnection(target, error);
    if (!to || !migrateSchema(*to, QStringLiteral("the target database"), error)) {
        return false;
    }
    // One transaction on each side: the copy sees one snapshot and lands whole or not at all.
    if (!from->beginRead() || !to->beginWrite()) {
        *error = QStringLiteral("cannot start the copy: %1 / %2").arg(from->error(), to->error());
        return false;
    }
    auto fail = [&](const QString& why) {
        *error = why;
        to->rollback();
        from->rollback();
        return false;
    };
    // All tables are checked before any row is written, so a non-empty target is refused with
    // nothing inserted.
    for (const QString& table : copiedTables()) {
        qint64 present = 0;
        if (!to->query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table), {},
                       [&](const SqlRow& row) { present = row.integer(0); })) {
            return fail(QStringLiteral("cannot read the target: %1").arg(to->error()));
        }
        if (present > 0) {
            return fail(QStringLiteral("the target database is not empty (%1 holds %2 rows); nothing was copied")
                            .arg(table)
                            .arg(present));
        }
    }
    for (const QString& table : copiedTables()) {
        qint64 copied = 0;
        QString insert;
        std::vector<SqlValue> values;
        bool ok = true;
        // The query callback cannot stop the read, so after a failed insert it only skips the
        // remaining rows. The failure is reported once the query returns.
        const bool read = from->query(QStringLiteral("SELECT * FROM %1").arg(table), {}, [&](const SqlRow& row) {
            if (!ok) {
                return;
            }
            // The INSERT is built once per table from the first row. Its ?1..?n numbering follows
            // the same column order that fills `values`. A table with no rows builds no statement.
            if (insert.isEmpty()) {
                // Table and column names come from this server's own schema, never from outside.
                QStringList columns;
                QStringList parameters;
                for (int i = 0; i < row.columns(); ++i) {
                    columns.append(row.name(i));
                    parameters.append(QStringLiteral("?%1").arg(i + 1));
                }
                insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(table, columns.join(QStringLiteral(", ")), parameters.join(QStringLiteral(", ")));
            }
            values.clear();
            for (int i = 0; i < row.columns(); ++i) {
                values.push_back(row.value(i));
            }
            // Each insert must report exactly one affected row; anything else stops the table.
            ok = to->execute(insert, values) == 1;
            if (ok && ++copied % kProgressEvery == 0) {
                say(QStringLiteral("%1: %2 rows").arg(table).arg(copied));
            }
        });
        if (!read) {
            return fail(QStringLiteral("cannot read %1 from %2: %3").arg(table, source, from->error()));
        }
        if (!ok) {
            return fail(QStringLiteral("cannot write %1: %2").arg(table, to->error()));
        }
        say(QStringLiteral("%1: %2 rows copied").arg(table).arg(copied));
    }
    if (to->engine() == SqlConnection::Engine::Postgres) {
        // Rows came with their ids: later uploads must be numbered after them.
        for (const char* table : {"cpu_scores", "memory_scores", "alltest_scores"}) {
            // Calling setval with false makes the next id MAX(id) + 1, or 1 for an empty table.
            const QString sql = QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), "
                                               "COALESCE((SELECT MAX(id) FROM %1), 0) + 1, false)")
                                    .arg(QLatin1String(table));
            if (!to->run(sql)) {
                return fail(QStringLiteral("cannot number %1: %2").arg(QLatin1String(table), to->error()));
            }
        }
    }
    // The target commits first. The source commit only ends its read transaction, so its result is
    // ignored.
    if (!to->commit()) {
        return fail(QStringLiteral("cannot commit the copy: %1").arg(to->error()));
    }
    from->commit();
    return true;
}

} // namespace tarvik::server
