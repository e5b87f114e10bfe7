/*
 * Holds the fixed table of the 30 catalogue sensors and a hash from key code to table index, built
 * once, so that find is a hash lookup and all returns the table itself. Both the hash and the
 * catalogue instance are function-local statics, so each is built on first use; the catalogue's
 * constructor forces the hash to be built.
 */
#include "smc/TemperatureSensors.h"

#include <QHash>

#include <array>

namespace tarvik {

namespace {

using TS = TemperatureSensors;
// Index values in the hash point into this table, and all() exposes it in this order. The declared
// size must match the initialisers: more fails to compile, and fewer would leave entries with code
// 0.
constexpr std::array<TemperatureSensor, 30> kEntries{
    TS::AMBIENT_AIR_0,     TS::AMBIENT_AIR_1,
    TS::CPU_PECI,          TS::CPU_0_DIE,
    TS::CPU_0_DIODE,       TS::CPU_0_HEATSINK,
    TS::CPU_0_PROXIMITY,   TS::ENCLOSURE_BASE_0,
    TS::ENCLOSURE_BASE_1,  TS::ENCLOSURE_BASE_2,
    TS::ENCLOSURE_BASE_3,  TS::GPU_0_DIODE,
    TS::GPU_0_HEATSINK,    TS::GPU_0_PROXIMITY,
    TS::HDD_PROXIMITY,     TS::HEATSINK_0,
    TS::HEATSINK_1,        TS::HEATSINK_2,
    TS::MEM_SLOT_0,        TS::MEM_SLOTS_PROXIMITY,
    TS::PALM_REST,         TS::LCD_PROXIMITY,
    TS::MISC_PROXIMITY,    TS::NORTHBRIDGE,
    TS::NORTHBRIDGE_DIODE, TS::NORTHBRIDGE_PROXIMITY,
    TS::ODD_PROXIMITY,     TS::PWR_SUPPLY_PROXIMITY,
    TS::THUNDERBOLT_0,     TS::THUNDERBOLT_1,
};

// The lookup by code; built on first use by the catalogue's one-time construction.
const QHash<FourCharCode, qsizetype>& indexByCode() {
    static const QHash<FourCharCode, qsizetype> index = [] {
        QHash<FourCharCode, qsizetype> built;
        for (qsizetype i = 0; i < qsizetype(kEntries.size()); ++i) {
            // A duplicate code stops debug builds here; without the assertion, the later entry
            // would overwrite the earlier one's index.
            Q_ASSERT(!built.contains(kEntries[i].code));
            built.insert(kEntries[i].code, i);
        }
        return built;
    }();
    return index;
}

} // namespace

TemperatureSensors::TemperatureSensors() {
    // Called only to build the hash as part of the catalogue's one-time construction.
    indexByCode();
}

const TemperatureSensors& TemperatureSensors::catalogue() {
    static const TemperatureSensors instance;
    return instance;
}

std::optional<TemperatureSensor> TemperatureSensors::find(FourCharCode code) const {
    const auto& index = indexByCode();
    const auto it = index.constFind(code);
    if (it == index.constEnd()) {
        return std::nullopt;
    }
    // Returns a copy of the table entry at the stored index.
    return kEntries[*it];
}

std::span<const TemperatureSensor> TemperatureSensors::all() const {
    return kEntries;
}

} // namespace tarvik
