#pragma once

#include "monitor/Sample.h"
#include "platform/Services.h"

#include <memory>
#include <optional>
#include <vector>

namespace tarvik {

// Where the recorder takes its readings.
class SampleSource {
public:
    virtual ~SampleSource() = default;
    // Every channel the machine answers now. Called from one thread at a time.
    virtual std::vector<ChannelValue> read() = 0;
};

// The machine's own readings: every catalogue temperature sensor and every fan's actual speed,
// read through an SMC driver connection of its own (so the recorder never shares the pages'
// connection), and the processor, memory and disk use. The processor use is the load since the
// previous read; the first read has none. A sensor or fan the machine does not answer is absent
// from the reading; a machine without an SMC gives only the use channels.
//
// A fan reading 0 is recorded as 0: the recorder never starts the fan tool, whose process would
// cost more than everything else it does.
class PlatformSampleSource final : public SampleSource {
public:
    explicit PlatformSampleSource(const Services& services);
    std::vector<ChannelValue> read() override;
    // Why no sensors or fans are read (the driver did not open), nothing when they are.
    const std::optional<SMCError>& smcProblem() const { return m_smcProblem; }

private:
    std::shared_ptr<SMCDriver> m_driver;
    std::optional<SMCError> m_smcProblem;
    std::shared_ptr<ProcessorTicksSource> m_ticks;
    std::shared_ptr<MemoryInfoSource> m_memory;
    std::shared_ptr<FileSystemInfoSource> m_fileSystem;
    QString m_documentsPath;
    std::optional<std::vector<CpuTicks>> m_previousTicks;
};

} // namespace tarvik
