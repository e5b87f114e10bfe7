/*
 * Holds the ordered schema migrations for SQLite and PostgreSQL and applies them to a database.
 * Each engine has an array of SQL scripts in which the script at index v takes a database from
 * version v to v + 1, so an engine's schema version is just the length of its array. migrateSchema
 * repeats one pattern: take the write lock, read the recorded version, run the next script, record
 * the new version and commit, until the recorded version reaches that length. Macros build the
 * later steps once for both engines, differing only in type names and index shape, and are
 * undefined once the arrays are built.
 */
#include "server/StoreSchema.h"

#include <QStringList>

namespace tarvik::server {

namespace {

// Boards kept on write, the statistics refreshed beside them, and the standing of each result.
// The same on both engines but for the integer type name.
// A board page reads one range of the score index and nothing else: the index carries the
// processor name too (SQLite as a last key column, PostgreSQL as an included column).
#define TARVIK_BOARD_TABLES(INT, BY_SCORE)                                                                             \
    "CREATE TABLE board_entries (board INTEGER NOT NULL, uuid TEXT NOT NULL, processor TEXT NOT NULL, "                \
    "score " INT " NOT NULL, updated_at " INT " NOT NULL, PRIMARY KEY (board, uuid));\n"                               \
    "CREATE INDEX board_entries_by_score ON board_entries " BY_SCORE ";\n"                                             \
    "CREATE INDEX board_entries_by_change ON board_entries (board, updated_at);\n"                                     \
    "CREATE TABLE models (processor TEXT PRIMARY KEY NOT NULL, devices " INT " NOT NULL);\n"                           \
    "CREATE INDEX models_by_devices ON models (devices DESC, processor);\n"                                            \
    "CREATE TABLE model_stats (processor TEXT NOT NULL, board INTEGER NOT NULL, results " INT " NOT NULL, "            \
    "p10 " INT " NOT NULL, median " INT " NOT NULL, p90 " INT " NOT NULL, PRIMARY KEY (processor, board));\n"          \
    "CREATE TABLE board_summary (board INTEGER PRIMARY KEY NOT NULL, entries " INT " NOT NULL, cuts TEXT NOT NULL);\n" \
    "CREATE TABLE store_summary (id INTEGER PRIMARY KEY NOT NULL CHECK (id = 1), devices " INT " NOT NULL, "           \
    "models " INT " NOT NULL, refreshed_at " INT " NOT NULL);\n"

// Each device's best result of one board from the results stored before boards were kept.
#define TARVIK_BACKFILL(board, table, expression)                                                                      \
    "INSERT INTO board_entries (board, uuid, processor, score, updated_at) "                                           \
    "SELECT " board ", uuid, processor, score, received_at FROM ("                                                     \
    "SELECT s.uuid, COALESCE(NULLIF(d.cpu, ''), s.cpuname) AS processor, " expression " AS score, s.received_at, "     \
    "ROW_NUMBER() OVER (PARTITION BY s.uuid ORDER BY " expression " DESC, s.id) AS n "                                 \
    "FROM " table " AS s LEFT JOIN devices AS d ON d.uuid = s.uuid WHERE s.ranked = 1 AND " expression " > 0) "        \
    "AS best WHERE n = 1;\n"

// Device keys and the server's judgement of each result: whether it ranks, why it is held back,
// and the client's grade. Results stored before keys existed were signed with the shared literals
// only, so they stay out of the boards. The same on both engines but for the key's type.
#define TARVIK_TRUST(BYTES)                                                                                            \
    "CREATE TABLE device_keys (uuid TEXT PRIMARY KEY NOT NULL, public_key " BYTES " NOT NULL, "                        \
    "bound_at BIGINT NOT NULL);\n" TARVIK_STANDING("cpu_scores") TARVIK_STANDING("memory_scores") TARVIK_STANDING(     \
        "alltest_scores") "CREATE INDEX cpu_scores_by_model ON cpu_scores (cpuname, ranked);\n"                        \
                          "CREATE INDEX memory_scores_by_model ON memory_scores (cpuname, ranked);\n"                  \
                          "CREATE INDEX alltest_scores_by_model ON alltest_scores (cpuname, ranked);\n"                \
                          "CREATE INDEX cpu_scores_quarantined ON cpu_scores (id) WHERE quarantine_reason <> '';\n"    \
                          "CREATE INDEX memory_scores_quarantined ON memory_scores (id) WHERE quarantine_reason <> "   \
                          "'';\n"                                                                                      \
                          "CREATE INDEX alltest_scores_quarantined ON alltest_scores (id) WHERE quarantine_reason <> " \
                          "'';\n"

// Adds the ranked, quarantine_reason and grade columns to one score table. The defaults of 0 and
// '' make every row already stored unranked and absent from the partial quarantine indexes. It is
// defined after TARVIK_TRUST, which uses it; that works because TARVIK_TRUST is only expanded in
// the arrays below, where both macros exist.
#define TARVIK_STANDING(table)                                                                                         \
    "ALTER TABLE " table " ADD COLUMN ranked INTEGER NOT NULL DEFAULT 0;\n"                                            \
    "ALTER TABLE " table " ADD COLUMN quarantine_reason TEXT NOT NULL DEFAULT '';\n"                                   \
    "ALTER TABLE " table " ADD COLUMN grade TEXT NOT NULL DEFAULT '';\n"

// Each entry brings the schema from the previous version to the next; never edit a released one,
// append a new one.
const char* const kSqliteMigrations[] = {
    R"sql(
    CREATE TABLE devices (
        uuid TEXT PRIMARY KEY NOT NULL,
        cpu TEXT NOT NULL, mbid TEXT NOT NULL, video TEXT NOT NULL, memory TEXT NOT NULL,
        display TEXT NOT NULL, hdisk TEXT NOT NULL,
        ver TEXT NOT NULL, userid TEXT NOT NULL, username TEXT NOT NULL,
        reported_at INTEGER NOT NULL);
    CREATE TABLE nonces (nonce TEXT PRIMARY KEY NOT NULL, time INTEGER NOT NULL);
    CREATE INDEX nonces_by_time ON nonces (time);
    CREATE TABLE cpu_scores (
        id INTEGER PRIMARY KEY, uuid TEXT NOT NULL, cpuname TEXT NOT NULL,
        singlecore INTEGER NOT NULL, totalscore INTEGER NOT NULL,
        ver TEXT NOT NULL, userid TEXT NOT NULL, username TEXT NOT NULL,
        time INTEGER NOT NULL, received_at INTEGER NOT NULL);
    CREATE INDEX cpu_scores_by_device ON cpu_scores (uuid);
    CREATE TABLE memory_scores (
        id INTEGER PRIMARY KEY, uuid TEXT NOT NULL, cpuname TEXT NOT NULL,
        totalscore INTEGER NOT NULL, size INTEGER NOT NULL, channel INTEGER NOT NULL,
        ver TEXT NOT NULL, userid TEXT NOT NULL, username TEXT NOT NULL,
        time INTEGER NOT NULL, received_at INTEGER NOT NULL);
    CREATE INDEX memory_scores_by_device ON memory_scores (uuid);
    CREATE TABLE alltest_scores (
        id INTEGER PRIMARY KEY, uuid TEXT NOT NULL, cpuname TEXT NOT NULL,
        cpuscore INTEGER NOT NULL, videoscore INTEGER NOT NULL,
        memoryscore INTEGER NOT NULL, diskscore INTEGER NOT NULL,
        ver TEXT NOT NULL, userid TEXT NOT NULL, username TEXT NOT NULL,
        time INTEGER NOT NULL, received_at INTEGER NOT NULL);
    CREATE INDEX alltest_scores_by_device ON alltest_scores (uuid);
    )sql",
    // clang-format off
    TARVIK_TRUST("BLOB"),
    TARVIK_BOARD_TABLES("INTEGER", "(board, score DESC, uuid, processor)")
    TARVIK_BACKFILL("0", "alltest_scores", "(s.cpuscore + s.videoscore + s.memoryscore + s.diskscore)")
    TARVIK_BACKFILL("1", "cpu_scores", "s.totalscore")
    TARVIK_BACKFILL("2", "cpu_scores", "s.singlecore")
    TARVIK_BACKFILL("3", "memory_scores", "s.totalscore")
    TARVIK_BACKFILL("4", "alltest_scores", "s.diskscore"),
    // clang-format on
};

// The trailing columns shared by the three PostgreSQL score tables, using BIGINT where SQLite uses
// INTEGER.
#define TARVIK_PG_SCORE_COLUMNS                                                                                        \
    "ver TEXT NOT NULL, userid TEXT NOT NULL, username TEXT NOT NULL, time BIGINT NOT NULL, "                          \
    "received_at BIGINT NOT NULL"

// Mirrors the SQLite list step for step, using identity ids, BIGINT and BYTEA, and putting
// processor in an INCLUDE column of the score index. The two engines report the same version only
// while both arrays have the same number of entries. Each backfill keeps, for every device, its
// highest positive ranked score, with ties going to the lowest id. For example, ranked totals of
// 900 at id 4 and 900 at id 7 give one board row carrying the processor and received_at of id 4.
const char* const kPostgresMigrations[] = {
    // clang-format off
    "CREATE TABLE devices (uuid TEXT PRIMARY KEY NOT NULL, cpu TEXT NOT NULL, mbid TEXT NOT NULL, "
    "video TEXT NOT NULL, memory TEXT NOT NULL, display TEXT NOT NULL, hdisk TEXT NOT NULL, ver TEXT NOT NULL, "
    "userid TEXT NOT NULL, username TEXT NOT NULL, reported_at BIGINT NOT NULL);\n"
    "CREATE TABLE nonces (nonce TEXT PRIMARY KEY NOT NULL, time BIGINT NOT NULL);\n"
    "CREATE INDEX nonces_by_time ON nonces (time);\n"
    "CREATE TABLE cpu_scores (id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, uuid TEXT NOT NULL, "
    "cpuname TEXT NOT NULL, singlecore BIGINT NOT NULL, totalscore BIGINT NOT NULL, " TARVIK_PG_SCORE_COLUMNS ");\n"
    "CREATE INDEX cpu_scores_by_device ON cpu_scores (uuid);\n"
    "CREATE TABLE memory_scores (id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, uuid TEXT NOT NULL, "
    "cpuname TEXT NOT NULL, totalscore BIGINT NOT NULL, size BIGINT NOT NULL, channel BIGINT NOT NULL, "
    TARVIK_PG_SCORE_COLUMNS ");\n"
    "CREATE INDEX memory_scores_by_device ON memory_scores (uuid);\n"
    "CREATE TABLE alltest_scores (id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, uuid TEXT NOT NULL, "
    "cpuname TEXT NOT NULL, cpuscore BIGINT NOT NULL, videoscore BIGINT NOT NULL, memoryscore BIGINT NOT NULL, "
    "diskscore BIGINT NOT NULL, " TARVIK_PG_SCORE_COLUMNS ");\n"
    "CREATE INDEX alltest_scores_by_device ON alltest_scores (uuid);\n",
    TARVIK_TRUST("BYTEA"),
    TARVIK_BOARD_TABLES("BIGINT", "(board, score DESC, uuid) INCLUDE (processor)")
    TARVIK_BACKFILL("0", "alltest_scores", "(s.cpuscore + s.videoscore + s.memoryscore + s.diskscore)")
    TARVIK_BACKFILL("1", "cpu_scores", "s.totalscore")
    TARVIK_BACKFILL("2", "cpu_scores", "s.singlecore")
    TARVIK_BACKFILL("3", "memory_scores", "s.totalscore")
    TARVIK_BACKFILL("4", "alltest_scores", "s.diskscore"),
    // clang-format on
};

#undef TARVIK_BOARD_TABLES
#undef TARVIK_BACKFILL
#undef TARVIK_STANDING
#undef TARVIK_TRUST
#undef TARVIK_PG_SCORE_COLUMNS

// Pairs a migration array with its length, since a returned array decays to a bare pointer.
struct Migrations {
    // steps[v] is the script that moves a database from version v to v + 1.
    const char* const* steps;
    // The number of steps, which is also the version a fully migrated database records.
    int count;
};

// Every engine other than PostgreSQL gets the SQLite list.
Migrations migrations(SqlConnection::Engine engine) {
    if (engine == SqlConnection::Engine::Postgres) {
        return {kPostgresMigrations, int(std::size(kPostgresMigrations))};
    }
    return {kSqliteMigrations, int(std::size(kSqliteMigrations))};
}

} // namespace

// A database that has applied every step records this count. Both arrays currently hold three
// entries, because the board tables and five backfills are adjacent literals joined into a single
// step.
int schemaVersion(SqlConnection::Engine engine) {
    return migrations(engine).count;
}

// Built once, on the first call, as a function-local static, and returned by reference.
// schema_version is not in the list.
const QStringList& copiedTables() {
    static const QStringList tables{
        "devices", "device_keys",   "nonces",      "cpu_scores",    "memory_scores", "alltest_scores",
        "models",  "board_entries", "model_stats", "board_summary", "store_summary",
    };
    return tables;
}

// Each pass of the loop is its own transaction and applies at most one step. A failure therefore
// leaves the database at the last committed version, and a later run resumes from there. A server
// that waited for the lock sees the version its peer committed and either runs the following step
// or stops.
bool migrateSchema(SqlConnection& db, const QString& name, QString* error) {
    const Migrations all = migrations(db.engine());
    const bool postgres = db.engine() == SqlConnection::Engine::Postgres;
    for (;;) {
        // Nothing is open yet when the lock cannot be taken, so the function returns without a
        // rollback.
        if (!db.beginWrite()) {
            *error = QStringLiteral("cannot lock %1: %2").arg(name, db.error());
            return false;
        }
        // PostgreSQL has no database-wide write lock: an advisory lock held to the end of the
        // transaction serialises servers starting together.
        bool ok = !postgres || db.run(QStringLiteral("SELECT pg_advisory_xact_lock(7318001)"));
        // Created inside the locked transaction, so a fresh database gets the table exactly once
        // even when servers start together.
        ok = ok && db.run(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"));
        // 0 is the index of the first step, the one that creates the base tables.
        int version = 0;
        ok = ok && db.query(QStringLiteral("SELECT MAX(version) FROM schema_version"), {},
                            [&](const SqlRow& row) { version = int(row.integer(0)); });
        // A failure in the advisory lock, the table creation or the read is rolled back, releasing
        // the lock before returning.
        if (!ok) {
            *error = QStringLiteral("cannot read the schema of %1: %2").arg(name, db.error());
            db.rollback();
            return false;
        }
        // Nothing is left to apply, so the commit only ends the transaction and frees the lock for
        // other servers.
        if (version >= all.count) {
            db.commit();
            // For example, a file recorded at version 4, opened by a server whose count is 3, is
            // left unchanged and reported as newer than this server's 3.
            if (version > all.count) {
                *error = QStringLiteral("%1 has schema version %2, newer than this server's %3")
                             .arg(name)
                             .arg(version)
                             .arg(all.count);
                return false;
            }
            return true;
        }
        // The step, the removal of the old row and the insert of version + 1 run in one
        // transaction, so a step is never committed without its new version. The insert must
        // affect exactly one row. For example, at version 1 this runs the device-key and standing
        // step and records 2.
        ok = db.run(QString::fromUtf8(all.steps[version])) && db.run(QStringLiteral("DELETE FROM schema_version")) &&
             db.execute(QStringLiteral("INSERT INTO schema_version (version) VALUES (?1)"), {qint64(version + 1)}) == 1;
        // A failed commit is reported like a failed statement.
        if (!ok || !db.commit()) {
            *error =
                QStringLiteral("cannot bring %1 to schema version %2: %3").arg(name).arg(version + 1).arg(db.error());
            // Undoes the partial step and releases the lock, so the database stays at the version
            // it had when this pass began.
            db.rollback();
            // There is no retry, and the error names the version that could not be reached.
            return false;
        }
    }
}

} // namespace tarvik::server
