#pragma once

#include "smc/SMCDriver.h"
#include "smc/SMCParamStruct.h"

#include <optional>
#include <vector>

namespace tarvik {

// One key read straight from `driver` (not the process-wide connection), stating its size; the
// answer's data bytes, nothing when the driver refuses or does not know the key.
std::optional<SMCBytes> readDriverKey(SMCDriver& driver, FourCharCode code, quint32 size);

struct DriverFanSpeed {
    int id = 0;  // the SMC's fan number
    int rpm = 0; // its actual speed ("F<id>Ac")
};
// The actual speed of every fan "FNum" counts (at most ten, whose keys can be formed) that
// answers, read straight from `driver`; none when it has no fan count.
std::vector<DriverFanSpeed> readDriverFanSpeeds(SMCDriver& driver);

} // namespace tarvik
