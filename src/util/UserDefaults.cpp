#include "util/UserDefaults.h"
#include "util/Logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QtDebug>

#include <cmath>

namespace tarvik {

UserDefaults::UserDefaults(QString filePath)
    : m_filePath(std::move(filePath)) {
    load();
}

QString UserDefaults::standardPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) {
        base = QDir::homePath() + QStringLiteral("/.config");
    }
    return base + QStringLiteral("/Tarvik/defaults.json");
}

UserDefaults& UserDefaults::standard() {
    static UserDefaults store(standardPath());
    return store;
}

void UserDefaults::load() {
    QFile file(m_filePath);
    if (!file.exists()) {
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcUtil).noquote() << "Tarvik defaults: cannot read" << m_filePath << "-" << file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        m_values = doc.object();
        return;
    }
    const QString aside = m_filePath + QStringLiteral(".corrupt-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddThhmmsszzz"));
    const bool moved = QFile::rename(m_filePath, aside);
    qCWarning(lcUtil).noquote() << "Tarvik defaults: unreadable store" << m_filePath
                                << (moved ? "moved aside to " + aside : QStringLiteral("could not be moved aside"))
                                << "- starting empty";
}

bool UserDefaults::saveLocked() const {
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcUtil).noquote() << "Tarvik defaults: cannot write" << m_filePath << "-" << file.errorString();
        return false;
    }
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        qCWarning(lcUtil).noquote() << "Tarvik defaults: cannot save" << m_filePath << "-" << file.errorString();
        return false;
    }
    return true;
}

bool UserDefaults::setValue(const QString& key, const QJsonValue& value) {
    std::lock_guard lock(m_mutex);
    m_values.insert(key, value);
    return saveLocked();
}

QString UserDefaults::string(const QString& key, const QString& defaultValue) const {
    std::lock_guard lock(m_mutex);
    const QJsonValue v = m_values.value(key);
    return v.isString() ? v.toString() : defaultValue;
}

qint64 UserDefaults::integer(const QString& key, qint64 defaultValue) const {
    std::lock_guard lock(m_mutex);
    const QJsonValue v = m_values.value(key);
    if (!v.isDouble()) {
        return defaultValue;
    }
    // JSON keeps one number type: an integer is a number without a fractional part in range.
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9007199254740992.0) {
        return defaultValue;
    }
    return static_cast<qint64>(d);
}

double UserDefaults::real(const QString& key, double defaultValue) const {
    std::lock_guard lock(m_mutex);
    const QJsonValue v = m_values.value(key);
    return v.isDouble() ? v.toDouble() : defaultValue;
}

bool UserDefaults::boolean(const QString& key, bool defaultValue) const {
    std::lock_guard lock(m_mutex);
    const QJsonValue v = m_values.value(key);
    return v.isBool() ? v.toBool() : defaultValue;
}

QStringList UserDefaults::stringList(const QString& key, const QStringList& defaultValue) const {
    std::lock_guard lock(m_mutex);
    const QJsonValue v = m_values.value(key);
    if (!v.isArray()) {
        return defaultValue;
    }
    QStringList list;
    for (const QJsonValue& item : v.toArray()) {
        if (!item.isString()) {
            return defaultValue;
        }
        list.append(item.toString());
    }
    return list;
}

bool UserDefaults::contains(const QString& key) const {
    std::lock_guard lock(m_mutex);
    return m_values.contains(key);
}

bool UserDefaults::setString(const QString& key, const QString& value) {
    return setValue(key, value);
}

bool UserDefaults::setInteger(const QString& key, qint64 value) {
    return setValue(key, static_cast<double>(value));
}

bool UserDefaults::setReal(const QString& key, double value) {
    // JSON has no representation for NaN or infinities; such a value is not stored.
    if (!std::isfinite(value)) {
        qCWarning(lcUtil).noquote() << "Tarvik defaults: refusing non-finite value for" << key;
        return false;
    }
    return setValue(key, value);
}

bool UserDefaults::setBoolean(const QString& key, bool value) {
    return setValue(key, value);
}

bool UserDefaults::setStringList(const QString& key, const QStringList& value) {
    return setValue(key, QJsonArray::fromStringList(value));
}

bool UserDefaults::remove(const QString& key) {
    std::lock_guard lock(m_mutex);
    m_values.remove(key);
    return saveLocked();
}

} // namespace tarvik
