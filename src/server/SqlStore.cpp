/*
 * Implements ScoreDatabase over pools of SqlConnection, with SQL text shared by SQLite and
 * PostgreSQL. Every change goes through write(), which leases a writer, opens a write transaction,
 * runs a callback and commits only when the callback answers Stored. Every query goes through
 * read(), one read transaction per call. An upload inserts its nonce first, then its result row
 * and, when ranked, its board entries. refreshStatistics() reads every board, computes device
 * counts, cut points and per-model spreads in memory, and replaces the summary tables that pages
 * and device lookups read.
 */
#include "server/SqlStore.h"

#include "server/BoardStatistics.h"
#include "server/SqlEngines.h"
#include "server/StoreSchema.h"

#include <QHash>
#include <QtGlobal>

#include <algorithm>
#include <map>

namespace tarvik::server {

namespace {

// A nonce seen before makes this change zero rows. Callers read a count of 0 as a replay and -1 as
// a failure.
const QString kInsertNonce = QStringLiteral("INSERT INTO nonces (nonce, time) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
// Keeps one row per uuid. Each report overwrites every field, including with empty values.
const QString kUpsertDevice = QStringLiteral(
    "INSERT INTO devices (uuid, cpu, mbid, video, memory, display, hdisk, ver, userid, username, reported_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) ON CONFLICT (uuid) DO UPDATE SET "
    "cpu = excluded.cpu, mbid = excluded.mbid, video = excluded.video, memory = excluded.memory, "
    "display = excluded.display, hdisk = excluded.hdisk, ver = excluded.ver, userid = excluded.userid, "
    "username = excluded.username, reported_at = excluded.reported_at");
// A device's reported processor names its board entries.
const QString kRenameEntries = QStringLiteral("UPDATE board_entries SET processor = ?1, updated_at = ?2 "
                                              "WHERE board IN (0, 1, 2, 3, 4) AND uuid = ?3 AND processor <> ?1");
// A ranked result's board entries take the device's reported processor name when there is one,
// rather than the upload's cpuname.
const QString kDeviceProcessor = QStringLiteral("SELECT cpu FROM devices WHERE uuid = ?1");
const QString kInsertCpu = QStringLiteral(
    "INSERT INTO cpu_scores (uuid, ver, userid, username, time, received_at, ranked, quarantine_reason, grade, "
    "cpuname, singlecore, totalscore) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
const QString kInsertMemory = QStringLiteral(
    "INSERT INTO memory_scores (uuid, ver, userid, username, time, received_at, ranked, quarantine_reason, grade, "
    "cpuname, totalscore, size, channel) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
const QString kInsertAllTest = QStringLiteral(
    "INSERT INTO alltest_scores (uuid, ver, userid, username, time, received_at, ranked, quarantine_reason, grade, "
    "cpuname, cpuscore, videoscore, memoryscore, diskscore) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
const QString kSelectKey = QStringLiteral("SELECT public_key FROM device_keys WHERE uuid = ?1");
// The first key to arrive wins, whichever server took it.
const QString kBindKey = QStringLiteral("INSERT INTO device_keys (uuid, public_key, bound_at) VALUES (?1, ?2, ?3) "
                                        "ON CONFLICT (uuid) DO NOTHING");
// A model's ranked results on one board, each device's best among the model's latest 5,000
// results: the cost of a look stays bounded however many results a popular model gathers.
#define TARVIK_MODEL_SQL(table, expression)                                                                            \
    QStringLiteral("SELECT MAX(figure) FROM (SELECT uuid, " expression " AS figure FROM " table                        \
                   " WHERE cpuname = ?1 AND ranked = 1 ORDER BY id DESC LIMIT 5000) AS recent GROUP BY uuid LIMIT ?2")
// Overall is the sum of the four parts, matching the Overall score in boardScores(). This query is
// also the fallback modelSample() starts from.
const QString kModelAllTest = TARVIK_MODEL_SQL("alltest_scores", "cpuscore + videoscore + memoryscore + diskscore");
const QString kModelCpuMulti = TARVIK_MODEL_SQL("cpu_scores", "totalscore");
const QString kModelCpuSingle = TARVIK_MODEL_SQL("cpu_scores", "singlecore");
const QString kModelMemory = TARVIK_MODEL_SQL("memory_scores", "totalscore");
// The Disk sample comes from diskscore in alltest_scores, as the Disk board does.
const QString kModelDisk = TARVIK_MODEL_SQL("alltest_scores", "diskscore");
#undef TARVIK_MODEL_SQL
// Sorts by received_at (column 8), then by id, newest first. Only rows with a non-empty reason are
// listed, and insertResult() blanks the reason of every ranked row.
const QString kQuarantined = QStringLiteral(
    "SELECT * FROM ("
    "SELECT id, 'cpu' AS kind, uuid, cpuname, totalscore AS score, quarantine_reason, grade, received_at "
    "FROM cpu_scores WHERE quarantine_reason <> '' UNION ALL "
    "SELECT id, 'memory', uuid, cpuname, totalscore, quarantine_reason, grade, received_at FROM memory_scores "
    "WHERE quarantine_reason <> '' UNION ALL "
    "SELECT id, 'alltest', uuid, cpuname, cpuscore + videoscore + memoryscore + diskscore, quarantine_reason, grade, "
    "received_at FROM alltest_scores WHERE quarantine_reason <> '') AS held "
    "ORDER BY 8 DESC, 1 DESC LIMIT ?1");
// The entry changes only when the new score beats it; an equal score keeps the earlier one.
const QString kUpsertEntry =
    QStringLiteral("INSERT INTO board_entries (board, uuid, processor, score, updated_at) VALUES (?1, ?2, ?3, ?4, ?5) "
                   "ON CONFLICT (board, uuid) DO UPDATE SET processor = excluded.processor, score = excluded.score, "
                   "updated_at = excluded.updated_at WHERE excluded.score > board_entries.score");
// Nonces are dropped by their request time, not by when they arrived.
const QString kForgetNonces = QStringLiteral("DELETE FROM nonces WHERE time < ?1");

// Equal scores are ordered by uuid, so the order is fixed and consecutive pages neither overlap
// nor skip. Limit is bound before offset.
const QString kBoardLines = QStringLiteral(
    "SELECT processor, score FROM board_entries WHERE board = ?1 ORDER BY score DESC, uuid LIMIT ?2 OFFSET ?3");
const QString kBoardChanged = QStringLiteral("SELECT MAX(updated_at) FROM board_entries WHERE board = ?1");
// board_summary, store_summary, models and model_stats are written only by refreshStatistics(), so
// what they give is as of the last refresh.
const QString kBoardEntries = QStringLiteral("SELECT entries FROM board_summary WHERE board = ?1");
const QString kSummary = QStringLiteral("SELECT devices, models, refreshed_at FROM store_summary WHERE id = 1");
// The inner query pages the models table. The LEFT JOIN keeps a model with no model_stats rows as
// one row whose board is NULL, which models() checks for.
const QString kModelPage = QStringLiteral(
    "SELECT m.processor, m.devices, s.board, s.results, s.p10, s.median, s.p90 FROM "
    "(SELECT processor, devices FROM models ORDER BY devices DESC, processor LIMIT ?1 OFFSET ?2) AS m "
    "LEFT JOIN model_stats AS s ON s.processor = m.processor ORDER BY m.devices DESC, m.processor, s.board");
const QString kDeviceEntries = QStringLiteral(
    "SELECT board, processor, score, updated_at FROM board_entries WHERE board IN (0, 1, 2, 3, 4) AND uuid = ?1");
const QString kCuts = QStringLiteral("SELECT board, cuts FROM board_summary");
const QString kAllEntries = QStringLiteral("SELECT uuid, processor, score FROM board_entries WHERE board = ?1");
// One row of five counts: devices, the three result tables, then nonces.
const QString kCounts = QStringLiteral(
    "SELECT (SELECT COUNT(*) FROM devices), (SELECT COUNT(*) FROM cpu_scores), "
    "(SELECT COUNT(*) FROM memory_scores), (SELECT COUNT(*) FROM alltest_scores), (SELECT COUNT(*) FROM nonces)");

void warn(const SqlConnection& db) {
    qWarning("tarvik-server: storage: %s", qPrintable(db.error()));
}

// Every upload alternative carries an envelope, so the visit needs no per-type case.
const Envelope& envelopeOf(const ScoreUpload& upload) {
    return std::visit([](const auto& record) -> const Envelope& { return record.envelope; }, upload);
}

struct BoardScore {
    Board board;
    qint64 score;
};

// The boards an upload belongs to, in board order so that concurrent writers lock entries in the
// same order.
std::vector<BoardScore> boardScores(const ScoreUpload& upload) {
    // Board pairs are listed in increasing board order, which the comment above relies on.
    if (const auto* cpu = std::get_if<CpuUpload>(&upload)) {
        return {{Board::CpuMulti, cpu->totalscore}, {Board::CpuSingle, cpu->singlecore}};
    }
    if (const auto* memory = std::get_if<MemoryUpload>(&upload)) {
        return {{Board::Memory, memory->totalscore}};
    }
    const auto& all = std::get<AllTestUpload>(upload);
    // For example, parts of 100, 200, 300 and 400 give 1000 on Overall and 400 on Disk.
    return {{Board::Overall, all.cpuscore + all.videoscore + all.memoryscore + all.diskscore},
            {Board::Disk, all.diskscore}};
}

// Stores the result row and, for a ranked result, offers its scores to the device's entries.
bool insertResult(SqlConnection& db, const ScoreUpload& upload, qint64 receivedAt, const ResultStanding& standing) {
    const Envelope& e = envelopeOf(upload);
    // Stored as 1 or 0 because the schema's ranked column is compared with 1. A ranked row always
    // gets an empty reason.
    const qint64 ranked = standing.ranked ? 1 : 0;
    const QString reason = standing.ranked ? QString() : standing.quarantineReason;
    qint64 rc;
    QString cpuname;
    if (const auto* cpu = std::get_if<CpuUpload>(&upload)) {
        cpuname = cpu->cpuname;
        rc = db.execute(kInsertCpu, {e.uuid, e.ver, e.userid, e.username, e.time, receivedAt, ranked, reason, e.grade,
                                     cpu->cpuname, cpu->singlecore, cpu->totalscore});
    } else if (const auto* memory = std::get_if<MemoryUpload>(&upload)) {
        cpuname = memory->cpuname;
        rc = db.execute(kInsertMemory, {e.uuid, e.ver, e.userid, e.username, e.time, receivedAt, ranked, reason,
                                        e.grade, memory->cpuname, memory->totalscore, memory->size, memory->channel});
    } else {
        const auto& all = std::get<AllTestUpload>(upload);
        cpuname = all.cpuname;
        rc = db.execute(kInsertAllTest,
                        {e.uuid, e.ver, e.userid, e.username, e.time, receivedAt, ranked, reason, e.grade, all.cpuname,
                         all.cpuscore, all.videoscore, all.memoryscore, all.diskscore});
    }
    // Each insert must add exactly one row; anything else fails the caller's whole transaction.
    if (rc != 1) {
        return false;
    }
    // An unranked result stops here: it is stored but enters no board.
    if (!standing.ranked) {
        return true;
    }
    QString processor;
    // If the device never reported, or reported an empty cpu, the upload's own cpuname names the
    // entries.
    if (!db.query(kDeviceProcessor, {e.uuid}, [&](const SqlRow& row) { processor = row.text(0); })) {
        return false;
    }
    if (processor.isEmpty()) {
        processor = cpuname;
    }
    for (const BoardScore& entry : boardScores(upload)) {
        // A score of zero says the part was not measured; it ranks nowhere.
        if (entry.score <= 0) {
            continue;
        }
        // The upsert changes zero rows when the score does not beat the entry, so only -1 counts
        // as failure.
        if (db.execute(kUpsertEntry, {qint64(entry.board), e.uuid, processor, entry.score, receivedAt}) < 0) {
            return false;
        }
    }
    return true;
}

} // namespace

SqlStore::SqlStore(std::shared_ptr<SqlPool> writers, std::shared_ptr<SqlPool> readers)
    : m_writers(std::move(writers))
    , m_readers(std::move(readers)) {}

SqlStore::~SqlStore() {
    // SQLite: readers close first, so that closing the writer, the last connection, checkpoints
    // the log into the main file.
    if (m_readers != m_writers) {
        // On PostgreSQL both members share one pool, so it is closed only once.
        m_readers->close();
    }
    m_writers->close();
}

// recover() runs before each transaction so that a broken connection can be reused. Replayed rolls
// back without a warning, while Failed warns and rolls back. A failed commit also counts as
// Failed. The lease hands the connection back when `db` leaves scope, after the rollback or
// commit.
template <typename Work> StoreResult SqlStore::write(Work work) {
    auto db = m_writers->acquire();
    if (!db->recover() || !db->beginWrite()) {
        warn(*db);
        return StoreResult::Failed;
    }
    const StoreResult result = work(*db);
    if (result != StoreResult::Stored) {
        if (result == StoreResult::Failed) {
            warn(*db);
        }
        db->rollback();
        return result;
    }
    if (!db->commit()) {
        warn(*db);
        db->rollback();
        return StoreResult::Failed;
    }
    return StoreResult::Stored;
}

// A failed `work` is logged here. Callers turn false into an empty optional or ok = false.
template <typename Work> bool SqlStore::read(Work work) {
    auto db = m_readers->acquire();
    // One read transaction: everything a page shows comes from the same snapshot.
    if (!db->recover() || !db->beginRead()) {
        warn(*db);
        return false;
    }
    const bool ok = work(*db);
    if (!ok) {
        warn(*db);
    }
    // This only ends the snapshot, so its result is ignored.
    db->commit();
    return ok;
}

StoreResult SqlStore::storeDeviceReport(const DeviceReport& report, qint64 receivedAt) {
    const Envelope& e = report.envelope;
    return write([&](SqlConnection& db) {
        // The nonce goes in first, inside the transaction. If it was taken, nothing else is
        // written and the rollback leaves the store unchanged.
        const qint64 nonce = db.execute(kInsertNonce, {e.nonce, e.time});
        if (nonce <= 0) {
            return nonce == 0 ? StoreResult::Replayed : StoreResult::Failed;
        }
        bool ok =
            db.execute(kUpsertDevice, {e.uuid, report.cpu, report.mbid, report.video, report.memory, report.display,
                                       report.hdisk, e.ver, e.userid, e.username, receivedAt}) == 1;
        // A report with an empty cpu leaves existing entry names alone. Renaming zero rows is not
        // a failure.
        if (ok && !report.cpu.isEmpty()) {
            ok = db.execute(kRenameEntries, {report.cpu, receivedAt, e.uuid}) >= 0;
        }
        return ok ? StoreResult::Stored : StoreResult::Failed;
    });
}

StoreResult SqlStore::storeScore(const ScoreUpload& upload, qint64 receivedAt, const ResultStanding& standing) {
    const Envelope& e = envelopeOf(upload);
    return write([&](SqlConnection& db) {
        const qint64 nonce = db.execute(kInsertNonce, {e.nonce, e.time});
        if (nonce <= 0) {
            return nonce == 0 ? StoreResult::Replayed : StoreResult::Failed;
        }
        return insertResult(db, upload, receivedAt, standing) ? StoreResult::Stored : StoreResult::Failed;
    });
}

// No nonces are written for imports. One failed row rolls back the whole list.
bool SqlStore::importResults(const QList<ImportedResult>& results) {
    return write([&](SqlConnection& db) {
               for (const ImportedResult& result : results) {
                   if (!insertResult(db, result.upload, result.receivedAt, result.standing)) {
                       return StoreResult::Failed;
                   }
               }
               return StoreResult::Stored;
           }) == StoreResult::Stored;
}

// Runs outside any transaction; a failure is only logged.
void SqlStore::forgetNoncesBefore(qint64 time) {
    auto db = m_writers->acquire();
    if (!db->recover() || db->execute(kForgetNonces, {time}) < 0) {
        warn(*db);
    }
}

// The key stays empty when no row matches. `ok` only says whether the read succeeded.
KeyLookup SqlStore::deviceKey(const QString& uuid) {
    KeyLookup found;
    found.ok = read([&](SqlConnection& db) {
        return db.query(kSelectKey, {uuid}, [&](const SqlRow& row) { found.key = row.bytes(0); });
    });
    return found;
}

// The key is read back in the same transaction. If another server bound first, the insert does
// nothing and the select answers their key. Any failure answers a default KeyLookup with ok false.
KeyLookup SqlStore::bindDeviceKey(const QString& uuid, const QByteArray& key, qint64 boundAt) {
    KeyLookup bound;
    const StoreResult result = write([&](SqlConnection& db) {
        const bool ok = db.execute(kBindKey, {uuid, key, boundAt}) >= 0 &&
                        db.query(kSelectKey, {uuid}, [&](const SqlRow& row) { bound.key = row.bytes(0); });
        return ok ? StoreResult::Stored : StoreResult::Failed;
    });
    if (result != StoreResult::Stored) {
        return {};
    }
    bound.ok = true;
    return bound;
}

std::optional<ModelSample> SqlStore::modelSample(Board board, const QString& cpuname, int limit) {
    const QString* sql = &kModelAllTest;
    switch (board) {
    case Board::Overall:
        break;
    case Board::CpuMulti:
        sql = &kModelCpuMulti;
        break;
    case Board::CpuSingle:
        sql = &kModelCpuSingle;
        break;
    case Board::Memory:
        sql = &kModelMemory;
        break;
    case Board::Disk:
        sql = &kModelDisk;
        break;
    }
    ModelSample sample;
    const bool ok = read([&](SqlConnection& db) {
        // The limit is bound as qint64 because SqlValue holds no int.
        return db.query(*sql, {cpuname, qint64(limit)},
                        [&](const SqlRow& row) { sample.scores.append(row.integer(0)); });
    });
    if (!ok) {
        return std::nullopt;
    }
    return sample;
}

std::optional<QList<QuarantinedResult>> SqlStore::quarantined(int limit) {
    QList<QuarantinedResult> list;
    const bool ok = read([&](SqlConnection& db) {
        return db.query(kQuarantined, {qint64(limit)}, [&](const SqlRow& row) {
            list.append(QuarantinedResult{row.integer(0), row.text(1), row.text(2), row.text(3), row.integer(4),
                                          row.text(5), row.text(6), row.integer(7)});
        });
    });
    if (!ok) {
        return std::nullopt;
    }
    return list;
}

// The five boards are read from one snapshot at offset 0. The device count comes from
// store_summary as of the last refresh and stays as initialised when no refresh has run.
std::optional<Ranking> SqlStore::ranking(int limit) {
    Ranking ranking;
    const std::pair<Board, QList<RankEntry>*> boards[] = {
        {Board::Overall, &ranking.allTest},     {Board::CpuMulti, &ranking.cpuMulti},
        {Board::CpuSingle, &ranking.cpuSingle}, {Board::Memory, &ranking.memory},
        {Board::Disk, &ranking.disk},
    };
    const bool ok = read([&](SqlConnection& db) {
        for (const auto& [board, entries] : boards) {
            const bool done = db.query(kBoardLines, {qint64(board), qint64(limit), qint64(0)}, [&](const SqlRow& row) {
                entries->append(RankEntry{row.text(0), row.integer(1)});
            });
            if (!done) {
                return false;
            }
        }
        return db.query(kSummary, {}, [&](const SqlRow& row) { ranking.devices = row.integer(0); });
    });
    return ok ? std::optional<Ranking>(std::move(ranking)) : std::nullopt;
}

std::optional<BoardPage> SqlStore::boardPage(Board board, qint64 offset, int limit) {
    BoardPage page;
    const bool ok = read([&](SqlConnection& db) {
        qint64 rank = offset;
        return db.query(kBoardLines, {qint64(board), qint64(limit), offset}, [&](const SqlRow& row) {
            page.lines.append(BoardLine{++rank, row.text(0), row.integer(1)});
        }) && db.query(kBoardEntries, {qint64(board)}, [&](const SqlRow& row) {
            page.entries = row.integer(0);
        }) && db.query(kBoardChanged, {qint64(board)}, [&](const SqlRow& row) {
            // changedAt ends up as the later of the board's last entry update and the last refresh
            // time.
            page.changedAt = std::max(page.changedAt, row.integer(0));
        }) && db.query(kSummary, {}, [&](const SqlRow& row) {
            page.changedAt = std::max(page.changedAt, row.integer(2));
        });
    });
    return ok ? std::optional<BoardPage>(std::move(page)) : std::nullopt;
}

std::optional<ModelPage> SqlStore::models(qint64 offset, int limit) {
    ModelPage page;
    const bool ok = read([&](SqlConnection& db) {
        return db.query(kModelPage, {qint64(limit), offset}, [&](const SqlRow& row) {
            const QString processor = row.text(0);
            // Rows arrive grouped by model in the page's order, so a new model starts whenever the
            // processor differs from the last one appended.
            if (page.models.isEmpty() || page.models.last().processor != processor) {
                page.models.append(ModelStatistics{processor, row.integer(1), {}});
            }
            // Index 0 is std::monostate: a NULL board from the LEFT JOIN for a model with no
            // statistics rows.
            if (row.value(2).index() != 0) {
                page.models.last().boards.insert(
                    Board(row.integer(2)), ScoreSpread{row.integer(3), row.integer(4), row.integer(5), row.integer(6)});
            }
        }) && db.query(kSummary, {}, [&](const SqlRow& row) {
            // `total` is the number of models counted at the last refresh, not the size of this
            // page.
            page.total = row.integer(1);
            page.refreshedAt = row.integer(2);
        });
    });
    return ok ? std::optional<ModelPage>(std::move(page)) : std::nullopt;
}

std::optional<DeviceStanding> SqlStore::device(const QString& uuid) {
    DeviceStanding standing;
    QHash<int, QList<qint64>> cuts;
    const bool ok = read([&](SqlConnection& db) {
        return db.query(kDeviceEntries, {uuid}, [&](const SqlRow& row) {
            standing.processor = row.text(1);
            // A percentile of -1 stands until the cuts are applied after the read.
            standing.boards.insert(Board(row.integer(0)), DeviceBoardStanding{row.integer(2), -1});
            standing.changedAt = std::max(standing.changedAt, row.integer(3));
        }) && (standing.boards.isEmpty() || (db.query(kCuts, {}, [&](const SqlRow& row) {
                   cuts.insert(int(row.integer(0)), parseCuts(row.text(1)));
               }) && db.query(kSummary, {}, [&](const SqlRow& row) {
                   standing.changedAt = std::max(standing.changedAt, row.integer(2));
               })));
    });
    if (!ok) {
        return std::nullopt;
    }
    for (auto it = standing.boards.begin(); it != standing.boards.end(); ++it) {
        // A board with no cuts row passes an empty list to percentileBelow().
        it->percentile = percentileBelow(cuts.value(int(it.key())), it->score);
    }
    return standing;
}

bool SqlStore::refreshStatistics(qint64 now, bool force) {
    // One refresh at a time in this process; another process may refresh beside it, and the
    // last to write wins with figures as new as its own.
    std::lock_guard refreshing(m_refreshMutex);
    struct BoardFigures {
        std::vector<qint64> all;
        std::map<QString, std::vector<qint64>> byModel;
    };
    std::map<Board, BoardFigures> figures;
    // Devices per model: a device counts once per model it has an entry under.
    QHash<QString, QStringList> deviceModels;
    // A negative m_refreshedFrom means no refresh has succeeded in this process, so the first call
    // always recomputes.
    bool changed = force || m_refreshedFrom.load() < 0;
    const bool ok = read([&](SqlConnection& db) {
        if (!changed) {
            for (Board board : kBoards) {
                if (!db.query(kBoardChanged, {qint64(board)},
                              [&](const SqlRow& row) { changed = changed || row.integer(0) >= m_refreshedFrom; })) {
                    return false;
                }
            }
            // Nothing changed since the last refresh, so the entries are not read at all.
            if (!changed) {
                return true;
            }
        }
        for (Board board : kBoards) {
            // All boards are read in the one snapshot above, so every figure comes from the same
            // moment.
            BoardFigures& mine = figures[board];
            const bool done = db.query(kAllEntries, {qint64(board)}, [&](const SqlRow& row) {
                const QString processor = row.text(1);
                const qint64 score = row.integer(2);
                mine.all.push_back(score);
                mine.byModel[processor].push_back(score);
                // Processors are kept distinct per device. A device with CpuMulti and Memory
                // entries under one name adds one to that model.
                QStringList& models = deviceModels[row.text(0)];
                if (!models.contains(processor)) {
                    models.append(processor);
                }
            });
            if (!done) {
                return false;
            }
        }
        return true;
    });
    if (!ok) {
        return false;
    }
    if (!changed) {
        return true;
    }
    std::map<QString, qint64> modelDevices;
    for (const QStringList& models : std::as_const(deviceModels)) {
        for (const QString& model : models) {
            ++modelDevices[model];
        }
    }
    // Devices are the distinct uuids holding an entry on any board.
    const qint64 devices = deviceModels.size();
    deviceModels.clear();

    const StoreResult written = write([&](SqlConnection& db) {
        // Servers sharing a PostgreSQL database take turns replacing the figures: without the
        // lock, one could insert between another's delete and insert.
        bool done = db.engine() != SqlConnection::Engine::Postgres ||
                    db.run(QStringLiteral("SELECT pg_advisory_xact_lock(7318002)"));
        // The tables are emptied and refilled in one transaction, so a reader in its own
        // transaction sees either the old figures or the new ones.
        done = done && db.run(QStringLiteral("DELETE FROM model_stats")) &&
               db.run(QStringLiteral("DELETE FROM models")) && db.run(QStringLiteral("DELETE FROM board_summary")) &&
               db.run(QStringLiteral("DELETE FROM store_summary"));
        for (const auto& [model, count] : modelDevices) {
            done = done && db.execute(QStringLiteral("INSERT INTO models (processor, devices) VALUES (?1, ?2)"),
                                      {model, count}) == 1;
        }
        for (auto& [board, mine] : figures) {
            // cutPoints() and spreadOf() are given sorted scores.
            std::sort(mine.all.begin(), mine.all.end());
            done = done && db.execute(QStringLiteral("INSERT INTO board_summary (board, entries, cuts) "
                                                     "VALUES (?1, ?2, ?3)"),
                                      {qint64(board), qint64(mine.all.size()), formatCuts(cutPoints(mine.all))}) == 1;
            for (auto& [model, scores] : mine.byModel) {
                std::sort(scores.begin(), scores.end());
                const ScoreSpread spread = spreadOf(scores);
                done = done &&
                       db.execute(QStringLiteral("INSERT INTO model_stats (processor, board, results, p10, "
                                                 "median, p90) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
                                  {model, qint64(board), spread.count, spread.p10, spread.median, spread.p90}) == 1;
            }
        }
        // The single row with id 1 is the one kSummary reads.
        done = done && db.execute(QStringLiteral("INSERT INTO store_summary (id, devices, models, refreshed_at) "
                                                 "VALUES (1, ?1, ?2, ?3)"),
                                  {devices, qint64(modelDevices.size()), now}) == 1;
        return done ? StoreResult::Stored : StoreResult::Failed;
    });
    if (written != StoreResult::Stored) {
        return false;
    }
    // Updated only after the write commits, so a failed refresh is retried on the next call.
    m_refreshedFrom = now;
    return true;
}

std::optional<StoreCounts> SqlStore::counts() {
    StoreCounts counts;
    const bool ok = read([&](SqlConnection& db) {
        return db.query(kCounts, {}, [&](const SqlRow& row) {
            counts = StoreCounts{row.integer(0), row.integer(1), row.integer(2), row.integer(3), row.integer(4)};
        });
    });
    return ok ? std::optional<StoreCounts>(counts) : std::nullopt;
}

bool isPostgresLocation(const QString& location) {
    return location.startsWith(QLatin1String("postgresql://")) || location.startsWith(QLatin1String("postgres://"));
}

std::unique_ptr<ScoreDatabase> openScoreDatabase(const QString& location, QString* error) {
    QString ignored;
    // A null `error` is redirected to a local, so the openers can always write to it.
    error = error ? error : &ignored;
    const bool postgres = isPostgresLocation(location);
    // Never echo a URL: it may hold a password.
    const QString name = postgres ? QStringLiteral("the PostgreSQL database") : location;
    auto open = [&]() {
        return postgres ? openPostgresConnection(location, error) : openSqliteConnection(location, error);
    };
    // Only the first connection migrates the schema, before any other opens.
    auto first = open();
    if (!first || !migrateSchema(*first, name, error)) {
        return nullptr;
    }
    std::vector<std::unique_ptr<SqlConnection>> writers;
    writers.push_back(std::move(first));
    std::vector<std::unique_ptr<SqlConnection>> readers;
    // SQLite takes one writer at a time anyway; its readers go on beside it. PostgreSQL takes
    // writers side by side, so one pool serves both.
    const int more = postgres ? 7 : 4;
    for (int i = 0; i < more; ++i) {
        auto connection = open();
        if (!connection) {
            return nullptr;
        }
        (postgres ? writers : readers).push_back(std::move(connection));
    }
    auto writerPool = std::make_shared<SqlPool>(std::move(writers));
    // On PostgreSQL both pointers name the same pool, which the destructor's comparison depends
    // on.
    auto readerPool = postgres ? writerPool : std::make_shared<SqlPool>(std::move(readers));
    return std::make_unique<SqlStore>(writerPool, readerPool);
}

} // namespace tarvik::server
