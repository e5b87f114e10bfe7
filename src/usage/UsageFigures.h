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

// The use of a volume as `df` counts it: used = total - all free blocks, and the fraction is
// used / (used + available to the user). Blocks reserved for the superuser are neither, so a
// volume whose reserve is 5 % does not read 5 % fuller than it is. Nothing when the total is
// below 1 GiB (0 whole gibibytes) or nothing is used or available.
std::optional<float> diskFraction(const FileSystemSize& size);

// The use fraction of the documents volume (diskFraction); nothing without a reading.
std::optional<float> diskUsageFraction(FileSystemInfoSource& source, const QString& documentsPath);

} // namespace tarvik
