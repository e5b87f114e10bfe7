/*
 * Turns /proc/meminfo below a sysroot into used and unused megabytes: readMemory reads the file
 * with the table size limit and leaves all parsing and arithmetic to parseMeminfo.
 */
#include "platform/linux/LinuxMemoryInfo.h"

#include <QList>

namespace tarvik {

std::optional<MemoryFigure> parseMeminfo(const QByteArray& text) {
    std::optional<quint64> totalKiB;
    std::optional<quint64> availableKiB;
    for (const QByteArray& line : text.split('\n')) {
        // simplified() collapses runs of spaces, so "MemTotal:   16384000 kB" splits into
        // "MemTotal:", "16384000", "kB"; the number is in KiB.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2) {
            continue;
        }
        bool ok = false;
        const quint64 value = fields.at(1).toULongLong(&ok);
        if (!ok) {
            continue;
        }
        if (fields.at(0) == "MemTotal:") {
            totalKiB = value;
        } else if (fields.at(0) == "MemAvailable:") {
            availableKiB = value;
        }
    }
    // Both keys are required, and refusing MemAvailable above MemTotal keeps the unsigned
    // subtraction below from wrapping.
    if (!totalKiB || !availableKiB || *availableKiB > *totalKiB) {
        return std::nullopt;
    }
    MemoryFigure figure;
    // Division truncates: MemTotal 16384000 and MemAvailable 8192000 give 8000 used and 8000
    // unused megabytes.
    figure.usedMegabytes = static_cast<qint64>((*totalKiB - *availableKiB) / 1024);
    figure.unusedMegabytes = static_cast<qint64>(*availableKiB / 1024);
    return figure;
}

LinuxMemoryInfo::LinuxMemoryInfo(Sysroot root)
    : m_root(std::move(root)) {}

std::optional<MemoryFigure> LinuxMemoryInfo::readMemory() {
    const auto text = m_root.readFile(QStringLiteral("/proc/meminfo"), Sysroot::kTableLimit);
    if (!text) {
        return std::nullopt;
    }
    return parseMeminfo(*text);
}

} // namespace tarvik
