#pragma once

#include "platform/FileSystemInfo.h"
#include "platform/MemoryInfo.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvik {

// The PhysMem line of `top -l 1`: used is the last text between "m:" and "used" (G x 1024, then M
// replacing it); unused is the figure directly before "unused". Nothing when either is missing or
// below 1 megabyte.
std::optional<MemoryFigure> parsePhysMem(const QString& topOutput);

// used / (used + unused): the share of memory in use. Nothing when either figure is below 1.
std::optional<float> memoryFraction(const MemoryFigure& figure);

// The memory figure of the running machine.
std::optional<float> memoryUsageFraction(MemoryInfoSource& source);

// [total, free] in whole gibibytes of the volume holding `documentsPath` (or, when that folder
// does not exist, of its nearest existing parent), or an empty list after logging
// "Error Obtaining System Memory Info: Domain = <domain>, Code = <code>".
class TestMem final {
public:
    static QList<qint64> getFreeDiskspace(FileSystemInfoSource& source, const QString& documentsPath);
};

// (total - free) / total of the documents volume; nothing without a reading or when the total is
// 0 GiB (a volume below 1 GiB).
std::optional<float> diskUsageFraction(FileSystemInfoSource& source, const QString& documentsPath);

} // namespace tarvik
