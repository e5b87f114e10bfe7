/*
 * Reads per-processor tick counters from /proc/stat below a sysroot and counts processors.
 * readTicks reads the file and leaves parsing to parseProcStat; processorCount asks sysconf only
 * when the sysroot is the real root, and otherwise counts the per-processor lines of the same
 * file.
 */
#include "platform/linux/LinuxProcessorTicks.h"

#include <QList>

#include <unistd.h>

namespace tarvik {

std::optional<std::vector<CpuTicks>> parseProcStat(const QByteArray& text) {
    std::vector<CpuTicks> ticks;
    for (const QByteArray& line : text.split('\n')) {
        // "cpu " is the machine total; per-processor lines are "cpu0", "cpu1", ...
        if (!line.startsWith("cpu") || line.size() < 4 || line.at(3) < '0' || line.at(3) > '9') {
            continue;
        }
        const QList<QByteArray> fields = line.simplified().split(' ');
        // One short or non-numeric processor line fails the whole parse, so the list never skips a
        // processor.
        if (fields.size() < 5) {
            return std::nullopt;
        }
        CpuTicks cpu;
        bool ok[4] = {};
        // "cpu0 10 2 30 400 ..." gives user 10, nice 2, system 30, idle 400; later columns are
        // ignored.
        cpu.user = fields.at(1).toULongLong(&ok[0]);
        cpu.nice = fields.at(2).toULongLong(&ok[1]);
        cpu.system = fields.at(3).toULongLong(&ok[2]);
        cpu.idle = fields.at(4).toULongLong(&ok[3]);
        if (!(ok[0] && ok[1] && ok[2] && ok[3])) {
            return std::nullopt;
        }
        ticks.push_back(cpu);
    }
    if (ticks.empty()) {
        return std::nullopt;
    }
    return ticks;
}

LinuxProcessorTicks::LinuxProcessorTicks(Sysroot root)
    : m_root(std::move(root)) {}

std::optional<std::vector<CpuTicks>> LinuxProcessorTicks::readTicks() {
    const auto text = m_root.readFile(QStringLiteral("/proc/stat"), Sysroot::kTableLimit);
    if (!text) {
        return std::nullopt;
    }
    return parseProcStat(*text);
}

std::optional<quint32> LinuxProcessorTicks::processorCount() {
    if (m_root.root() == QStringLiteral("/")) {
        const long count = sysconf(_SC_NPROCESSORS_ONLN);
        // sysconf gives -1 on failure; anything below one counts as unknown.
        if (count < 1) {
            return std::nullopt;
        }
        return static_cast<quint32>(count);
    }
    const auto ticks = readTicks();
    if (!ticks) {
        return std::nullopt;
    }
    return static_cast<quint32>(ticks->size());
}

} // namespace tarvik
