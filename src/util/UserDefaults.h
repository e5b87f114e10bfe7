#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <mutex>

namespace tarvik {

// The user-defaults store: text keys with text, integer, double, boolean or list-of-text values,
// persisted as one JSON object. Every change is written at once with an atomic replace. A value
// of another type than the one asked for reads as the caller's default. A file that cannot be
// parsed is moved aside (and logged) and the store starts empty. Thread-safe.
class UserDefaults final {
public:
    explicit UserDefaults(QString filePath);

    // The store of this user: $XDG_CONFIG_HOME/Tarvik/defaults.json (~/.config when unset).
    static UserDefaults& standard();
    static QString standardPath();

    QString filePath() const { return m_filePath; }

    QString string(const QString& key, const QString& defaultValue = QString()) const;
    qint64 integer(const QString& key, qint64 defaultValue = 0) const;
    double real(const QString& key, double defaultValue = 0.0) const;
    bool boolean(const QString& key, bool defaultValue = false) const;
    QStringList stringList(const QString& key, const QStringList& defaultValue = {}) const;
    bool contains(const QString& key) const;

    // Each setter returns false when the value could not be saved (it is kept in memory).
    bool setString(const QString& key, const QString& value);
    bool setInteger(const QString& key, qint64 value);
    bool setReal(const QString& key, double value);
    bool setBoolean(const QString& key, bool value);
    bool setStringList(const QString& key, const QStringList& value);
    bool remove(const QString& key);

private:
    bool setValue(const QString& key, const QJsonValue& value);
    bool saveLocked() const;
    void load();

    QString m_filePath;
    mutable std::mutex m_mutex;
    QJsonObject m_values;
};

} // namespace tarvik
