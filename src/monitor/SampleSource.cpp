#include "monitor/SampleSource.h"

#include "history/DriverKeyRead.h"
#include "smc/SMCKit.h"
#include "usage/MyCpuUsage.h"
#include "usage/UsageFigures.h"

namespace tarvik {

namespace {

// "FNum" answers at most this many fans with keys that can be formed ("F0Ac" to "F9Ac").
constexpr int kMostFans = 10;

} // namespace

QString fanChannelName(int id) {
    return QStringLiteral("Fan%1").arg(id, 2, 10, QLatin1Char('0'));
}

PlatformSampleSource::PlatformSampleSource(const Services& services)
    : m_ticks(services.processorTicks)
    , m_memory(services.memoryInfo)
    , m_fileSystem(services.fileSystemInfo)
    , m_documentsPath(services.documentsPath) {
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
            if (const auto bytes = readDriverKey(*m_driver, sensor.code, 2)) {
                values.push_back({Channel{QString(sensor.name), ChannelKind::temperature}, SMCKit::decodeSP78(*bytes)});
            }
        }
        if (const auto count = readDriverKey(*m_driver, fourCharCode("FNum"), 1)) {
            const int fans = std::min(SMCKit::decodeUI8(*count), kMostFans);
            for (int id = 0; id < fans; ++id) {
                const auto code = SMCKit::fanKey(id, u"Ac");
                const auto bytes = code ? readDriverKey(*m_driver, *code, 4) : std::nullopt;
                if (const auto rpm = bytes ? SMCKit::decodeFLT(*bytes) : std::nullopt) {
                    values.push_back({Channel{fanChannelName(id), ChannelKind::fan}, double(*rpm)});
                }
            }
        }
    }
    if (m_ticks) {
        if (auto ticks = m_ticks->readTicks()) {
            const quint32 processors = m_ticks->processorCount().value_or(quint32(ticks->size()));
            if (m_previousTicks) {
                if (const auto load = loadBetween(&*m_previousTicks, *ticks, processors)) {
                    values.push_back({Channel{QString::fromLatin1(kProcessorUseChannel), ChannelKind::use}, *load});
                }
            }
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
