/*
 * Keeps device reports, benchmark results, device keys and request nonces in one SQLite file, and
 * reads back boards, per-model samples, quarantined results and table counts. open creates a
 * writer connection, brings the schema up to kSchemaVersion through the migration list, and then
 * opens a separate reader. Writes go through the writer and most reads through the reader. Each
 * connection is guarded by its own mutex, because the handles are opened without SQLite's internal
 * locking. Every upload is stored in one immediate transaction together with its request nonce, so
 * a nonce that is already stored rolls the upload back and is reported as replayed. Statements are
 * prepared once per connection and used through Use, which binds in order and resets the statement
 * when it goes out of scope.
 */
#include "server/SqliteStore.h"

#include <QByteArray>
#include <QtGlobal>

#include <sqlite3.h>

#include <mutex>
#include <unordered_map>

namespace tarvik::server {

namespace {

// Each entry brings the schema from the previous version to the next; never edit a released one,
// append a new one.
const char* const kMigrations[] = {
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
    // Device keys and the server's judgement of each result. Results stored before keys existed
    // were signed with the shared literals only, so they stay out of the boards.
    R"sql(
    CREATE TABLE device_keys (uuid TEXT PRIMARY KEY NOT NULL, public_key BLOB NOT NULL, bound_at INTEGER NOT NULL);
    ALTER TABLE cpu_scores ADD COLUMN ranked INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE cpu_scores ADD COLUMN quarantine_reason TEXT NOT NULL DEFAULT '';
    ALTER TABLE cpu_scores ADD COLUMN grade TEXT NOT NULL DEFAULT '';
    ALTER TABLE memory_scores ADD COLUMN ranked INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE memory_scores ADD COLUMN quarantine_reason TEXT NOT NULL DEFAULT '';
    ALTER TABLE memory_scores ADD COLUMN grade TEXT NOT NULL DEFAULT '';
    ALTER TABLE alltest_scores ADD COLUMN ranked INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE alltest_scores ADD COLUMN quarantine_reason TEXT NOT NULL DEFAULT '';
    ALTER TABLE alltest_scores ADD COLUMN grade TEXT NOT NULL DEFAULT '';
    CREATE INDEX cpu_scores_by_model ON cpu_scores (cpuname, ranked);
    CREATE INDEX memory_scores_by_model ON memory_scores (cpuname, ranked);
    CREATE INDEX alltest_scores_by_model ON alltest_scores (cpuname, ranked);
    CREATE INDEX cpu_scores_quarantined ON cpu_scores (id) WHERE quarantine_reason <> '';
    CREATE INDEX memory_scores_quarantined ON memory_scores (id) WHERE quarantine_reason <> '';
    CREATE INDEX alltest_scores_quarantined ON alltest_scores (id) WHERE quarantine_reason <> '';
    )sql",
};
// Counts the entries of kMigrations, which is 2 here. migrate treats a file at this version as
// current and refuses a file above it.
constexpr int kSchemaVersion = sizeof(kMigrations) / sizeof(kMigrations[0]);

// The best result per device of one board, named by the device's report where there is one.
#define TARVIK_BOARD_SQL(table, expression)                                                                            \
    "SELECT COALESCE(NULLIF(d.cpu, ''), b.cpuname), b.best FROM "                                                      \
    "(SELECT uuid, cpuname, MAX(" expression ") AS best FROM " table " WHERE ranked = 1 GROUP BY uuid) AS b "          \
    "LEFT JOIN devices AS d ON d.uuid = b.uuid ORDER BY b.best DESC, b.uuid LIMIT ?1"

// Each board groups one table's ranked rows by device and keeps the highest figure; SQLite takes
// the bare cpuname from the row holding that maximum. A device with no report, or with an empty
// cpu in its report, falls back to that cpuname. Ties are ordered by uuid, so equal figures keep a
// stable order, and ?1 caps the rows. The overall board sums the four part scores, while the disk
// board reads only the disk part of the same rows.
const char kBoardAllTest[] = TARVIK_BOARD_SQL("alltest_scores", "cpuscore + videoscore + memoryscore + diskscore");
const char kBoardCpuMulti[] = TARVIK_BOARD_SQL("cpu_scores", "totalscore");
const char kBoardCpuSingle[] = TARVIK_BOARD_SQL("cpu_scores", "singlecore");
const char kBoardMemory[] = TARVIK_BOARD_SQL("memory_scores", "totalscore");
const char kBoardDisk[] = TARVIK_BOARD_SQL("alltest_scores", "diskscore");
#undef TARVIK_BOARD_SQL

// A model's ranked results on one board, each device's best among the model's latest 5,000
// results: the cost of a look stays bounded however many results a popular model gathers.
#define TARVIK_MODEL_SQL(table, expression)                                                                            \
    "SELECT MAX(figure) FROM (SELECT uuid, " expression " AS figure FROM " table                                       \
    " WHERE cpuname = ?1 AND ranked = 1 ORDER BY id DESC LIMIT 5000) GROUP BY uuid LIMIT ?2"

// ?1 is the model's cpuname and ?2 caps how many devices come back; the figures are not ordered by
// value. A device whose results all lie before the model's latest 5,000 does not appear.
const char kModelAllTest[] = TARVIK_MODEL_SQL("alltest_scores", "cpuscore + videoscore + memoryscore + diskscore");
const char kModelCpuMulti[] = TARVIK_MODEL_SQL("cpu_scores", "totalscore");
const char kModelCpuSingle[] = TARVIK_MODEL_SQL("cpu_scores", "singlecore");
const char kModelMemory[] = TARVIK_MODEL_SQL("memory_scores", "totalscore");
const char kModelDisk[] = TARVIK_MODEL_SQL("alltest_scores", "diskscore");
#undef TARVIK_MODEL_SQL

// Tags each row with its table name because ids repeat across the three tables. All-test rows show
// the four-part sum in place of totalscore. Rows are ordered by receipt time, newest first, then
// by id, and capped at ?1.
const char kQuarantined[] =
    "SELECT * FROM ("
    "SELECT id, 'cpu', uuid, cpuname, totalscore, quarantine_reason, grade, received_at FROM cpu_scores "
    "WHERE quarantine_reason <> '' UNION ALL "
    "SELECT id, 'memory', uuid, cpuname, totalscore, quarantine_reason, grade, received_at FROM memory_scores "
    "WHERE quarantine_reason <> '' UNION ALL "
    "SELECT id, 'alltest', uuid, cpuname, cpuscore + videoscore + memoryscore + diskscore, quarantine_reason, grade, "
    "received_at FROM alltest_scores WHERE quarantine_reason <> '') "
    "ORDER BY 8 DESC, 1 DESC LIMIT ?1";
const char kSelectKey[] = "SELECT public_key FROM device_keys WHERE uuid = ?1";
// A uuid that already holds a key keeps it, so the first key bound for a device wins.
const char kBindKey[] = "INSERT INTO device_keys (uuid, public_key, bound_at) VALUES (?1, ?2, ?3) "
                        "ON CONFLICT (uuid) DO NOTHING";

// The primary key on nonce makes a second insert of the same nonce fail with a constraint error,
// which storeWithNonce reads as a replay.
const char kInsertNonce[] = "INSERT INTO nonces (nonce, time) VALUES (?1, ?2)";
// A later report from the same device overwrites all its fields and reported_at, so each device
// keeps one row.
const char kUpsertDevice[] =
    "INSERT INTO devices (uuid, cpu, mbid, video, memory, display, hdisk, ver, userid, username, reported_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) ON CONFLICT (uuid) DO UPDATE SET "
    "cpu = excluded.cpu, mbid = excluded.mbid, video = excluded.video, memory = excluded.memory, "
    "display = excluded.display, hdisk = excluded.hdisk, ver = excluded.ver, userid = excluded.userid, "
    "username = excluded.username, reported_at = excluded.reported_at";
// The first nine parameters are the shared columns, in the order bindEnvelope fills them; the
// table's own scores start at ?10.
const char kInsertCpu[] =
    "INSERT INTO cpu_scores (uuid, ver, userid, username, time, received_at, ranked, quarantine_reason, grade, "
    "cpuname, singlecore, totalscore) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";
const char kInsertMemory[] =
    "INSERT INTO memory_scores (uuid, ver, userid, username, time, received_at, ranked, quarantine_reason, grade, "
    "cpuname, totalscore, size, channel) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)";
const char kInsertAllTest[] =
    "INSERT INTO alltest_scores (uuid, ver, userid, username, time, received_at, ranked, quarantine_reason, grade, "
    "cpuname, cpuscore, videoscore, memoryscore, diskscore) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)";
const char kForgetNonces[] = "DELETE FROM nonces WHERE time < ?1";
// UNION removes duplicates, so a device with ranked results in several tables counts once.
const char kCountDevices[] =
    "SELECT COUNT(*) FROM (SELECT uuid FROM cpu_scores WHERE ranked = 1 UNION SELECT uuid FROM "
    "memory_scores WHERE ranked = 1 UNION SELECT uuid FROM alltest_scores WHERE ranked = 1)";
// Returns one row with five counts, read in this order by counts(): devices, the three score
// tables, then stored nonces.
const char kCounts[] = "SELECT (SELECT COUNT(*) FROM devices), (SELECT COUNT(*) FROM cpu_scores), "
                       "(SELECT COUNT(*) FROM memory_scores), (SELECT COUNT(*) FROM alltest_scores), "
                       "(SELECT COUNT(*) FROM nonces)";

// One use of a cached statement: binds in order, steps, and resets the statement when done.
class Use final {
public:
    explicit Use(sqlite3_stmt* statement)
        : m_statement(statement) {}
    // Runs on every exit, including early returns, so the cached statement goes back to its start
    // with no bindings for the next caller. A temporary Use is reset at the end of its full
    // expression.
    ~Use() {
        if (m_statement) {
            sqlite3_reset(m_statement);
            sqlite3_clear_bindings(m_statement);
        }
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    // Each bind takes the next parameter number, starting at 1 as SQLite counts, so the order of
    // calls must match ?1, ?2 and so on in the SQL. SQLITE_TRANSIENT copies the bytes because utf8
    // is destroyed on return.
    Use& text(const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        note(sqlite3_bind_text(m_statement, ++m_index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Use& blob(const QByteArray& value) {
        note(sqlite3_bind_blob(m_statement, ++m_index, value.constData(), int(value.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Use& integer(qint64 value) {
        note(sqlite3_bind_int64(m_statement, ++m_index, value));
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return m_ok && m_statement ? sqlite3_step(m_statement) : SQLITE_ERROR; }
    QString textAt(int column) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column)),
                                 sqlite3_column_bytes(m_statement, column));
    }
    qint64 integerAt(int column) const { return sqlite3_column_int64(m_statement, column); }
    QByteArray blobAt(int column) const {
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
                          sqlite3_column_bytes(m_statement, column));
    }

private:
    // Keeps the first failure: once m_ok is false it stays false, and step then returns
    // SQLITE_ERROR without running the statement.
    void note(int rc) { m_ok = m_ok && rc == SQLITE_OK; }

    sqlite3_stmt* m_statement;
    int m_index = 0;
    bool m_ok = true;
};

} // namespace

// Owns one SQLite handle and its prepared statements. Whoever uses it must hold the public mutex,
// since the handle is opened with SQLITE_OPEN_NOMUTEX.
class SqliteStore::Connection final {
public:
    static std::unique_ptr<Connection> open(const QString& path, QString* error) {
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        // The handle is wrapped even when opening fails, so the destructor closes whatever handle
        // SQLite returned. error() covers a null handle.
        std::unique_ptr<Connection> connection(new Connection(db));
        if (rc != SQLITE_OK) {
            *error = QStringLiteral("cannot open %1: %2").arg(path, connection->error());
            return nullptr;
        }
        // Extended result codes are what let storeWithNonce see SQLITE_CONSTRAINT_PRIMARYKEY. A
        // locked file is waited on for up to 5000 ms before a call fails.
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 5000);
        // WAL lets readers go on while one writer commits. FULL syncs the log at every commit, so an
        // upload answered with success survives even a crash of the machine; it still carries about
        // a thousand uploads a second here, far beyond what benchmark runs send.
        if (!connection->exec("PRAGMA journal_mode = WAL") || !connection->exec("PRAGMA synchronous = FULL")) {
            *error = QStringLiteral("cannot set up %1: %2").arg(path, connection->error());
            return nullptr;
        }
        return connection;
    }

    ~Connection() {
        for (auto& [sql, statement] : m_statements) {
            sqlite3_finalize(statement);
        }
        sqlite3_close_v2(m_db);
    }

    // A statement prepared once per connection; nullptr when it does not compile.
    sqlite3_stmt* statement(const char* sql) {
        // The cache is keyed by the pointer, not the text. Callers pass the same constant each
        // time, and two pointers to equal text get separate statements.
        auto it = m_statements.find(sql);
        if (it != m_statements.end()) {
            return it->second;
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            qWarning("tarvik-server: storage: %s", sqlite3_errmsg(m_db));
            return nullptr;
        }
        m_statements.emplace(sql, statement);
        return statement;
    }

    // Runs fixed SQL without values (set-up, schema, transaction control).
    bool exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    QString error() const { return QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory"); }
    void warn() const { qWarning("tarvik-server: storage: %s", m_db ? sqlite3_errmsg(m_db) : "out of memory"); }

    std::mutex mutex;

private:
    explicit Connection(sqlite3* db)
        : m_db(db) {}

    sqlite3* m_db;
    std::unordered_map<const char*, sqlite3_stmt*> m_statements;
};

namespace {

using Connection = SqliteStore::Connection;

// Applies one migration per turn of the loop, each in its own immediate transaction. For a new
// file, MAX over no rows gives NULL, which reads as 0, so kMigrations[0] runs and 1 is recorded.
// The next turn runs kMigrations[1] and records 2, and the third turn finds 2, equal to
// kSchemaVersion, and returns true.
bool migrate(Connection& db, const QString& path, QString* error) {
    if (!db.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")) {
        *error = QStringLiteral("cannot read the schema of %1: %2").arg(path, db.error());
        return false;
    }
    // Read the version inside the write transaction, so two servers starting on one file cannot
    // both apply a step.
    for (;;) {
        if (!db.exec("BEGIN IMMEDIATE")) {
            *error = QStringLiteral("cannot lock %1: %2").arg(path, db.error());
            return false;
        }
        int version = 0;
        {
            Use read(db.statement("SELECT MAX(version) FROM schema_version"));
            if (read.step() == SQLITE_ROW) {
                version = int(read.integerAt(0));
            }
        }
        if (version >= kSchemaVersion) {
            db.exec("COMMIT");
            if (version > kSchemaVersion) {
                *error = QStringLiteral("%1 has schema version %2, newer than this server's %3")
                             .arg(path)
                             .arg(version)
                             .arg(kSchemaVersion);
                return false;
            }
            return true;
        }
        // The migration SQL and the new version row commit together, so a failed step leaves both
        // the schema and its version as they were. schema_version holds a single row, because the
        // old one is deleted before the new one is inserted.
        bool ok = db.exec(kMigrations[version]) && db.exec("DELETE FROM schema_version");
        if (ok) {
            Use write(db.statement("INSERT INTO schema_version (version) VALUES (?1)"));
            ok = write.integer(version + 1).step() == SQLITE_DONE;
        }
        if (!ok || !db.exec("COMMIT")) {
            *error =
                QStringLiteral("cannot bring %1 to schema version %2: %3").arg(path).arg(version + 1).arg(db.error());
            db.exec("ROLLBACK");
            return false;
        }
    }
}

// Stores the request's nonce and its record in one transaction.
template <typename Insert> StoreResult storeWithNonce(Connection& db, const Envelope& envelope, Insert insert) {
    // The writer's mutex is held for the whole transaction. The immediate BEGIN also holds the
    // file's write lock, so other processes on the file wait under the busy timeout.
    std::lock_guard lock(db.mutex);
    if (!db.exec("BEGIN IMMEDIATE")) {
        db.warn();
        return StoreResult::Failed;
    }
    // This temporary Use is reset at the end of the statement, before insert runs.
    int rc = Use(db.statement(kInsertNonce)).text(envelope.nonce).integer(envelope.time).step();
    // A duplicate nonce rolls back, so nothing of the request is stored.
    if (rc == SQLITE_CONSTRAINT_PRIMARYKEY || rc == SQLITE_CONSTRAINT_UNIQUE) {
        db.exec("ROLLBACK");
        return StoreResult::Replayed;
    }
    if (rc == SQLITE_DONE) {
        // insert returns its own step result, and only SQLITE_DONE leads to COMMIT, so the record
        // and its nonce are stored together or not at all.
        rc = insert(db);
    }
    if (rc != SQLITE_DONE || !db.exec("COMMIT")) {
        db.warn();
        db.exec("ROLLBACK");
        return StoreResult::Failed;
    }
    return StoreResult::Stored;
}

// Binds the columns every score table starts with.
Use& bindEnvelope(Use& use, const Envelope& envelope, const ResultStanding& standing, qint64 receivedAt) {
    // Fills ?1 to ?9 of kInsertCpu, kInsertMemory and kInsertAllTest. ranked is stored as 1 or 0,
    // the value the board and model queries filter on.
    return use.text(envelope.uuid)
        .text(envelope.ver)
        .text(envelope.userid)
        .text(envelope.username)
        .integer(envelope.time)
        .integer(receivedAt)
        .integer(standing.ranked ? 1 : 0)
        .text(standing.quarantineReason)
        .text(envelope.grade);
}

// ok is true both when a key is found and when the uuid has none (SQLITE_DONE with an empty key);
// only a failing step gives false.
KeyLookup readKey(Connection& db, const QString& uuid) {
    Use use(db.statement(kSelectKey));
    use.text(uuid);
    const int rc = use.step();
    if (rc == SQLITE_ROW) {
        return KeyLookup{true, use.blobAt(0)};
    }
    return KeyLookup{rc == SQLITE_DONE, {}};
}

// Appends to board rather than replacing it, one entry per row: the display name and the best
// figure.
bool readBoard(Connection& db, const char* sql, int limit, QList<RankEntry>& board) {
    Use use(db.statement(sql));
    use.integer(limit);
    int rc;
    while ((rc = use.step()) == SQLITE_ROW) {
        board.append(RankEntry{use.textAt(0), use.integerAt(1)});
    }
    return rc == SQLITE_DONE;
}

} // namespace

// A null error is pointed at a local so the helpers can always write to it. The reader opens only
// after migration, so it finds the finished schema.
std::unique_ptr<SqliteStore> SqliteStore::open(const QString& path, QString* error) {
    QString ignored;
    error = error ? error : &ignored;
    auto writer = Connection::open(path, error);
    if (!writer || !migrate(*writer, path, error)) {
        return nullptr;
    }
    auto reader = Connection::open(path, error);
    if (!reader) {
        return nullptr;
    }
    return std::unique_ptr<SqliteStore>(new SqliteStore(std::move(writer), std::move(reader)));
}

int SqliteStore::schemaVersion() {
    return kSchemaVersion;
}

SqliteStore::SqliteStore(std::unique_ptr<Connection> writer, std::unique_ptr<Connection> reader)
    : m_writer(std::move(writer))
    , m_reader(std::move(reader)) {}

SqliteStore::~SqliteStore() {
    // The reader goes first so that closing the writer, the last connection, checkpoints the WAL
    // into the main file.
    m_reader.reset();
    m_writer.reset();
}

// reported_at is set from receivedAt, the server's time, not from the envelope's own time.
StoreResult SqliteStore::storeDeviceReport(const DeviceReport& report, qint64 receivedAt) {
    const Envelope& e = report.envelope;
    return storeWithNonce(*m_writer, e, [&](Connection& db) {
        return Use(db.statement(kUpsertDevice))
            .text(e.uuid)
            .text(report.cpu)
            .text(report.mbid)
            .text(report.video)
            .text(report.memory)
            .text(report.display)
            .text(report.hdisk)
            .text(e.ver)
            .text(e.userid)
            .text(e.username)
            .integer(receivedAt)
            .step();
    });
}

StoreResult SqliteStore::storeScore(const ScoreUpload& upload, qint64 receivedAt, const ResultStanding& standing) {
    // Every upload kind carries an envelope; visit returns a reference to it whichever kind this
    // is.
    const Envelope& envelope =
        std::visit([](const auto& record) -> const Envelope& { return record.envelope; }, upload);
    return storeWithNonce(*m_writer, envelope, [&](Connection& db) {
        if (const auto* cpu = std::get_if<CpuUpload>(&upload)) {
            Use use(db.statement(kInsertCpu));
            bindEnvelope(use, envelope, standing, receivedAt)
                .text(cpu->cpuname)
                .integer(cpu->singlecore)
                .integer(cpu->totalscore);
            return use.step();
        }
        if (const auto* memory = std::get_if<MemoryUpload>(&upload)) {
            Use use(db.statement(kInsertMemory));
            bindEnvelope(use, envelope, standing, receivedAt)
                .text(memory->cpuname)
                .integer(memory->totalscore)
                .integer(memory->size)
                .integer(memory->channel);
            return use.step();
        }
        // When neither of the first two kinds matches, the upload is read as an AllTestUpload.
        const auto& all = std::get<AllTestUpload>(upload);
        Use use(db.statement(kInsertAllTest));
        bindEnvelope(use, envelope, standing, receivedAt)
            .text(all.cpuname)
            .integer(all.cpuscore)
            .integer(all.videoscore)
            .integer(all.memoryscore)
            .integer(all.diskscore);
        return use.step();
    });
}

KeyLookup SqliteStore::deviceKey(const QString& uuid) {
    std::lock_guard lock(m_reader->mutex);
    const KeyLookup found = readKey(*m_reader, uuid);
    if (!found.ok) {
        m_reader->warn();
    }
    return found;
}

// The insert runs without an explicit transaction and commits on its own. The key is then read
// back on the writer under the same lock, so the caller receives the key actually bound: its own,
// or one stored earlier for the uuid. A failed insert returns a default KeyLookup.
KeyLookup SqliteStore::bindDeviceKey(const QString& uuid, const QByteArray& key, qint64 boundAt) {
    std::lock_guard lock(m_writer->mutex);
    Connection& db = *m_writer;
    if (Use(db.statement(kBindKey)).text(uuid).blob(key).integer(boundAt).step() != SQLITE_DONE) {
        db.warn();
        return {};
    }
    const KeyLookup bound = readKey(db, uuid);
    if (!bound.ok) {
        db.warn();
    }
    return bound;
}

// Maps the board to its model query; the resulting scores come one per device, in no set order.
std::optional<ModelSample> SqliteStore::modelSample(Board board, const QString& cpuname, int limit) {
    const char* sql = nullptr;
    switch (board) {
    case Board::Overall:
        sql = kModelAllTest;
        break;
    case Board::CpuMulti:
        sql = kModelCpuMulti;
        break;
    case Board::CpuSingle:
        sql = kModelCpuSingle;
        break;
    case Board::Memory:
        sql = kModelMemory;
        break;
    case Board::Disk:
        sql = kModelDisk;
        break;
    }
    std::lock_guard lock(m_reader->mutex);
    Use use(m_reader->statement(sql));
    use.text(cpuname).integer(limit);
    ModelSample sample;
    int rc;
    while ((rc = use.step()) == SQLITE_ROW) {
        sample.scores.append(use.integerAt(0));
    }
    if (rc != SQLITE_DONE) {
        m_reader->warn();
        return std::nullopt;
    }
    return sample;
}

// Columns arrive in kQuarantined's order: id, table name, uuid, cpuname, score, reason, grade and
// receipt time.
std::optional<QList<QuarantinedResult>> SqliteStore::quarantined(int limit) {
    std::lock_guard lock(m_reader->mutex);
    Use use(m_reader->statement(kQuarantined));
    use.integer(limit);
    QList<QuarantinedResult> list;
    int rc;
    while ((rc = use.step()) == SQLITE_ROW) {
        list.append(QuarantinedResult{use.integerAt(0), use.textAt(1), use.textAt(2), use.textAt(3), use.integerAt(4),
                                      use.textAt(5), use.textAt(6), use.integerAt(7)});
    }
    if (rc != SQLITE_DONE) {
        m_reader->warn();
        return std::nullopt;
    }
    return list;
}

// A failure is only logged. Removed nonces no longer count as used, so a later request carrying
// one of them is stored rather than reported as replayed.
void SqliteStore::forgetNoncesBefore(qint64 time) {
    std::lock_guard lock(m_writer->mutex);
    if (Use(m_writer->statement(kForgetNonces)).integer(time).step() != SQLITE_DONE) {
        m_writer->warn();
    }
}

std::optional<Ranking> SqliteStore::ranking(int limit) {
    std::lock_guard lock(m_reader->mutex);
    Connection& db = *m_reader;
    // One read transaction: every board comes from the same snapshot.
    if (!db.exec("BEGIN")) {
        db.warn();
        return std::nullopt;
    }
    Ranking ranking;
    bool ok = readBoard(db, kBoardAllTest, limit, ranking.allTest) &&
              readBoard(db, kBoardCpuMulti, limit, ranking.cpuMulti) &&
              readBoard(db, kBoardCpuSingle, limit, ranking.cpuSingle) &&
              readBoard(db, kBoardMemory, limit, ranking.memory) && readBoard(db, kBoardDisk, limit, ranking.disk);
    // The device count is read inside the same snapshot as the boards.
    if (ok) {
        Use use(db.statement(kCountDevices));
        ok = use.step() == SQLITE_ROW;
        ranking.devices = ok ? use.integerAt(0) : 0;
    }
    if (!ok) {
        db.warn();
    }
    // COMMIT runs on failure too, ending the read transaction so the reader does not hold on to an
    // old snapshot.
    db.exec("COMMIT");
    return ok ? std::optional<Ranking>(ranking) : std::nullopt;
}

// A single step is enough, because kCounts yields exactly one row holding all five counts.
std::optional<StoreCounts> SqliteStore::counts() {
    std::lock_guard lock(m_reader->mutex);
    Use use(m_reader->statement(kCounts));
    if (use.step() != SQLITE_ROW) {
        m_reader->warn();
        return std::nullopt;
    }
    return StoreCounts{use.integerAt(0), use.integerAt(1), use.integerAt(2), use.integerAt(3), use.integerAt(4)};
}

} // namespace tarvik::server
