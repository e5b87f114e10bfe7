#pragma once

#include "smc/SMCDriver.h"
#include "smc/SMCParamStruct.h"

#include <optional>

namespace tarvik {

// One key read straight from `driver` (not the process-wide connection), stating its size; the
// answer's data bytes, nothing when the driver refuses or does not know the key.
std::optional<SMCBytes> readDriverKey(SMCDriver& driver, FourCharCode code, quint32 size);

} // namespace tarvik
