#pragma once

#include <QtGlobal>

#include <optional>

namespace tarvik {

// The machine's memory as the usage figure sees it, in megabytes.
struct MemoryFigure {
    qint64 usedMegabytes = 0;
    qint64 unusedMegabytes = 0;
};

class MemoryInfoSource {
public:
    virtual ~MemoryInfoSource() = default;
    virtual std::optional<MemoryFigure> readMemory() = 0;
};

} // namespace tarvik
