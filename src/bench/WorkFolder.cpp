/*
 * Creates, locks and removes the disk benchmark's work folder with descriptor-relative POSIX
 * calls. Each operation opens the home folder through openHome and reaches the folder by name from
 * that descriptor. claim() builds on create() and a non-blocking flock on the folder's own
 * descriptor, and remove() takes the same lock before walking the tree with removeEntry, so the
 * two exclude each other across processes. Error texts go through setError, so the caller sees the
 * earliest cause.
 */
#include "bench/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QtDebug>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tarvik {

namespace {

// The limit for removeEntry: the folder itself is depth 0, so entries more than 128 levels below
// it are refused rather than recursed into.
constexpr int kMaximumDepth = 128;

QString describe(const QString& what, int error) {
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

// Only the first failure is kept; a null pointer drops the message.
void setError(QString* error, const QString& text) {
    if (error != nullptr && error->isEmpty()) {
        *error = text;
    }
}

// Removes the entry `name` of the folder `parent`, descending into folders through descriptors
// opened with O_NOFOLLOW, so that no path is ever resolved through a link.
bool removeEntry(int parent, const char* name, dev_t device, int depth, const QString& shown, QString* error) {
    struct stat info {};
    // An entry that is already gone counts as removed, so a concurrent deletion is not an error.
    if (fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) {
            return true;
        }
        setError(error, describe(shown, errno));
        return false;
    }
    // Anything that is not a folder is unlinked itself, a symbolic link included, because the stat
    // above did not follow it.
    if (!S_ISDIR(info.st_mode)) {
        if (unlinkat(parent, name, 0) != 0 && errno != ENOENT) {
            setError(error, describe(shown, errno));
            return false;
        }
        return true;
    }
    // Comparing with the home folder's device stops the walk at a mount point inside the tree.
    if (info.st_dev != device) {
        setError(error, shown + QStringLiteral(": a folder of another device, left in place"));
        return false;
    }
    if (depth > kMaximumDepth) {
        setError(error, shown + QStringLiteral(": folders nested too deeply"));
        return false;
    }
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        setError(error, describe(shown, errno));
        return false;
    }
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        setError(error, describe(shown, errno));
        close(fd);
        return false;
    }
    bool removed = true;
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        const QString child = shown + u'/' + QString::fromLocal8Bit(entry->d_name);
        // The recursive call comes first in the && so that one failing child still lets its
        // siblings be tried; removed stays false afterwards.
        removed = removeEntry(fd, entry->d_name, device, depth + 1, child, error) && removed;
    }
    closedir(dir);
    // The folder itself is removed only once every child went, and its vanishing meanwhile is not
    // an error.
    if (removed && unlinkat(parent, name, AT_REMOVEDIR) != 0 && errno != ENOENT) {
        setError(error, describe(shown, errno));
        return false;
    }
    return removed;
}

} // namespace

WorkFolder::WorkFolder(QString homePath)
    : m_homePath(std::move(homePath)) {}

WorkFolder WorkFolder::forCurrentUser() {
    return WorkFolder(QDir::homePath());
}

QString WorkFolder::path() const {
    return m_homePath + QStringLiteral("/") + folderName + QStringLiteral("/");
}

QString WorkFolder::filePath(const QString& name) const {
    return path() + name;
}

int WorkFolder::openHome(QString* error) const {
    const QString clean = QDir::cleanPath(m_homePath);
    // Rejects an empty or relative home and the root: "/home/u/" cleans to "/home/u" and passes,
    // while "/" or "" gives -1.
    if (m_homePath.isEmpty() || !QDir::isAbsolutePath(clean) || clean == QStringLiteral("/")) {
        setError(error, QStringLiteral("no usable home folder: '") + m_homePath + u'\'');
        return -1;
    }
    const int fd = open(QFile::encodeName(clean).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, describe(clean, errno));
    }
    return fd;
}

bool WorkFolder::exists() const {
    struct stat info {};
    const QByteArray name = QFile::encodeName(QDir::cleanPath(m_homePath) + u'/' + folderName);
    // lstat does not follow a link, so a link named .TRVK pointing to a folder returns false.
    return lstat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WorkFolder::create(QString* error) const {
    const int home = openHome(error);
    if (home < 0) {
        return false;
    }
    const QByteArray name = QFile::encodeName(folderName);
    // Mode 0700 keeps the new folder to its owner; an existing name is accepted only when the
    // stat, not following links, finds a folder.
    bool created = mkdirat(home, name.constData(), 0700) == 0;
    if (!created && errno == EEXIST) {
        struct stat info {};
        created = fstatat(home, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
        if (!created) {
            setError(error, path() + QStringLiteral(": exists and is not a folder"));
        }
    } else if (!created) {
        setError(error, describe(path(), errno));
    }
    close(home);
    return created;
}

bool WorkFolder::remove(QString* error) const {
    const int home = openHome(error);
    if (home < 0) {
        return false;
    }
    struct stat homeInfo {};
    bool removed = fstat(home, &homeInfo) == 0;
    const QByteArray name = QFile::encodeName(folderName);
    if (!removed) {
        setError(error, describe(m_homePath, errno));
    } else {
        // The lock of a live run keeps its folder; a link or a file in the folder's place has none.
        const int folder = openat(home, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // A folder another process holds makes flock fail at once because of LOCK_NB; when the
        // open fails, as for a link or a file, there is no lock to test and removeEntry deals with
        // the name.
        if (folder >= 0 && flock(folder, LOCK_EX | LOCK_NB) != 0) {
            setError(error, QDir::cleanPath(path()) + QStringLiteral(": in use by a running disk benchmark"));
            removed = false;
        } else {
            // The lock stays held until the close below, so a claim attempted during the removal
            // finds it busy, waits and retries.
            removed = removeEntry(home, name.constData(), homeInfo.st_dev, 0, QDir::cleanPath(path()), error);
        }
        if (folder >= 0) {
            close(folder);
        }
    }
    close(home);
    return removed;
}

std::optional<WorkFolder::Claim> WorkFolder::claim(QString* error) const {
    constexpr int kAttempts = 50;
    const QByteArray name = QFile::encodeName(folderName);
    // With 50 attempts and 100 ms after each busy lock, a held folder is waited for about five
    // seconds before the claim fails.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (!create(error)) {
            return std::nullopt;
        }
        const int home = openHome(error);
        if (home < 0) {
            return std::nullopt;
        }
        const int folder = openat(home, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) {
            close(home);
            continue; // removed or replaced since create(): start again
        }
        if (flock(folder, LOCK_EX | LOCK_NB) == 0) {
            // Still the folder at the name (a removal may have ended just before the lock was had)?
            struct stat locked {};
            struct stat named {};
            // The device and inode of the locked descriptor must match what the name points to
            // now; a folder removed and recreated in between has a new inode, so the loop locks
            // again.
            const bool same = fstat(folder, &locked) == 0 &&
                              fstatat(home, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                              locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
            close(home);
            if (same) {
                // The descriptor moves into the Claim, whose destruction closes it and so releases
                // the lock.
                return Claim(folder);
            }
            close(folder);
            continue;
        }
        close(folder);
        close(home);
        usleep(100 * 1000);
    }
    setError(error, QDir::cleanPath(path()) + QStringLiteral(": in use by another running disk benchmark"));
    return std::nullopt;
}

void WorkFolder::removeLeftover(const QString& homePath) {
    const WorkFolder folder(homePath);
    if (!folder.exists()) {
        return;
    }
    QString error;
    if (folder.remove(&error)) {
        qInfo().noquote() << "removed the work folder a stopped disk benchmark left:" << folder.path();
    } else {
        qInfo().noquote() << "work folder not removed:" << error;
    }
}

WorkFolder::Claim::Claim(int fd)
    : m_fd(fd) {}

// Leaving -1 in the source means only one object ever closes the descriptor.
WorkFolder::Claim::Claim(Claim&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)) {}

WorkFolder::Claim& WorkFolder::Claim::operator=(Claim&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) {
            close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

WorkFolder::Claim::~Claim() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

} // namespace tarvik
