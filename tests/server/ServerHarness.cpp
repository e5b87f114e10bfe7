#include "server/ServerHarness.h"

#include "api/BodySignature.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QUrl>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace tarvik::test {

SigningKeys wireKeys() {
    return SigningKeys{QStringLiteral("fqjwrrZbfCNNIQAIS"), QStringLiteral("EnvlvsNowHTILDJUIBK9886MPGBALQNFIIDY")};
}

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

std::unique_ptr<DeviceKey> testKey(const QString& name) {
    return DeviceKey::fromSeed(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256));
}

Parameters sealed(const char* path, Parameters fields, const DeviceKey* key) {
    std::unique_ptr<DeviceKey> own;
    if (!key) {
        own = testKey(fields.value(QStringLiteral("uuid")));
        key = own.get();
    }
    key->seal(QString::fromLatin1(path), fields);
    return fields;
}

LiveServer::LiveServer(const std::function<void(server::ServerSettings&)>& adjust) {
    QString error;
    m_store = server::SqliteStore::open(m_dir.path("scores.sqlite"), &error);
    if (!m_store) {
        ADD_FAILURE() << error.toStdString();
        return;
    }
    server::ServerSettings settings;
    settings.keys = wireKeys();
    settings.threads = 8;
    settings.perDevice = {};
    settings.perAddress = {};
    settings.adminToken.clear();
    if (adjust) {
        adjust(settings);
    }
    m_server = std::make_unique<server::ScoringServer>(*m_store, settings, [this](const QString& line) {
        std::lock_guard lock(m_logMutex);
        m_log.append(line);
    });
    m_port = m_server->bind(QStringLiteral("127.0.0.1"), 0).value_or(0);
    if (m_port == 0 || !m_server->start()) {
        ADD_FAILURE() << "the server did not start";
    }
}

LiveServer::~LiveServer() {
    if (m_server) {
        m_server->stop();
    }
}

httplib::Result LiveServer::post(const char* path, const Parameters& fields) {
    if (fields.contains(QLatin1String(kBodySignatureField))) {
        return postUnsealed(path, fields);
    }
    return postUnsealed(path, sealed(path, fields));
}

httplib::Result LiveServer::postUnsealed(const char* path, const Parameters& fields) {
    return postRaw(path, formBody(fields), "application/x-www-form-urlencoded; charset=UTF-8");
}

httplib::Result LiveServer::postRaw(const char* path, const std::string& body, const char* contentType) {
    httplib::Client client("127.0.0.1", m_port);
    return client.Post(path, body, contentType);
}

httplib::Result LiveServer::get(const char* path) {
    httplib::Client client("127.0.0.1", m_port);
    return client.Get(path);
}

int LiveServer::code(const httplib::Result& result) {
    if (!result) {
        return -1;
    }
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(result->body));
    return json.isObject() ? json.object().value(QStringLiteral("code")).toInt(-1) : -1;
}

server::StoreCounts LiveServer::counts() {
    return m_store->counts().value_or(server::StoreCounts{-1, -1, -1, -1, -1});
}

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
