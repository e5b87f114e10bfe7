#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <map>
#include <mutex>
#include <optional>

namespace tarvik {

// The user-defaults store: text keys with text, integer, double, boolean or list-of-text values,
// persisted as one JSON object. A value of another type than the one asked for reads as the
// caller's default. A file that cannot be parsed is moved aside (and logged) and the store starts
// empty. Thread-safe.
//
// Several processes share the file (the window and tarvik-cli runs). Every change is saved at once
// as a merge: under an advisory lock on "<file>.lock", the file is read again, only the keys this
// process set or removed since it last read are applied, and the result replaces the file
// atomically, so a reader sees the file before or after a save, never a mixture, and no process
// erases another's keys with a stale copy. Reads follow the file: when another process has
// replaced it, the next read loads it again.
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

    // Identity of the file as last read (or written) by this process: a replace changes it.
    struct FileStamp {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    };

private:
    bool change(const QString& key, const std::optional<QJsonValue>& value);
    bool saveLocked();
    void refreshLocked() const;
    std::optional<QJsonObject> readFileLocked() const;
    FileStamp currentStamp() const;

    QString m_filePath;
    mutable std::mutex m_mutex;
    // The file's content as last read, with this process's unsaved changes applied.
    mutable QJsonObject m_values;
    mutable FileStamp m_stamp;
    mutable bool m_loaded = false;
    // Keys set (a value) or removed (nothing) by this process and not yet saved.
    mutable std::map<QString, std::optional<QJsonValue>> m_pending;
};

} // namespace tarvik
