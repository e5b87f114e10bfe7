#pragma once

#include "platform/ProcessorTicks.h"
#include "platform/Sysroot.h"

#include <QByteArray>

namespace tarvik {

// Parses /proc/stat: one entry per "cpuN" line (user, nice, system, idle columns), in file order.
std::optional<std::vector<CpuTicks>> parseProcStat(const QByteArray& text);

// Reads <root>/proc/stat; the processor count from sysconf on the real root, else from the fixture.
class LinuxProcessorTicks final : public ProcessorTicksSource {
public:
    explicit LinuxProcessorTicks(Sysroot root);
    std::optional<std::vector<CpuTicks>> readTicks() override;
    std::optional<quint32> processorCount() override;

private:
    Sysroot m_root;
};

} // namespace tarvik
