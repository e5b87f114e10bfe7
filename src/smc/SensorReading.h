#pragma once

#include "smc/FanTool.h"
#include "smc/SMCKit.h"

#include <functional>
#include <optional>
#include <vector>

namespace tarvik {

// How the pages read live temperatures and fans through SMCKit, stated once for the home page, the
// system state page and the CLI. Nothing here keeps state between ticks.

// The six named temperature uses of the pages and the sensor each one reads.
enum class TemperatureUse {
    cpuProximity,    // CPU_0_PROXIMITY: CPU temperature, first CPU row
    cpuPeci,         // CPU_PECI: second CPU row
    cpuDie,          // CPU_0_DIE: third CPU row
    gpuProximity,    // GPU_0_PROXIMITY: GPU temperature
    memoryProximity, // MEM_SLOTS_PROXIMITY: memory temperature
    diskEnclosure,   // ENCLOSURE_BASE_0: disk temperature
};
inline constexpr TemperatureUse kTemperatureUses[] = {
    TemperatureUse::cpuProximity, TemperatureUse::cpuPeci,         TemperatureUse::cpuDie,
    TemperatureUse::gpuProximity, TemperatureUse::memoryProximity, TemperatureUse::diskEnclosure,
};
TemperatureSensor sensorFor(TemperatureUse use);
// The use whose sensor has exactly this name (case-sensitive, no trimming).
std::optional<TemperatureUse> temperatureUseOf(const QString& sensorName);

// One read of a present sensor: "sp78" (2 bytes) read and decoded, in whole degrees Celsius.
SMCExpected<double> readTemperature(const TemperatureSensor& sensor);

struct TemperatureReading {
    TemperatureUse use;
    TemperatureSensor sensor;
    double celsius = 0;
};
struct TemperatureTick {
    // In the order the probe returned the sensors.
    std::vector<TemperatureReading> readings;
    // The error that ended the tick; the readings before it stay.
    std::optional<SMCError> error;
};
// A page tick's temperatures: the catalogue probed afresh, then one read per present sensor that
// has one of the six names. The first error ends the walk.
TemperatureTick readNamedTemperatures();

// Where a fan figure came from.
enum class FanSource { smc, fanTool };
QString fanSourceName(FanSource source); // "smc" or "fan-tool"

struct FanRow {
    QString name;
    int current = 0;
    int minSpeed = 0;
    int maxSpeed = 0;
    FanSource source = FanSource::smc;
};
struct FanTick {
    std::vector<Fan> fans; // as allFans() reported them
    std::vector<FanRow> rows;
    std::optional<SMCError> error; // ends the tick; rows before it stay
};

// Supplies the fan tool's readings (fanToolReadings of the bundle, or a fixture in tests).
using FanToolReader = std::function<QList<FanToolReading>()>;

// The fan rows of a tick: allFans(), then each fan's actual speed in order. A fan reading anything
// but 0 gives the row (name "Fan%02d", the reading, its minimum and maximum). A reading of exactly 0
// means the SMC has no usable speed on this machine: the fan tool is run once, every fan it
// reports is appended as "Fan<k>" (k from 0) with its texts as whole numbers (fanToolSpeed), and
// the remaining SMC fans are not read.
FanTick readFanRows(const FanToolReader& fanTool);

// The home page's one fan figure: the actual speed of the last fan (fan 0 when the SMC counts none)
// as a whole number; when it reads 0, the "current" text of the fan tool's first fan, or the empty
// text when the tool reports none. When the SMC counts no fans and has no key for fan 0 either,
// the machine has no fans: the empty text, not an error.
SMCExpected<QString> readHomeFanSpeedText(const FanToolReader& fanTool);

} // namespace tarvik
