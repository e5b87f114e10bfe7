/*
 * Reads the package temperature and fan speeds through the SMC driver. `readDriverKey` sends one
 * read-key request for a four-character code and returns the raw bytes, or nothing on any failure.
 * `readDriverFanSpeeds` first reads the fan count and then each fan's actual-speed key.
 * `SmcSensorProbe` opens its own driver once at construction and combines these reads on each
 * `read`.
 */
#include "history/SensorProbe.h"

#include "history/DriverKeyRead.h"

#include "smc/FourCharCode.h"
#include "smc/SMCKit.h"
#include "smc/SMCParamStruct.h"

namespace tarvik {

std::optional<SMCBytes> readDriverKey(SMCDriver& driver, FourCharCode code, quint32 size) {
    SMCParamStruct input;
    input.key = code;
    input.keyInfo.dataSize = size;
    // The read-key selector travels inside the parameter structure, while the driver call itself
    // uses the event selector.
    input.data8 = static_cast<quint8>(Selector::kSMCReadKey);
    const auto request = input.serialise();
    if (!request) {
        return std::nullopt;
    }
    const SMCDriverAnswer answer = driver.call(static_cast<quint8>(Selector::kSMCHandleYPCEvent), *request);
    const auto output = SMCParamStruct::parse(answer.output);
    // A transport status, an unparseable answer and a failed SMC result each give nothing, so
    // callers see only bytes from a successful read.
    if (answer.status != 0 || !output || output->result != static_cast<quint8>(Result::kSMCSuccess)) {
        return std::nullopt;
    }
    return output->bytes;
}

std::vector<DriverFanSpeed> readDriverFanSpeeds(SMCDriver& driver) {
    // "FNum" may count more fans than keys can be formed for ("F0Ac" to "F9Ac").
    constexpr int kMostFans = 10;
    std::vector<DriverFanSpeed> speeds;
    if (const auto count = readDriverKey(driver, fourCharCode("FNum"), 1)) {
        // The count is capped at ten because fan keys have only one digit for the index.
        const int fans = std::min(SMCKit::decodeUI8(*count), kMostFans);
        for (int id = 0; id < fans; ++id) {
            const auto code = SMCKit::fanKey(id, u"Ac");
            const auto bytes = code ? readDriverKey(driver, *code, 4) : std::nullopt;
            // A fan whose key cannot be formed, read or decoded is skipped, so the ids in the
            // result can have gaps.
            if (const auto rpm = bytes ? SMCKit::decodeFLT(*bytes) : std::nullopt) {
                speeds.push_back({id, *rpm});
            }
        }
    }
    return speeds;
}

// With no opener, or one that fails, `m_driver` stays empty and every `read` returns an empty
// reading.
SmcSensorProbe::SmcSensorProbe(const SMCDriverOpener& opener) {
    if (opener) {
        auto driver = opener();
        if (driver) {
            m_driver = *driver;
        }
    }
}

SensorReading SmcSensorProbe::read() {
    SensorReading reading;
    if (!m_driver) {
        return reading;
    }
    static constexpr FourCharCode processorKeys[] = {fourCharCode("TC0P"), fourCharCode("TCXC"), fourCharCode("TC0F"),
                                                     fourCharCode("TC0D")};
    // The first key that answers wins; later keys are not read, even if its value is unusual.
    for (const FourCharCode key : processorKeys) {
        if (const auto bytes = readDriverKey(*m_driver, key, 2)) {
            reading.packageCelsius = SMCKit::decodeSP78(*bytes);
            break;
        }
    }
    for (const DriverFanSpeed& fan : readDriverFanSpeeds(*m_driver)) {
        reading.fanRpm.push_back(fan.rpm);
    }
    return reading;
}

} // namespace tarvik
