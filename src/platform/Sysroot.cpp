/*
 * Maps absolute system paths below one root folder and reads small regular files from there.
 * fromEnvironment takes the root from TARVIK_SYSROOT and environmentProblem says why that variable
 * cannot be used. readFile and readLine both open path(absolutePath), so every reader goes through
 * the same root and byte limits.
 */
#include "platform/Sysroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvik {

// An empty root means the machine itself; cleanPath drops a trailing slash, so "/tmp/fix/" becomes
// "/tmp/fix" and path() joins without doubling the slash.
Sysroot::Sysroot(QString root)
    : m_root(root.isEmpty() ? QStringLiteral("/") : QDir::cleanPath(root)) {}

Sysroot Sysroot::fromEnvironment() {
    // A variable that is set but empty reads back as "", which the constructor turns into "/".
    // That is why environmentProblem reports that case on its own.
    return Sysroot(qEnvironmentVariable("TARVIK_SYSROOT", QStringLiteral("/")));
}

std::optional<QString> Sysroot::environmentProblem() {
    if (!qEnvironmentVariableIsSet("TARVIK_SYSROOT")) {
        return std::nullopt;
    }
    const QString root = qEnvironmentVariable("TARVIK_SYSROOT");
    if (root.isEmpty()) {
        return QStringLiteral("TARVIK_SYSROOT is set but empty; unset it to read this machine, or name a folder");
    }
    const QFileInfo folder(root);
    if (!folder.exists()) {
        return QStringLiteral("TARVIK_SYSROOT names %1, which does not exist").arg(root);
    }
    if (!folder.isDir()) {
        return QStringLiteral("TARVIK_SYSROOT names %1, which is not a folder").arg(root);
    }
    return std::nullopt;
}

QString Sysroot::path(const QString& absolutePath) const {
    if (m_root == QStringLiteral("/")) {
        return absolutePath;
    }
    // A path without its leading slash gets one: root "/tmp/fix" and "sys/class" give
    // "/tmp/fix/sys/class".
    return m_root + (absolutePath.startsWith(u'/') ? absolutePath : QStringLiteral("/") + absolutePath);
}

std::optional<QByteArray> Sysroot::readFile(const QString& absolutePath, qint64 limit) const {
    // Non-blocking, so that a pipe in a file's place cannot hold the reader.
    const int fd = ::open(QFile::encodeName(path(absolutePath)).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // sysfs and procfs files report a size of 0 or 4096: read until the end, one byte past the
    // limit at most, so that a file without an end is refused rather than read until memory ends.
    QByteArray bytes;
    char buffer[16384];
    for (;;) {
        // With the value limit 65536, each read asks for at most 16384 bytes. A file of exactly
        // 65536 bytes leaves room 1 and ends on a read of 0, while a 65537th byte makes room 0 and
        // the file is refused.
        const qint64 room = limit + 1 - bytes.size();
        if (room <= 0) {
            ::close(fd);
            return std::nullopt;
        }
        const ssize_t n = ::read(fd, buffer, static_cast<size_t>(std::min<qint64>(room, sizeof buffer)));
        if (n > 0) {
            bytes.append(buffer, n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return bytes;
}

std::optional<QString> Sysroot::readLine(const QString& absolutePath) const {
    const auto bytes = readFile(absolutePath);
    if (!bytes) {
        return std::nullopt;
    }
    const qsizetype newline = bytes->indexOf('\n');
    // An empty file gives an empty string, not nothing.
    return QString::fromUtf8(newline < 0 ? *bytes : bytes->left(newline)).trimmed();
}

} // namespace tarvik
