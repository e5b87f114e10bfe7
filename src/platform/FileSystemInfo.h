#pragma once

#include <QString>

#include <variant>

namespace tarvik {

struct FileSystemSize {
    quint64 totalBytes = 0;
    quint64 freeBytes = 0; // available to an unprivileged user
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
