/*
 * Stores completed benchmark runs in SQLite and reads them back. `prepare` applies the schema
 * through the shared database's migrations under the "runs" component, then `add` writes one
 * `runs` row and its `run_samples` rows inside a single transaction. `list`, `find` and
 * `previousValid` all go through `query`, which prepares a statement, lets a callback bind it and
 * turns each row into a `RunRecord` with `readRun`. The figures, pre-flight state and grade
 * reasons are kept as compact JSON text columns, while samples get one typed row each.
 */
#include "history/RunHistory.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <sqlite3.h>

namespace tarvik {

namespace {

const QString kComponent = QStringLiteral("runs");

// Version 1 creates both tables. The `(kind, id)` index serves the kind filter and the
// newest-first order the queries use. Samples are keyed by `(run_id, seq)`, so their order
// survives, and they are declared to cascade on deleting their run.
const std::vector<HistoryDatabase::Migration>& migrations() {
    static const std::vector<HistoryDatabase::Migration> list{
        {1, "CREATE TABLE runs ("
            " id INTEGER PRIMARY KEY AUTOINCREMENT,"
            " kind TEXT NOT NULL,"
            " started_at TEXT NOT NULL,"
            " duration_s REAL NOT NULL,"
            " score REAL NOT NULL,"
            " figures TEXT NOT NULL,"
            " preflight TEXT NOT NULL,"
            " grade TEXT NOT NULL,"
            " reasons TEXT NOT NULL);"
            "CREATE INDEX runs_kind ON runs (kind, id);"
            "CREATE TABLE run_samples ("
            " run_id INTEGER NOT NULL REFERENCES runs (id) ON DELETE CASCADE,"
            " seq INTEGER NOT NULL,"
            " t REAL NOT NULL,"
            " frequency_mhz REAL,"
            " package_celsius REAL,"
            " fan_rpm TEXT,"
            " others_share REAL,"
            " throttle_count INTEGER,"
            " swap_in INTEGER,"
            " swap_out INTEGER,"
            " PRIMARY KEY (run_id, seq));"},
    };
    return list;
}

using Statement = SqlStatement;

// A NULL column yields an empty string, which the JSON readers below turn into an empty object or
// array.
QString columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text) : QString();
}

// Keeps SQL NULL apart from 0.0, so an absent reading stays absent after a round trip.
std::optional<double> columnReal(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
        return std::nullopt;
    }
    return sqlite3_column_double(statement, column);
}

std::optional<quint64> columnCount(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
        return std::nullopt;
    }
    // The stored 64-bit integer is reinterpreted as unsigned, matching how `add` casts the
    // counters down.
    return quint64(sqlite3_column_int64(statement, column));
}

// Text that is not a JSON object gives an empty object rather than an error.
QJsonObject parseObject(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QString compact(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The trailing space lets callers append a WHERE clause directly; the column order here is the
// index order `readRun` depends on.
constexpr const char* kRunColumns =
    "SELECT id, kind, started_at, duration_s, score, figures, preflight, grade, reasons FROM runs ";

RunRecord readRun(sqlite3_stmt* statement) {
    RunRecord record;
    record.id = sqlite3_column_int64(statement, 0);
    // An unrecognised kind name falls back to cpu instead of dropping the row.
    record.kind = benchmarkKindFromName(columnText(statement, 1)).value_or(BenchmarkKind::cpu);
    record.startedAt = columnText(statement, 2);
    record.durationSeconds = sqlite3_column_double(statement, 3);
    record.score = sqlite3_column_double(statement, 4);
    record.figures = parseObject(columnText(statement, 5));
    record.preFlight = PreFlight::fromJson(parseObject(columnText(statement, 6)));
    // An unrecognised grade name reads as invalid, so `previousValid` can never pick it.
    record.grade.level = gradeLevelFromName(columnText(statement, 7)).value_or(GradeLevel::invalid);
    for (const QJsonValue& reason : QJsonDocument::fromJson(columnText(statement, 8).toUtf8()).array()) {
        record.grade.reasons.append(reason.toString());
    }
    return record;
}

} // namespace

std::optional<BenchmarkKind> benchmarkKindFromName(const QString& name) {
    // Compares against the same names `add` writes, so any name outside the three kinds gives
    // nothing.
    for (BenchmarkKind kind : {BenchmarkKind::cpu, BenchmarkKind::memory, BenchmarkKind::disk}) {
        if (benchmarkKindName(kind) == name) {
            return kind;
        }
    }
    return std::nullopt;
}

bool RunHistory::prepare(HistoryDatabase& database, QString* error) {
    return database.migrate(kComponent, migrations(), error);
}

RunHistory::RunHistory(HistoryDatabase& database)
    : m_database(database) {}

std::optional<qint64> RunHistory::add(const RunRecord& record, QString* error) {
    sqlite3* db = m_database.handle();
    // IMMEDIATE takes the write lock up front, so the run row and its samples land together or not
    // at all.
    if (!m_database.execute("BEGIN IMMEDIATE", error)) {
        return std::nullopt;
    }
    // Every failure after BEGIN goes through here: it reports the database's last error and rolls
    // back, leaving no half-written run.
    const auto fail = [&]() -> std::optional<qint64> {
        if (error != nullptr) {
            *error = m_database.lastError();
        }
        m_database.execute("ROLLBACK", nullptr);
        return std::nullopt;
    };
    qint64 id = 0;
    {
        Statement insert(db,
                         "INSERT INTO runs (kind, started_at, duration_s, score, figures, preflight, grade, reasons)"
                         " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        if (!insert.ok()) {
            return fail();
        }
        insert.text(1, benchmarkKindName(record.kind));
        insert.text(2, record.startedAt);
        insert.real(3, record.durationSeconds);
        insert.real(4, record.score);
        insert.text(5, compact(record.figures));
        insert.text(6, compact(record.preFlight.toJson()));
        insert.text(7, gradeLevelName(record.grade.level));
        insert.text(
            8, QString::fromUtf8(
                   QJsonDocument(QJsonArray::fromStringList(record.grade.reasons)).toJson(QJsonDocument::Compact)));
        if (sqlite3_step(insert.get()) != SQLITE_DONE) {
            return fail();
        }
        // The new run's rowid becomes the `run_id` of every sample row and the value this method
        // returns.
        id = sqlite3_last_insert_rowid(db);
    }
    Statement sample(db, "INSERT INTO run_samples (run_id, seq, t, frequency_mhz, package_celsius, fan_rpm,"
                         " others_share, throttle_count, swap_in, swap_out)"
                         " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    if (!sample.ok()) {
        return fail();
    }
    for (size_t i = 0; i < record.samples.size(); ++i) {
        const RunSample& s = record.samples[i];
        // The one prepared statement is reset and rebound for each sample; every column is bound
        // again on each pass, the fan column included.
        sqlite3_reset(sample.get());
        sample.integer(1, id);
        // The vector index is the sequence number, so `find` can restore the original order with
        // ORDER BY seq.
        sample.integer(2, qint64(i));
        sample.real(3, s.seconds);
        sample.real(4, s.frequencyMHz);
        sample.real(5, s.packageCelsius);
        // No fans are stored as NULL rather than "[]"; on reading, both give an empty list.
        if (s.fanRpm.empty()) {
            sqlite3_bind_null(sample.get(), 6);
        } else {
            QJsonArray fans;
            for (int rpm : s.fanRpm) {
                fans.append(rpm);
            }
            sample.text(6, QString::fromUtf8(QJsonDocument(fans).toJson(QJsonDocument::Compact)));
        }
        sample.real(7, s.othersShare);
        sample.integer(8, s.throttleCount ? std::optional<qint64>(qint64(*s.throttleCount)) : std::nullopt);
        // Swap is split into two columns; `find` rebuilds it only when both are non-NULL.
        sample.integer(9, s.swap ? std::optional<qint64>(qint64(s.swap->pagesIn)) : std::nullopt);
        sample.integer(10, s.swap ? std::optional<qint64>(qint64(s.swap->pagesOut)) : std::nullopt);
        if (sqlite3_step(sample.get()) != SQLITE_DONE) {
            return fail();
        }
    }
    if (!m_database.execute("COMMIT", error)) {
        // A failed COMMIT still gets an explicit rollback so the transaction does not stay open.
        m_database.execute("ROLLBACK", nullptr);
        return std::nullopt;
    }
    return id;
}

// `bind` receives the `Statement` as a `void*` and must cast it back. A statement that fails to
// prepare gives an empty list with no error reported, the same as no matching rows.
std::vector<RunRecord> RunHistory::query(const char* sql, const std::function<void(void*)>& bind) const {
    std::vector<RunRecord> records;
    Statement statement(m_database.handle(), sql);
    if (!statement.ok()) {
        return records;
    }
    bind(&statement);
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        records.push_back(readRun(statement.get()));
    }
    return records;
}

std::vector<RunRecord> RunHistory::list(std::optional<BenchmarkKind> kind, int limit) const {
    // An unbound ?1 is NULL, so with no kind the first test passes and every kind matches. A LIMIT
    // of -1 means no limit in SQLite, which is how 0 (or any non-positive limit) becomes "all".
    const QByteArray sql = QByteArray(kRunColumns) + "WHERE (?1 IS NULL OR kind = ?1) ORDER BY id DESC LIMIT ?2";
    return query(sql.constData(), [&](void* s) {
        auto* statement = static_cast<Statement*>(s);
        if (kind) {
            statement->text(1, benchmarkKindName(*kind));
        }
        statement->integer(2, limit > 0 ? limit : -1);
    });
}

std::optional<RunRecord> RunHistory::find(qint64 id) const {
    const QByteArray sql = QByteArray(kRunColumns) + "WHERE id = ?1";
    // `id` is the primary key, so at most one row comes back.
    std::vector<RunRecord> found = query(sql.constData(), [&](void* s) { static_cast<Statement*>(s)->integer(1, id); });
    if (found.empty()) {
        return std::nullopt;
    }
    RunRecord record = found.front();
    Statement samples(m_database.handle(),
                      "SELECT t, frequency_mhz, package_celsius, fan_rpm, others_share, throttle_count, swap_in,"
                      " swap_out FROM run_samples WHERE run_id = ?1 ORDER BY seq");
    // If the sample statement cannot be prepared, the run is still returned, just without samples.
    if (samples.ok()) {
        samples.integer(1, id);
        while (sqlite3_step(samples.get()) == SQLITE_ROW) {
            sqlite3_stmt* row = samples.get();
            RunSample sample;
            sample.seconds = sqlite3_column_double(row, 0);
            sample.frequencyMHz = columnReal(row, 1);
            sample.packageCelsius = columnReal(row, 2);
            for (const QJsonValue& rpm : QJsonDocument::fromJson(columnText(row, 3).toUtf8()).array()) {
                sample.fanRpm.push_back(rpm.toInt());
            }
            sample.othersShare = columnReal(row, 4);
            sample.throttleCount = columnCount(row, 5);
            const auto in = columnCount(row, 6);
            const auto out = columnCount(row, 7);
            if (in && out) {
                sample.swap = SwapCounters{*in, *out};
            }
            record.samples.push_back(sample);
        }
    }
    return record;
}

std::optional<RunRecord> RunHistory::previousValid(BenchmarkKind kind, qint64 beforeId) const {
    const QByteArray sql = QByteArray(kRunColumns) +
                           "WHERE kind = ?1 AND grade = 'valid' AND (?2 = 0 OR id < ?2) ORDER BY id DESC LIMIT 1";
    std::vector<RunRecord> found = query(sql.constData(), [&](void* s) {
        auto* statement = static_cast<Statement*>(s);
        statement->text(1, benchmarkKindName(kind));
        statement->integer(2, beforeId);
    });
    if (found.empty()) {
        return std::nullopt;
    }
    return found.front();
}

} // namespace tarvik
