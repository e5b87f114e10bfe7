// The recorded SMC driver's parser, and the driver it builds answering the sensor probe.
#include "FuzzInput.h"
#include "smc/RecordedSMCDriver.h"
#include "smc/SMCKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs the parser rejects stop here; only a parsed recording goes on to build a driver.
    const auto parsed = tarvik::parseSMCRecording(tarvik::fuzz::bytes(data, size));
    if (const auto* recording = std::get_if<tarvik::SMCRecording>(&parsed)) {
        const auto driver = tarvik::recordedSMCDriver(*recording);
        if (driver.ok()) {
            const std::shared_ptr<tarvik::SMCDriver> opened = *driver;
            // SMCKit is opened with an opener that hands back this one driver, then probed for
            // temperature sensors and fans as the page would.
            tarvik::SMCKit::open(
                [opened]() -> tarvik::SMCExpected<std::shared_ptr<tarvik::SMCDriver>> { return opened; });
            tarvik::SMCKit::temperatureSensors();
            tarvik::SMCKit::allFans();
            // Closing ends each input with SMCKit closed, so the next input opens it afresh.
            tarvik::SMCKit::close();
        }
    }
    return 0;
}
