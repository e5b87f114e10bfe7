/*
 * Tests the score store directly against its SQLite file and tests the tarvik-server executable
 * from outside. A local helper builds a minimal device report. query() opens its own raw sqlite3
 * connection, so tests can create older schemas and read back what the store wrote without going
 * through the store's API. The store tests open, write, close and reopen a file to check WAL mode,
 * the recorded schema version, boards rebuilt from older tables, and refusal of a newer schema.
 * Option parsing is checked in-process. The process tests start the built binary with QProcess,
 * read its output and exit status, and stop it with SIGTERM.
 */
#include "server/ServerHarness.h"
#include "server/ServerOptions.h"
#include "server/StoreSchema.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>

using namespace tarvik;
using namespace tarvik::test;

namespace {

// Time, version, user id and processor are fixed and only uuid and nonce vary, so two calls with
// the same nonce make a replay of one another.
server::DeviceReport report(const QString& uuid, const QString& nonce) {
    server::DeviceReport report;
    report.envelope.uuid = uuid;
    report.envelope.nonce = nonce;
    report.envelope.time = 1700000000;
    report.envelope.ver = QStringLiteral("1.0.0");
    report.envelope.userid = QStringLiteral("0");
    report.cpu = QStringLiteral("Apple M1");
    return report;
}

// Runs one query with no values on a separate connection and returns the first column as text.
QString query(const QString& path, const char* sql) {
    // sqlite3_open creates the file when it is missing, which lets tests lay down a database
    // before the store first opens it.
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt* statement = nullptr;
    QString value;
    // prepare_v2 compiles only the first statement in sql and only one row is stepped. A failed
    // open or prepare, a statement with no result row (DDL, INSERT) and a NULL column all give an
    // empty string.
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    // sqlite3_finalize and sqlite3_close accept null handles, so this cleanup runs the same on
    // every path.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

} // namespace

TEST(SqliteStore, CreatesItsSchemaInWalModeAndKeepsDataAcrossReopening) {
    TempTree dir;
    const QString path = dir.path("scores.sqlite");
    QString error;
    {
        // The store lives only inside this block, so its connection is closed before the schema
        // version is read and the file is reopened.
        auto store = server::openScoreDatabase(path, &error);
        ASSERT_TRUE(store) << error.toStdString();
        EXPECT_EQ(store->storeDeviceReport(report("A", "nonce0001"), 1700000000), server::StoreResult::Stored);
        // Same nonce as the line above, so the store answers Replayed instead of keeping a second
        // report.
        EXPECT_EQ(store->storeDeviceReport(report("A", "nonce0001"), 1700000000), server::StoreResult::Replayed);
        // Read on a separate connection while the store is still open; WAL mode is recorded in the
        // database file, so any connection reports it.
        EXPECT_EQ(query(path, "PRAGMA journal_mode"), QStringLiteral("wal"));
    }
    // The version written to the file must equal the one the server reports for the SQLite engine.
    EXPECT_EQ(query(path, "SELECT version FROM schema_version"),
              QString::number(server::schemaVersion(server::SqlConnection::Engine::Sqlite)));
    auto reopened = server::openScoreDatabase(path, &error);
    ASSERT_TRUE(reopened) << error.toStdString();
    // The one device written before closing is still there after reopening.
    EXPECT_EQ(reopened->counts()->devices, 1);
    // A newer report replaces the device's names; nonces older than the window are forgotten.
    server::DeviceReport newer = report("A", "nonce0002");
    newer.cpu = QStringLiteral("Apple M2");
    EXPECT_EQ(reopened->storeDeviceReport(newer, 1700000100), server::StoreResult::Stored);
    EXPECT_EQ(query(path, "SELECT cpu FROM devices WHERE uuid = 'A'"), QStringLiteral("Apple M2"));
    // Two nonces are spent: nonce0001 from before reopening and nonce0002 just now.
    EXPECT_EQ(reopened->counts()->nonces, 2);
    // Both nonces were kept with the report's own time 1700000000, not the receive time 1700000100
    // passed with the second one. That is why a cut at 1700000001 removes both and leaves 0.
    reopened->forgetNoncesBefore(1700000001);
    EXPECT_EQ(reopened->counts()->nonces, 0);
}

// A database written before boards were kept (with device keys and result standings) gets its
// boards from the ranked results it holds: each device's best, named by its report, without zero
// scores or results held back.
TEST(SqliteStore, AnOlderDatabaseGetsItsBoardsFromItsStoredResults) {
    TempTree dir;
    const QString path = dir.path("scores.sqlite");
    // Each statement goes through query() on its own because query() compiles only one. Together
    // they build a version 2 schema that already has the ranked, quarantine_reason and grade
    // columns, plus one device row and five cpu results.
    for (const char* sql : {
             "CREATE TABLE schema_version (version INTEGER NOT NULL)",
             "INSERT INTO schema_version VALUES (2)",
             "CREATE TABLE devices (uuid TEXT PRIMARY KEY NOT NULL, cpu TEXT NOT NULL, mbid TEXT NOT NULL, "
             "video TEXT NOT NULL, memory TEXT NOT NULL, display TEXT NOT NULL, hdisk TEXT NOT NULL, ver TEXT NOT "
             "NULL, "
             "userid TEXT NOT NULL, username TEXT NOT NULL, reported_at INTEGER NOT NULL)",
             "CREATE TABLE nonces (nonce TEXT PRIMARY KEY NOT NULL, time INTEGER NOT NULL)",
             "CREATE TABLE cpu_scores (id INTEGER PRIMARY KEY, uuid TEXT NOT NULL, cpuname TEXT NOT NULL, "
             "singlecore INTEGER NOT NULL, totalscore INTEGER NOT NULL, ver TEXT NOT NULL, userid TEXT NOT NULL, "
             "username TEXT NOT NULL, time INTEGER NOT NULL, received_at INTEGER NOT NULL)",
             "CREATE TABLE memory_scores (id INTEGER PRIMARY KEY, uuid TEXT NOT NULL, cpuname TEXT NOT NULL, "
             "totalscore INTEGER NOT NULL, size INTEGER NOT NULL, channel INTEGER NOT NULL, ver TEXT NOT NULL, "
             "userid TEXT NOT NULL, username TEXT NOT NULL, time INTEGER NOT NULL, received_at INTEGER NOT NULL)",
             "CREATE TABLE alltest_scores (id INTEGER PRIMARY KEY, uuid TEXT NOT NULL, cpuname TEXT NOT NULL, "
             "cpuscore INTEGER NOT NULL, videoscore INTEGER NOT NULL, memoryscore INTEGER NOT NULL, "
             "diskscore INTEGER NOT NULL, ver TEXT NOT NULL, userid TEXT NOT NULL, username TEXT NOT NULL, "
             "time INTEGER NOT NULL, received_at INTEGER NOT NULL)",
             "CREATE TABLE device_keys (uuid TEXT PRIMARY KEY NOT NULL, public_key BLOB NOT NULL, "
             "bound_at INTEGER NOT NULL)",
             "ALTER TABLE cpu_scores ADD COLUMN ranked INTEGER NOT NULL DEFAULT 0",
             "ALTER TABLE cpu_scores ADD COLUMN quarantine_reason TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE cpu_scores ADD COLUMN grade TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE memory_scores ADD COLUMN ranked INTEGER NOT NULL DEFAULT 0",
             "ALTER TABLE memory_scores ADD COLUMN quarantine_reason TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE memory_scores ADD COLUMN grade TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE alltest_scores ADD COLUMN ranked INTEGER NOT NULL DEFAULT 0",
             "ALTER TABLE alltest_scores ADD COLUMN quarantine_reason TEXT NOT NULL DEFAULT ''",
             "ALTER TABLE alltest_scores ADD COLUMN grade TEXT NOT NULL DEFAULT ''",
             "INSERT INTO devices VALUES ('A', 'Apple M2', '', '', '', '', '', '1', '0', '', 1)",
             "INSERT INTO cpu_scores (uuid, cpuname, singlecore, totalscore, ver, userid, username, time, received_at, "
             "ranked, quarantine_reason) VALUES "
             "('A', 'Unknow', 300, 1000, '1', '0', '', 1, 10, 1, ''), ('A', 'Unknow', 200, 1500, '1', '0', '', 2, 20, "
             "1, ''), "
             "('A', 'Unknow', 900, 9000, '1', '0', '', 4, 40, 0, 'outlier-model-median'), "
             "('C', 'AMD', 100, 5000, '1', '0', '', 5, 50, 0, ''), "
             "('B', 'Intel', 0, 900, '1', '0', '', 3, 30, 1, '')",
         }) {
        query(path, sql);
    }
    QString error;
    auto store = server::openScoreDatabase(path, &error);
    ASSERT_TRUE(store) << error.toStdString();
    // Reads the first page of up to 10 lines of a board as (processor, score) pairs.
    const auto lines = [&](server::Board board) {
        std::vector<std::pair<std::string, qint64>> out;
        const auto page = store->boardPage(board, 0, 10);
        for (const auto& line : page->lines) {
            out.emplace_back(line.processor.toStdString(), line.score);
        }
        return out;
    };
    using Lines = std::vector<std::pair<std::string, qint64>>;
    // A's ranked multi-core results are 1000 and 1500, so 1500 wins and takes the name Apple M2
    // from the devices row. A's 9000 is quarantined and C's 5000 has ranked 0, so neither counts.
    // B has no devices row and keeps its result's name, Intel.
    EXPECT_EQ(lines(server::Board::CpuMulti), (Lines{{"Apple M2", 1500}, {"Intel", 900}}));
    // B's single-core score is 0, which counts as not measured, so only A's best single-core score
    // of 300 remains.
    EXPECT_EQ(lines(server::Board::CpuSingle), (Lines{{"Apple M2", 300}}));
    // 30 is B's received_at, the latest among the ranked rows; the later 40 and 50 belong to rows
    // that were not ranked.
    EXPECT_EQ(store->boardPage(server::Board::CpuMulti, 0, 10)->changedAt, 30);
}

TEST(SqliteStore, RefusesADatabaseWrittenByANewerServer) {
    TempTree dir;
    const QString path = dir.path("scores.sqlite");
    // query() creates the file here with only a schema_version table that states a version above
    // the server's own.
    query(path, "CREATE TABLE schema_version (version INTEGER NOT NULL)");
    query(path, "INSERT INTO schema_version VALUES (99)");
    QString error;
    EXPECT_FALSE(server::openScoreDatabase(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("newer"))) << error.toStdString();
    // Opening also fails when the file's folder does not exist.
    EXPECT_FALSE(server::openScoreDatabase(dir.path("missing-folder/scores.sqlite"), &error));
}

TEST(ServerOptions, ListenAndDatabaseOptions) {
    QString error;
    // Empty arguments give the defaults: loopback on port 8330, and a database file ending in
    // Tarvik/scores.sqlite.
    const auto defaults = server::parseServerOptions({}, &error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(defaults->port, 8330);
    EXPECT_TRUE(defaults->database.endsWith(QStringLiteral("/Tarvik/scores.sqlite")));

    // Port 0 is accepted, which the process test below uses to have the system pick a free port.
    const auto given = server::parseServerOptions({"--listen", "127.0.0.1:0", "--db", "/tmp/x.sqlite"}, &error);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->port, 0);
    EXPECT_EQ(given->database, QStringLiteral("/tmp/x.sqlite"));
    // An IPv6 host is written in brackets, and the brackets are stripped from host.
    const auto v6 = server::parseServerOptions({"--listen", "[::1]:8331"}, &error);
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->host, QStringLiteral("::1"));
    EXPECT_EQ(v6->port, 8331);

    // --copy-to takes a PostgreSQL URL next to a SQLite --db, and a statistics interval of 0 is
    // allowed.
    const auto copy = server::parseServerOptions(
        {"--db", "/tmp/x.sqlite", "--copy-to", "postgresql://u@/db?host=/tmp/pg", "--stats-interval", "0"}, &error);
    ASSERT_TRUE(copy) << error.toStdString();
    EXPECT_EQ(copy->copyTo, QStringLiteral("postgresql://u@/db?host=/tmp/pg"));
    EXPECT_EQ(copy->statisticsIntervalSeconds, 0);
    EXPECT_TRUE(server::parseServerOptions({"--version"}, &error)->version);
    EXPECT_TRUE(server::parseServerOptions({"-h"}, &error)->help);

    // Each of these must be refused: a host without a port, a port above 65535, an empty host,
    // --db with a missing or empty value, an unknown option, a positional word, a copy target
    // given as a file path, PostgreSQL on both sides, and a negative or non-numeric interval.
    for (const QStringList& bad :
         {QStringList{"--listen", "127.0.0.1"}, QStringList{"--listen", "127.0.0.1:70000"},
          QStringList{"--listen", ":80"}, QStringList{"--db"}, QStringList{"--db", ""}, QStringList{"--port", "1"},
          QStringList{"stray"}, QStringList{"--copy-to", "/tmp/other.sqlite"},
          QStringList{"--db", "postgresql://u@/a", "--copy-to", "postgresql://u@/b"},
          QStringList{"--stats-interval", "-1"}, QStringList{"--stats-interval", "soon"}}) {
        EXPECT_FALSE(server::parseServerOptions(bad, &error)) << bad.join(u' ').toStdString();
    }
}

// Usage errors exit with status 2 and say what to try; --help and --version exit 0.
TEST(TarvikServerProcess, OptionsExitWithTheirStatus) {
    // says is a fragment that must appear somewhere in the process's combined output.
    struct Case {
        QStringList arguments;
        int status;
        const char* says;
    };
    // TARVIK_VERSION and TARVIK_BUILD_DIR are string literals joined at compile time, so the
    // expected banner and the binary's path follow the build being tested.
    for (const Case& c : {Case{{"--help"}, 0, "--copy-to"}, Case{{"--version"}, 0, "tarvik-server " TARVIK_VERSION},
                          Case{{"--listen"}, 2, "--help"}, Case{{"--frobnicate"}, 2, "frobnicate"}}) {
        QProcess process;
        process.start(QStringLiteral(TARVIK_BUILD_DIR "/tarvik-server"), c.arguments);
        // ASSERT ends the whole test if any run hangs past 10 seconds, instead of checking a
        // process that is still running.
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), c.status) << c.arguments.join(u' ').toStdString();
        // stdout and stderr are joined, so the expected text may appear on either stream.
        const QString output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        EXPECT_TRUE(output.contains(QString::fromLatin1(c.says))) << output.toStdString();
    }
}

// The real executable: it prints its bound port, stores an upload, and on SIGTERM finishes and
// closes its database with nothing lost.
TEST(TarvikServerProcess, ServesAndStopsCleanlyOnSigterm) {
    TempTree dir;
    const QString path = dir.path("data/scores.sqlite");
    QProcess process;
    // The banner is read from stdout alone; stderr is kept apart and printed only if the banner
    // does not match.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral(TARVIK_BUILD_DIR "/tarvik-server"), {"--listen", "127.0.0.1:0", "--db", path});
    ASSERT_TRUE(process.waitForStarted(5000));
    QByteArray banner;
    // Reads until a whole line has arrived. Each wait gives up after 5 seconds without new output,
    // which ends the loop.
    while (!banner.contains('\n') && process.waitForReadyRead(5000)) {
        banner += process.readAllStandardOutput();
    }
    // Captures the port the server actually bound, since it was started with port 0.
    const QRegularExpressionMatch port =
        QRegularExpression(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)"))
            .match(QString::fromUtf8(banner));
    ASSERT_TRUE(port.hasMatch()) << banner.toStdString() << process.readAllStandardError().toStdString();

    httplib::Client client("127.0.0.1", port.captured(1).toInt());
    const auto result =
        client.Post("/mac/score/info.ashx",
                    formBody(sealed("/mac/score/info.ashx",
                                    signedScore("1", "P1", {{"cpuname", "x"}, {"singlecore", "1"}, {"totalscore", "2"}},
                                                -1, SigningKeys::fromEnvironment()))),
                    "application/x-www-form-urlencoded");
    // The answer must carry code 1, the same value the server's log line below prints as code=1.
    EXPECT_EQ(LiveServer::code(result), 1);

    ::kill(pid_t(process.processId()), SIGTERM);
    // After SIGTERM the process must exit by itself within 10 seconds, as a normal exit with
    // status 0 rather than by the signal.
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(output.contains(QStringLiteral("POST /mac/score/info.ashx 200 cpu code=1"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("tarvik-server: stopped"))) << output.toStdString();
    // The upload reached the file: one cpu_scores row, read on a fresh connection after the server
    // stopped.
    EXPECT_EQ(query(path, "SELECT COUNT(*) FROM cpu_scores"), QStringLiteral("1"));
    // SQLite removes the -wal file when the last connection closes cleanly, so its absence shows
    // the server closed its database before exiting.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
}
