#include "smc/TemperatureSensors.h"

#include <gtest/gtest.h>

#include <set>

using namespace tarvik;

TEST(Catalogue, HoldsThirtyEntriesEachOnceWithDistinctCodesAndNames) {
    const auto all = TemperatureSensors::catalogue().all();
    ASSERT_EQ(all.size(), 30u);
    std::set<FourCharCode> codes;
    std::set<QString> names;
    for (const TemperatureSensor& sensor : all) {
        codes.insert(sensor.code);
        names.insert(QString(sensor.name));
        EXPECT_EQ(TemperatureSensors::catalogue().find(sensor.code), sensor);
    }
    EXPECT_EQ(codes.size(), 30u);
    EXPECT_EQ(names.size(), 30u);
}

TEST(Catalogue, LookupIsByExactCaseSensitiveCode) {
    const auto& catalogue = TemperatureSensors::catalogue();
    const auto found = catalogue.find(fourCharCode("TC0P"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->name, QLatin1String("CPU_0_PROXIMITY"));
    EXPECT_FALSE(catalogue.find(fourCharCode("TC0p")).has_value());
    EXPECT_FALSE(catalogue.find(fourCharCode("TCGC")).has_value());

    const std::pair<const char*, const char*> pairs[] = {
        {"Th0H", "HEATSINK_0"},          {"TH0P", "HDD_PROXIMITY"},   {"Tm0P", "MISC_PROXIMITY"},
        {"TM0P", "MEM_SLOTS_PROXIMITY"}, {"Ts0P", "PALM_REST"},       {"Tp0P", "PWR_SUPPLY_PROXIMITY"},
        {"TC0F", "CPU_0_DIE"},           {"TC0D", "CPU_0_DIODE"},     {"TCXC", "CPU_PECI"},
        {"TB0T", "ENCLOSURE_BASE_0"},    {"TG0P", "GPU_0_PROXIMITY"}, {"TI1P", "THUNDERBOLT_1"},
    };
    for (const auto& [key, name] : pairs) {
        const auto sensor = catalogue.find(*packFourCharCode(QString::fromLatin1(key)));
        ASSERT_TRUE(sensor.has_value()) << key;
        EXPECT_EQ(sensor->name, QLatin1String(name)) << key;
    }
    EXPECT_EQ(TemperatureSensors::CPU_0_DIE.code, fourCharCode("TC0F"));
}
