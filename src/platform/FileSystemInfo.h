#pragma once

#include <QString>

#include <variant>

namespace tarvik {

struct FileSystemSize {
    quint64 totalBytes = 0;
    quint64 freeBytes = 0; // available to an unprivileged user
    // Free blocks only the superuser may fill (ext4 keeps 5 % by default). They are neither used
    // nor available to the user, so the use figure leaves them out, as `df` does.
    quint64 reservedBytes = 0;
};

struct FileSystemError {
    QString domain;
    long code = 0;
};

// Size and free space of the file system that holds a folder.
class FileSystemInfoSource {
public:
    virtual ~FileSystemInfoSource() = default;
    virtual std::variant<FileSystemSize, FileSystemError> attributes(const QString& path) = 0;
};

} // namespace tarvik
