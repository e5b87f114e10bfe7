/*
 * Builds signed upload forms the way the application does, gives each test a fresh database, and
 * runs a ScoringServer on a loopback port for HTTP requests. signedScore and signedDeviceReport
 * sign their fields with wireKeys before adding the unsigned extras. LiveServer::post then adds a
 * device key seal unless the fields already carry a body signature. TestDatabase yields either a
 * SQLite path or a newly created PostgreSQL database that its destructor drops. The server's log
 * callback runs on server threads and appends under a mutex; logLines polls that list.
 */
#include "server/ServerHarness.h"

#include "server/SqlEngines.h"

#include "api/BodySignature.h"
#include <QCoreApplication>

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace tarvik::test {

// The pair LiveServer configures the server with; uploads signed with any other pair are refused
// with code 3 in the server tests.
SigningKeys wireKeys() {
    return SigningKeys{QStringLiteral("fqjwrrZbfCNNIQAIS"), QStringLiteral("EnvlvsNowHTILDJUIBK9886MPGBALQNFIIDY")};
}

// Fields are joined in the map's key order. Spaces are left out of percent-encoding and then
// turned into '+', while a literal '+' was already encoded as %2B, so the two cannot be confused.
// For example, "Apple M1" becomes "Apple+M1".
std::string formBody(const Parameters& fields) {
    QByteArray body;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (!body.isEmpty()) {
            body += '&';
        }
        body += QUrl::toPercentEncoding(it.key(), " ") + '=' + QUrl::toPercentEncoding(it.value(), " ");
    }
    body.replace(' ', '+');
    return body.toStdString();
}

// Only type, uuid, nonce, time and ver are signed. The signature is computed before the other
// fields are added, so neither the extras nor own are covered by it. A negative time means the
// current request time; a given time lets tests send stale or future times. own is inserted last,
// so any of its keys replaces the same-named field.
Parameters signedScore(const QString& type, const QString& uuid, const Parameters& own, qint64 time,
                       const SigningKeys& keys) {
    Parameters fields{{"type", type},
                      {"uuid", uuid},
                      {"nonce", *Common::randomString(10)},
                      {"time", time < 0 ? Common::requestTime() : QString::number(time)},
                      {"ver", "1.0.0"}};
    fields.insert("sign", Common::signParameters(fields, keys));
    fields.insert("userid", "0");
    fields.insert("username", "N/A");
    fields.insert("fr", "macOS");
    fields.insert(own);
    return fields;
}

// All ten report fields are signed. userid, username and fr are added afterwards and left
// unsigned.
Parameters signedDeviceReport(const QString& uuid, const QString& cpu) {
    Parameters fields{{"uuid", uuid},
                      {"nonce", *Common::randomString(10)},
                      {"time", Common::requestTime()},
                      {"cpu", cpu},
                      {"mbid", "Mac-7BA5B2D9E42DDD94"},
                      {"video", "AMD Radeon Pro 5500M"},
                      {"memory", "Samsung DDR4 2667"},
                      {"display", "Color LCD"},
                      {"hdisk", "APPLE SSD AP1024N"},
                      {"ver", "1.0.0"}};
    fields.insert("sign", Common::signParameters(fields, wireKeys()));
    fields.insert("userid", "0");
    fields.insert("username", "");
    fields.insert("fr", "macOS");
    return fields;
}

// The seed is the SHA-256 of the name's UTF-8 bytes, so the same name always gives the same key.
std::unique_ptr<DeviceKey> testKey(const QString& name) {
    return DeviceKey::fromSeed(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256));
}

// fields is a copy, and seal changes that copy. Without a key, one derived from the fields' uuid
// is made and kept alive only for this call.
Parameters sealed(const char* path, Parameters fields, const DeviceKey* key) {
    std::unique_ptr<DeviceKey> own;
    if (!key) {
        own = testKey(fields.value(QStringLiteral("uuid")));
        key = own.get();
    }
    key->seal(QString::fromLatin1(path), fields);
    return fields;
}

// Only PostgreSQL has a precondition; SQLite always gives an empty reason.
QString TestDatabase::unavailable(Engine engine) {
    if (engine == Engine::Postgres && qEnvironmentVariableIsEmpty("TARVIK_TEST_POSTGRES")) {
        return QStringLiteral("PostgreSQL not tested: set TARVIK_TEST_POSTGRES to a cluster's URL "
                              "(scripts/pg-cluster.sh start DIR prints one)");
    }
    return {};
}

namespace {

// The cluster's URL with another database name in its path.
QString withDatabase(const QString& url, const QString& name) {
    // Keeps the scheme, host, port and credentials of the cluster URL and replaces only the path.
    QUrl parsed(url);
    parsed.setPath(u'/' + name);
    return parsed.toString();
}

// Opens a new admin connection for each statement. A failure records a non-fatal test failure and
// returns false so the caller can stop.
bool runOnCluster(const QString& sql) {
    QString error;
    auto admin = server::openPostgresConnection(qEnvironmentVariable("TARVIK_TEST_POSTGRES"), &error);
    if (!admin || !admin->run(sql)) {
        ADD_FAILURE() << "PostgreSQL: " << (admin ? admin->error() : error).toStdString();
        return false;
    }
    return true;
}

} // namespace

// SQLite needs only a path inside this object's temporary folder. For PostgreSQL, the name joins
// the process id and a counter, so tests in this process and in parallel test processes get
// distinct databases. It is built from lowercase letters, digits and underscores only, so it
// stands unquoted in the SQL. A leftover database of that name from an earlier run is dropped
// first. On any failure location stays empty.
TestDatabase::TestDatabase(Engine engine) {
    if (engine == Engine::Sqlite) {
        m_location = m_dir.path("scores.sqlite");
        return;
    }
    if (!unavailable(engine).isEmpty()) {
        return;
    }
    // Atomic so that databases made on different threads still get distinct numbers.
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("tarvik_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
    if (runOnCluster(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name)) &&
        runOnCluster(QStringLiteral("CREATE DATABASE %1").arg(name))) {
        m_postgresName = name;
        m_location = withDatabase(qEnvironmentVariable("TARVIK_TEST_POSTGRES"), name);
    }
}

TestDatabase::~TestDatabase() {
    if (!m_postgresName.isEmpty()) {
        // WITH (FORCE) drops the database even while connections to it remain open.
        runOnCluster(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_postgresName));
    }
}

// An empty location means a SQLite file in this object's own temporary folder. The defaults give
// eight worker threads, no automatic statistics refresh, no per-device or per-address limits and
// no admin token. adjust runs last, so a test can override any of them.
LiveServer::LiveServer(const QString& location, const std::function<void(server::ServerSettings&)>& adjust) {
    QString error;
    m_store = server::openScoreDatabase(location.isEmpty() ? m_dir.path("scores.sqlite") : location, &error);
    if (!m_store) {
        ADD_FAILURE() << error.toStdString();
        return;
    }
    server::ServerSettings settings;
    settings.keys = wireKeys();
    settings.threads = 8;
    settings.statisticsIntervalSeconds = 0;
    settings.perDevice = {};
    settings.perAddress = {};
    settings.adminToken.clear();
    if (adjust) {
        adjust(settings);
    }
    // The log callback runs on server threads, so appends take the mutex that logLines also takes.
    m_server = std::make_unique<server::ScoringServer>(*m_store, settings, [this](const QString& line) {
        std::lock_guard lock(m_logMutex);
        m_log.append(line);
    });
    // Port 0 lets the system choose a free port, and bind returns the chosen one. A failed bind
    // leaves the port at 0 and records a failure.
    m_port = m_server->bind(QStringLiteral("127.0.0.1"), 0).value_or(0);
    if (m_port == 0 || !m_server->start()) {
        ADD_FAILURE() << "the server did not start";
    }
}

// Stops the server while the store it uses still exists.
LiveServer::~LiveServer() {
    if (m_server) {
        m_server->stop();
    }
}

httplib::Result LiveServer::post(const char* path, const Parameters& fields) {
    // A body signature field marks fields that are already sealed; they are sent unchanged.
    if (fields.contains(QLatin1String(kBodySignatureField))) {
        return postUnsealed(path, fields);
    }
    return postUnsealed(path, sealed(path, fields));
}

httplib::Result LiveServer::postUnsealed(const char* path, const Parameters& fields) {
    return postRaw(path, formBody(fields), "application/x-www-form-urlencoded; charset=UTF-8");
}

httplib::Result LiveServer::postRaw(const char* path, const std::string& body, const char* contentType) {
    // A new client for each request, so no connection is reused between calls.
    httplib::Client client("127.0.0.1", m_port);
    return client.Post(path, body, contentType);
}

httplib::Result LiveServer::get(const char* path, const httplib::Headers& headers) {
    httplib::Client client("127.0.0.1", m_port);
    return client.Get(path, headers);
}

int LiveServer::code(const httplib::Result& result) {
    if (!result) {
        return -1;
    }
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(result->body));
    // Also -1 when the body is not a JSON object or has no integer "code".
    return json.isObject() ? json.object().value(QStringLiteral("code")).toInt(-1) : -1;
}

server::StoreCounts LiveServer::counts() {
    // When the counts cannot be read, every field is -1, which no expected count equals.
    return m_store->counts().value_or(server::StoreCounts{-1, -1, -1, -1, -1});
}

// Polls every 10 ms, up to 500 times, about 5 s in all. The lock is released while sleeping so
// server threads can append. With count 0 it returns at once. After the timeout it returns
// whatever lines have arrived.
QStringList LiveServer::logLines(int count) {
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard lock(m_logMutex);
            if (m_log.size() >= count) {
                return m_log;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::lock_guard lock(m_logMutex);
    return m_log;
}

} // namespace tarvik::test
