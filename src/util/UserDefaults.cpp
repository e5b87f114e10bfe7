/*
 * Keeps a JSON object of settings in one file, guarded by a mutex within the process and by flock
 * on a sibling .lock file while saving. Reads reload the file whenever its stamp (device, inode,
 * size, nanosecond mtime) differs from the last one read. Each setter records a pending change,
 * applies it in memory and saves by re-reading the file under the lock, merging the pending
 * changes in and replacing the file whole. Pending changes are cleared only after a successful
 * commit, and every reload reapplies them.
 */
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

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvik {

namespace {

// Holds the advisory lock on "<store>.lock" for as long as it lives.
class StoreLock final {
public:
    // Opens or creates the lock file with mode 0600 and blocks in flock until the exclusive lock
    // is granted, retrying when a signal interrupts the wait; any other failure leaves held()
    // false with the error text.
    explicit StoreLock(const QString& storePath) {
        const QByteArray path = QFile::encodeName(storePath + QStringLiteral(".lock"));
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        while (flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                m_error = QString::fromLocal8Bit(std::strerror(errno));
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~StoreLock() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool held() const { return m_fd >= 0; }
    QString error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

// Folds seconds and nanoseconds into one count: 10 s and 5 ns give 10000000005.
UserDefaults::FileStamp stampOf(const struct stat& info) {
    return UserDefaults::FileStamp{true, static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino),
                                   static_cast<qint64>(info.st_size),
                                   static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// A present value inserts or replaces the key; an empty optional removes it.
void applyChanges(QJsonObject& values, const std::map<QString, std::optional<QJsonValue>>& changes) {
    for (const auto& [key, value] : changes) {
        if (value) {
            values.insert(key, *value);
        } else {
            values.remove(key);
        }
    }
}

} // namespace

// If the file cannot be opened here, m_loaded stays false and every later read tries again.
UserDefaults::UserDefaults(QString filePath)
    : m_filePath(std::move(filePath)) {
    std::lock_guard lock(m_mutex);
    refreshLocked();
}

// With XDG_CONFIG_HOME unset and home /home/u, this gives /home/u/.config/Tarvik/defaults.json.
QString UserDefaults::standardPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) {
        base = QDir::homePath() + QStringLiteral("/.config");
    }
    return base + QStringLiteral("/Tarvik/defaults.json");
}

// A function-local static, built on the first call; C++ makes that first construction thread-safe.
UserDefaults& UserDefaults::standard() {
    static UserDefaults store(standardPath());
    return store;
}

// A file that cannot be stat'ed gives the empty stamp, the same value readFileLocked records for a
// missing file, so a missing file is not reloaded until it appears.
UserDefaults::FileStamp UserDefaults::currentStamp() const {
    struct stat info {};
    if (::stat(QFile::encodeName(m_filePath).constData(), &info) != 0) {
        return FileStamp{};
    }
    return stampOf(info);
}

std::optional<QJsonObject> UserDefaults::readFileLocked() const {
    QFile file(m_filePath);
    if (!file.exists()) {
        m_stamp = FileStamp{};
        return QJsonObject();
    }
    // An existing file that cannot be opened gives nothing, and callers keep their current values.
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcUtil).noquote() << "Tarvik defaults: cannot read" << m_filePath << "-" << file.errorString();
        return std::nullopt;
    }
    // The stamp of the very file read: a replace after this point is seen by the next read.
    struct stat info {};
    if (fstat(file.handle(), &info) == 0) {
        m_stamp = stampOf(info);
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Only a JSON object is accepted; a top-level array or bad syntax counts as corrupt.
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        return doc.object();
    }
    const QString aside = m_filePath + QStringLiteral(".corrupt-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddThhmmsszzz"));
    const bool moved = QFile::rename(m_filePath, aside);
    qCWarning(lcUtil).noquote() << "Tarvik defaults: unreadable store" << m_filePath
                                << (moved ? "moved aside to " + aside : QStringLiteral("could not be moved aside"))
                                << "- starting empty";
    // After a successful rename this is usually the empty stamp; if the rename failed, it stamps
    // the corrupt file so it is not re-read until it changes.
    m_stamp = currentStamp();
    return QJsonObject();
}

void UserDefaults::refreshLocked() const {
    if (m_loaded && currentStamp() == m_stamp) {
        return;
    }
    // A file that exists but cannot be read keeps what this process knew.
    if (auto values = readFileLocked()) {
        m_values = std::move(*values);
        // Unsaved local changes are laid over the reloaded file, so another process's write does
        // not hide them.
        applyChanges(m_values, m_pending);
        m_loaded = true;
    }
}

bool UserDefaults::saveLocked() {
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    const StoreLock lock(m_filePath);
    if (!lock.held()) {
        qCWarning(lcUtil).noquote() << "Tarvik defaults: cannot lock" << m_filePath << "-" << lock.error();
        return false;
    }
    // Another process may have saved since this one last read: merge into its file.
    std::optional<QJsonObject> merged = readFileLocked();
    // An unreadable file stops the save rather than overwriting values this process never saw.
    if (!merged) {
        return false;
    }
    applyChanges(*merged, m_pending);
    m_values = *merged;
    m_loaded = true;
    // QSaveFile writes a temporary file and renames it over the store on commit, so readers never
    // see half a file.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcUtil).noquote() << "Tarvik defaults: cannot write" << m_filePath << "-" << file.errorString();
        return false;
    }
    file.write(QJsonDocument(*merged).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        qCWarning(lcUtil).noquote() << "Tarvik defaults: cannot save" << m_filePath << "-" << file.errorString();
        return false;
    }
    // After a failed save the pending changes stay, and they are retried with the next change.
    m_pending.clear();
    // Recording the new file's stamp keeps this process from reloading its own write.
    m_stamp = currentStamp();
    return true;
}

bool UserDefaults::change(const QString& key, const std::optional<QJsonValue>& value) {
    std::lock_guard lock(m_mutex);
    // A later change to the same key replaces the earlier pending one; nullopt means removal.
    m_pending[key] = value;
    if (value) {
        m_values.insert(key, *value);
    } else {
        m_values.remove(key);
    }
    return saveLocked();
}

QString UserDefaults::string(const QString& key, const QString& defaultValue) const {
    std::lock_guard lock(m_mutex);
    refreshLocked();
    const QJsonValue v = m_values.value(key);
    return v.isString() ? v.toString() : defaultValue;
}

qint64 UserDefaults::integer(const QString& key, qint64 defaultValue) const {
    std::lock_guard lock(m_mutex);
    refreshLocked();
    const QJsonValue v = m_values.value(key);
    if (!v.isDouble()) {
        return defaultValue;
    }
    // JSON keeps one number type: an integer is a number without a fractional part in range.
    const double d = v.toDouble();
    // Rejects fractions and magnitudes above 2^53, where doubles stop holding every integer: 3.0
    // gives 3, while 2.5 and 1e17 give the default.
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9007199254740992.0) {
        return defaultValue;
    }
    return static_cast<qint64>(d);
}

// Any stored number is returned, integral or not; a text such as "1.5" gives the default.
double UserDefaults::real(const QString& key, double defaultValue) const {
    std::lock_guard lock(m_mutex);
    refreshLocked();
    const QJsonValue v = m_values.value(key);
    return v.isDouble() ? v.toDouble() : defaultValue;
}

bool UserDefaults::boolean(const QString& key, bool defaultValue) const {
    std::lock_guard lock(m_mutex);
    refreshLocked();
    const QJsonValue v = m_values.value(key);
    return v.isBool() ? v.toBool() : defaultValue;
}

QStringList UserDefaults::stringList(const QString& key, const QStringList& defaultValue) const {
    std::lock_guard lock(m_mutex);
    refreshLocked();
    const QJsonValue v = m_values.value(key);
    if (!v.isArray()) {
        return defaultValue;
    }
    QStringList list;
    for (const QJsonValue& item : v.toArray()) {
        // One non-string item voids the whole list: ["a", 1] reads as the default.
        if (!item.isString()) {
            return defaultValue;
        }
        list.append(item.toString());
    }
    return list;
}

bool UserDefaults::contains(const QString& key) const {
    std::lock_guard lock(m_mutex);
    refreshLocked();
    return m_values.contains(key);
}

bool UserDefaults::setString(const QString& key, const QString& value) {
    return change(key, QJsonValue(value));
}

bool UserDefaults::setInteger(const QString& key, qint64 value) {
    return change(key, QJsonValue(static_cast<double>(value)));
}

bool UserDefaults::setReal(const QString& key, double value) {
    // JSON has no representation for NaN or infinities; such a value is not stored.
    if (!std::isfinite(value)) {
        qCWarning(lcUtil).noquote() << "Tarvik defaults: refusing non-finite value for" << key;
        return false;
    }
    return change(key, QJsonValue(value));
}

bool UserDefaults::setBoolean(const QString& key, bool value) {
    return change(key, QJsonValue(value));
}

bool UserDefaults::setStringList(const QString& key, const QStringList& value) {
    return change(key, QJsonValue(QJsonArray::fromStringList(value)));
}

bool UserDefaults::remove(const QString& key) {
    return change(key, std::nullopt);
}

} // namespace tarvik
