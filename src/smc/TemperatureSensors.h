#pragma once

#include "smc/FourCharCode.h"

#include <QLatin1String>

#include <optional>
#include <span>

namespace tarvik {

// A named SMC temperature key. Every catalogue key has the type "sp78" (2 bytes).
struct TemperatureSensor {
    QLatin1String name; // upper-case identifier; the pages match on it, exactly
    FourCharCode code = 0;
    friend bool operator==(const TemperatureSensor& a, const TemperatureSensor& b) {
        return a.code == b.code && a.name == b.name;
    }
};

// The fixed catalogue of the 30 temperature keys the application knows by name. Key codes are
// case-sensitive ("Th0H" and "TH0P" are different sensors).
class TemperatureSensors final {
public:
    static constexpr TemperatureSensor AMBIENT_AIR_0{QLatin1String("AMBIENT_AIR_0"), fourCharCode("TA0P")};
    static constexpr TemperatureSensor AMBIENT_AIR_1{QLatin1String("AMBIENT_AIR_1"), fourCharCode("TA1P")};
    static constexpr TemperatureSensor CPU_PECI{QLatin1String("CPU_PECI"), fourCharCode("TCXC")};
    static constexpr TemperatureSensor CPU_0_DIE{QLatin1String("CPU_0_DIE"), fourCharCode("TC0F")};
    static constexpr TemperatureSensor CPU_0_DIODE{QLatin1String("CPU_0_DIODE"), fourCharCode("TC0D")};
    static constexpr TemperatureSensor CPU_0_HEATSINK{QLatin1String("CPU_0_HEATSINK"), fourCharCode("TC0H")};
    static constexpr TemperatureSensor CPU_0_PROXIMITY{QLatin1String("CPU_0_PROXIMITY"), fourCharCode("TC0P")};
    static constexpr TemperatureSensor ENCLOSURE_BASE_0{QLatin1String("ENCLOSURE_BASE_0"), fourCharCode("TB0T")};
    static constexpr TemperatureSensor ENCLOSURE_BASE_1{QLatin1String("ENCLOSURE_BASE_1"), fourCharCode("TB1T")};
    static constexpr TemperatureSensor ENCLOSURE_BASE_2{QLatin1String("ENCLOSURE_BASE_2"), fourCharCode("TB2T")};
    static constexpr TemperatureSensor ENCLOSURE_BASE_3{QLatin1String("ENCLOSURE_BASE_3"), fourCharCode("TB3T")};
    static constexpr TemperatureSensor GPU_0_DIODE{QLatin1String("GPU_0_DIODE"), fourCharCode("TG0D")};
    static constexpr TemperatureSensor GPU_0_HEATSINK{QLatin1String("GPU_0_HEATSINK"), fourCharCode("TG0H")};
    static constexpr TemperatureSensor GPU_0_PROXIMITY{QLatin1String("GPU_0_PROXIMITY"), fourCharCode("TG0P")};
    static constexpr TemperatureSensor HDD_PROXIMITY{QLatin1String("HDD_PROXIMITY"), fourCharCode("TH0P")};
    static constexpr TemperatureSensor HEATSINK_0{QLatin1String("HEATSINK_0"), fourCharCode("Th0H")};
    static constexpr TemperatureSensor HEATSINK_1{QLatin1String("HEATSINK_1"), fourCharCode("Th1H")};
    static constexpr TemperatureSensor HEATSINK_2{QLatin1String("HEATSINK_2"), fourCharCode("Th2H")};
    static constexpr TemperatureSensor MEM_SLOT_0{QLatin1String("MEM_SLOT_0"), fourCharCode("TM0S")};
    static constexpr TemperatureSensor MEM_SLOTS_PROXIMITY{QLatin1String("MEM_SLOTS_PROXIMITY"), fourCharCode("TM0P")};
    static constexpr TemperatureSensor PALM_REST{QLatin1String("PALM_REST"), fourCharCode("Ts0P")};
    static constexpr TemperatureSensor LCD_PROXIMITY{QLatin1String("LCD_PROXIMITY"), fourCharCode("TL0P")};
    static constexpr TemperatureSensor MISC_PROXIMITY{QLatin1String("MISC_PROXIMITY"), fourCharCode("Tm0P")};
    static constexpr TemperatureSensor NORTHBRIDGE{QLatin1String("NORTHBRIDGE"), fourCharCode("TN0H")};
    static constexpr TemperatureSensor NORTHBRIDGE_DIODE{QLatin1String("NORTHBRIDGE_DIODE"), fourCharCode("TN0D")};
    static constexpr TemperatureSensor NORTHBRIDGE_PROXIMITY{QLatin1String("NORTHBRIDGE_PROXIMITY"),
                                                             fourCharCode("TN0P")};
    static constexpr TemperatureSensor ODD_PROXIMITY{QLatin1String("ODD_PROXIMITY"), fourCharCode("TO0P")};
    static constexpr TemperatureSensor PWR_SUPPLY_PROXIMITY{QLatin1String("PWR_SUPPLY_PROXIMITY"),
                                                            fourCharCode("Tp0P")};
    static constexpr TemperatureSensor THUNDERBOLT_0{QLatin1String("THUNDERBOLT_0"), fourCharCode("TI0P")};
    static constexpr TemperatureSensor THUNDERBOLT_1{QLatin1String("THUNDERBOLT_1"), fourCharCode("TI1P")};

    // The catalogue, built once on first use (thread-safe) and immutable afterwards.
    static const TemperatureSensors& catalogue();

    // The sensor with this key code, if the catalogue knows it.
    std::optional<TemperatureSensor> find(FourCharCode code) const;
    // All 30 entries, each once; the order is the declaration order above (callers must not rely
    // on it).
    std::span<const TemperatureSensor> all() const;

private:
    TemperatureSensors();
};

} // namespace tarvik
