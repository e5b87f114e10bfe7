/*
 * Measures a folder's file system through statvfs, returning the call's errno as a POSIX-domain
 * error when it fails.
 */
#include "platform/linux/LinuxFileSystemInfo.h"

#include <cerrno>
#include <sys/statvfs.h>

namespace tarvik {

std::variant<FileSystemSize, FileSystemError> LinuxFileSystemInfo::attributes(const QString& path) {
    struct statvfs info {};
    if (statvfs(path.toLocal8Bit().constData(), &info) != 0) {
        return FileSystemError{QStringLiteral("NSPOSIXErrorDomain"), static_cast<long>(errno)};
    }
    FileSystemSize size;
    size.totalBytes = static_cast<quint64>(info.f_blocks) * info.f_frsize;
    size.freeBytes = static_cast<quint64>(info.f_bavail) * info.f_frsize;
    // For example, f_bfree 1000, f_bavail 950 and f_frsize 4096 -> 204800 reserved bytes.
    // Otherwise reservedBytes keeps its default.
    if (info.f_bfree > info.f_bavail) {
        size.reservedBytes = static_cast<quint64>(info.f_bfree - info.f_bavail) * info.f_frsize;
    }
    return size;
}

} // namespace tarvik
