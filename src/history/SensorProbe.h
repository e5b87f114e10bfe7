#pragma once

#include "smc/SMCDriver.h"

#include <memory>
#include <optional>
#include <vector>

namespace tarvik {

struct SensorReading {
    std::optional<double> packageCelsius;
    std::vector<int> fanRpm;
};

// The package temperature and fan speeds a run records.
class SensorProbe {
public:
    virtual ~SensorProbe() = default;
    virtual SensorReading read() = 0;
};

// Reads them through the SMC layer on a driver connection of its own, so that the sampler's
// thread never touches the process-wide connection the pages use from the main thread. The
// processor keys are tried in order (proximity, PECI, die, diode); the fans are "FNum" fans'
// actual speeds. A driver that cannot be opened gives empty readings.
class SmcSensorProbe final : public SensorProbe {
public:
    explicit SmcSensorProbe(const SMCDriverOpener& opener);
    SensorReading read() override;

private:
    std::shared_ptr<SMCDriver> m_driver;
};

} // namespace tarvik
