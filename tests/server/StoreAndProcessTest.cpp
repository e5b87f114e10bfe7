#include "server/ServerHarness.h"
#include "server/ServerOptions.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>

using namespace tarvik;
using namespace tarvik::test;

namespace {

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
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt* statement = nullptr;
    QString value;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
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
        auto store = server::SqliteStore::open(path, &error);
        ASSERT_TRUE(store) << error.toStdString();
        EXPECT_EQ(store->storeDeviceReport(report("A", "nonce0001"), 1700000000), server::StoreResult::Stored);
        EXPECT_EQ(store->storeDeviceReport(report("A", "nonce0001"), 1700000000), server::StoreResult::Replayed);
        EXPECT_EQ(query(path, "PRAGMA journal_mode"), QStringLiteral("wal"));
    }
    EXPECT_EQ(query(path, "SELECT version FROM schema_version"), QString::number(server::SqliteStore::schemaVersion()));
    auto reopened = server::SqliteStore::open(path, &error);
    ASSERT_TRUE(reopened) << error.toStdString();
    EXPECT_EQ(reopened->counts()->devices, 1);
    // A newer report replaces the device's names; nonces older than the window are forgotten.
    server::DeviceReport newer = report("A", "nonce0002");
    newer.cpu = QStringLiteral("Apple M2");
    EXPECT_EQ(reopened->storeDeviceReport(newer, 1700000100), server::StoreResult::Stored);
    EXPECT_EQ(query(path, "SELECT cpu FROM devices WHERE uuid = 'A'"), QStringLiteral("Apple M2"));
    EXPECT_EQ(reopened->counts()->nonces, 2);
    reopened->forgetNoncesBefore(1700000001);
    EXPECT_EQ(reopened->counts()->nonces, 0);
}

TEST(SqliteStore, RefusesADatabaseWrittenByANewerServer) {
    TempTree dir;
    const QString path = dir.path("scores.sqlite");
    query(path, "CREATE TABLE schema_version (version INTEGER NOT NULL)");
    query(path, "INSERT INTO schema_version VALUES (99)");
    QString error;
    EXPECT_FALSE(server::SqliteStore::open(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("newer"))) << error.toStdString();
    EXPECT_FALSE(server::SqliteStore::open(dir.path("missing-folder/scores.sqlite"), &error));
}

TEST(ServerOptions, ListenAndDatabaseOptions) {
    QString error;
    const auto defaults = server::parseServerOptions({}, &error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(defaults->port, 8330);
    EXPECT_TRUE(defaults->databasePath.endsWith(QStringLiteral("/Tarvik/scores.sqlite")));

    const auto given = server::parseServerOptions({"--listen", "127.0.0.1:0", "--db", "/tmp/x.sqlite"}, &error);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->port, 0);
    EXPECT_EQ(given->databasePath, QStringLiteral("/tmp/x.sqlite"));
    const auto v6 = server::parseServerOptions({"--listen", "[::1]:8331"}, &error);
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->host, QStringLiteral("::1"));
    EXPECT_EQ(v6->port, 8331);

    for (const QStringList& bad : {QStringList{"--listen", "127.0.0.1"}, QStringList{"--listen", "127.0.0.1:70000"},
                                   QStringList{"--listen", ":80"}, QStringList{"--db"}, QStringList{"--port", "1"}}) {
        EXPECT_FALSE(server::parseServerOptions(bad, &error)) << bad.join(u' ').toStdString();
    }
}

// The real executable: it prints its bound port, stores an upload, and on SIGTERM finishes and
// closes its database with nothing lost.
TEST(TarvikServerProcess, ServesAndStopsCleanlyOnSigterm) {
    TempTree dir;
    const QString path = dir.path("data/scores.sqlite");
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral(TARVIK_BUILD_DIR "/tarvik-server"), {"--listen", "127.0.0.1:0", "--db", path});
    ASSERT_TRUE(process.waitForStarted(5000));
    QByteArray banner;
    while (!banner.contains('\n') && process.waitForReadyRead(5000)) {
        banner += process.readAllStandardOutput();
    }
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
    EXPECT_EQ(LiveServer::code(result), 1);

    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(output.contains(QStringLiteral("POST /mac/score/info.ashx 200 cpu code=1"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("tarvik-server: stopped"))) << output.toStdString();
    EXPECT_EQ(query(path, "SELECT COUNT(*) FROM cpu_scores"), QStringLiteral("1"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
}
