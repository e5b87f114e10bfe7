#pragma once

#include "platform/FileSystemInfo.h"

namespace tarvik {

// statvfs of the folder: total = blocks x fragment size, free = blocks available to
// users, reserved = the free blocks beyond those.
class LinuxFileSystemInfo final : public FileSystemInfoSource {
public:
    std::variant<FileSystemSize, FileSystemError> attributes(const QString& path) override;
};

} // namespace tarvik
