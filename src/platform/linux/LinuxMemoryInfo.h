#pragma once

#include "platform/MemoryInfo.h"
#include "platform/Sysroot.h"

#include <QByteArray>

namespace tarvik {

// Parses /proc/meminfo: used = MemTotal - MemAvailable, unused = MemAvailable, in megabytes.
std::optional<MemoryFigure> parseMeminfo(const QByteArray& text);

class LinuxMemoryInfo final : public MemoryInfoSource {
public:
    explicit LinuxMemoryInfo(Sysroot root);
    std::optional<MemoryFigure> readMemory() override;

private:
    Sysroot m_root;
};

} // namespace tarvik
