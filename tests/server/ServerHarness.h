#pragma once

#include "api/Common.h"
#include "api/DeviceKey.h"
#include "server/ScoreDatabase.h"
#include "server/ScoringServer.h"
#include "support/Fixtures.h"

#include <QJsonObject>
#include <QStringList>

#include <httplib.h>

#include <functional>
#include <memory>
#include <mutex>

namespace tarvik::test {

// The signing literals the application sends by default.
SigningKeys wireKeys();

// URL-form encoding as a browser does it: spaces as "+", everything else but unreserved
// characters percent-encoded.
std::string formBody(const Parameters& fields);

// A score upload as the application builds it: the signed five, "sign", then the rest.
Parameters signedScore(const QString& type, const QString& uuid, const Parameters& own, qint64 time = -1,
                       const SigningKeys& keys = wireKeys());
// A device report with the processor name `cpu`.
Parameters signedDeviceReport(const QString& uuid, const QString& cpu);

// A fresh, empty database for one test: a SQLite file in a temporary folder, or a new database on
// the PostgreSQL cluster named by TARVIK_TEST_POSTGRES (a libpq URL of its maintenance database),
// dropped again at the end.
class TestDatabase final {
public:
    enum class Engine {
        Sqlite,
        Postgres,
    };
    explicit TestDatabase(Engine engine);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Why this engine cannot be tested here; empty when it can.
    static QString unavailable(Engine engine);
    // What --db takes: a file path or a postgresql:// URL; empty when the database could not be made.
    const QString& location() const { return m_location; }

private:
    TempTree m_dir;
    QString m_location;
    QString m_postgresName;
};

// A device key made from `name`: the same name gives the same key.
std::unique_ptr<DeviceKey> testKey(const QString& name);
// `fields` with the public key and the whole-body signature of `key` (by default the key named
// after the fields' "uuid") for `path`.
Parameters sealed(const char* path, Parameters fields, const DeviceKey* key = nullptr);

// A tarvik-server on a free loopback port over a temporary SQLite database, or over `location`.
class LiveServer final {
public:
    // Rate limits are off and the statistics are refreshed by hand unless `adjust` sets them.
    explicit LiveServer(const QString& location = {}, const std::function<void(server::ServerSettings&)>& adjust = {});
    explicit LiveServer(const std::function<void(server::ServerSettings&)>& adjust)
        : LiveServer(QString(), adjust) {}
    ~LiveServer();

    // Posts the fields as they are when they carry a body signature, else sealed by the key named
    // after their "uuid".
    httplib::Result post(const char* path, const Parameters& fields);
    httplib::Result postUnsealed(const char* path, const Parameters& fields);
    httplib::Result postRaw(const char* path, const std::string& body,
                            const char* contentType = "application/x-www-form-urlencoded");
    httplib::Result get(const char* path, const httplib::Headers& headers = {});
    // The answer's "code", or -1 when there is no JSON answer.
    static int code(const httplib::Result& result);

    server::StoreCounts counts();
    server::ScoreDatabase& store() { return *m_store; }
    // The log so far, once it has at least `count` lines (the line follows the answer) or after 5 s.
    QStringList logLines(int count = 0);
    int port() const { return m_port; }

private:
    TempTree m_dir;
    std::unique_ptr<server::ScoreDatabase> m_store;
    std::unique_ptr<server::ScoringServer> m_server;
    int m_port = 0;
    std::mutex m_logMutex;
    QStringList m_log;
};

} // namespace tarvik::test
