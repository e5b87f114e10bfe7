/*
 * Builds one reading per read() call from an SMC driver and three optional usage services. The
 * constructor opens a driver connection of its own or records why it could not. read appends
 * temperatures, fan speeds, processor load, memory use and disk use in that order, skipping any
 * source that is null or fails. The processor load needs the ticks from the previous call, so they
 * are kept between calls.
 */
#include "monitor/SampleSource.h"

#include "history/DriverKeyRead.h"
#include "smc/SMCKit.h"
#include "usage/MyCpuUsage.h"
#include "usage/UsageFigures.h"

namespace tarvik {

PlatformSampleSource::PlatformSampleSource(const Services& services)
    : m_ticks(services.processorTicks)
    , m_memory(services.memoryInfo)
    , m_fileSystem(services.fileSystemInfo)
    , m_documentsPath(services.documentsPath) {
    // Without an opener the problem is driverNotFound and m_driver stays empty, so read skips
    // sensors and fans.
    if (!services.openSMCDriver) {
        m_smcProblem = SMCError::driverNotFound();
        return;
    }
    auto driver = services.openSMCDriver();
    if (driver) {
        m_driver = *driver;
    } else {
        m_smcProblem = driver.error();
    }
}

std::vector<ChannelValue> PlatformSampleSource::read() {
    std::vector<ChannelValue> values;
    if (m_driver) {
        for (const TemperatureSensor& sensor : TemperatureSensors::catalogue().all()) {
            // Each catalogue sensor is read as two bytes under its code; a failed read leaves that
            // sensor out.
            if (const auto bytes = readDriverKey(*m_driver, sensor.code, 2)) {
                values.push_back({Channel{QString(sensor.name), ChannelKind::temperature}, SMCKit::decodeSP78(*bytes)});
            }
        }
        for (const DriverFanSpeed& fan : readDriverFanSpeeds(*m_driver)) {
            values.push_back({Channel{SMCKit::fanName(fan.id), ChannelKind::fan}, double(fan.rpm)});
        }
    }
    if (m_ticks) {
        if (auto ticks = m_ticks->readTicks()) {
            // When the source gives no processor count, the number of tick entries is used
            // instead.
            const quint32 processors = m_ticks->processorCount().value_or(quint32(ticks->size()));
            if (m_previousTicks) {
                // No load is possible on the first read, since there are no previous ticks to
                // compare with.
                if (const auto load = loadBetween(&*m_previousTicks, *ticks, processors)) {
                    values.push_back({Channel{QString::fromLatin1(kProcessorUseChannel), ChannelKind::use}, *load});
                }
            }
            // The ticks are stored after every successful read, even when no load came out, so the
            // next load spans exactly one interval.
            m_previousTicks = std::move(*ticks);
        }
    }
    if (m_memory) {
        if (const auto fraction = memoryUsageFraction(*m_memory)) {
            values.push_back({Channel{QString::fromLatin1(kMemoryUseChannel), ChannelKind::use}, *fraction});
        }
    }
    if (m_fileSystem) {
        if (const auto fraction = diskUsageFraction(*m_fileSystem, m_documentsPath)) {
            values.push_back({Channel{QString::fromLatin1(kDiskUseChannel), ChannelKind::use}, *fraction});
        }
    }
    return values;
}

} // namespace tarvik
