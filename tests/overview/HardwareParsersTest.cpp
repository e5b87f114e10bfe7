#include "overview/HardwareParsers.h"
#include "overview/HardwareOverview.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace tarvik;
using test::readFixture;

namespace {

struct BoardCase {
    const char* name;
    QByteArray output;
    QString expected;
};

class BoardIdFromIoreg : public ::testing::TestWithParam<BoardCase> {};

struct DiskCase {
    const char* name;
    QString output;
    std::optional<QString> expected;
};

class DiskModelFromSmartctl : public ::testing::TestWithParam<DiskCase> {};

} // namespace

TEST_P(BoardIdFromIoreg, TakesTheIdentifierAfterTheKey) {
    EXPECT_EQ(boardIdFromIoreg(GetParam().output), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Overview, BoardIdFromIoreg,
    ::testing::Values(
        BoardCase{"FullIdentifier", readFixture(QStringLiteral("overview/ioreg-MacBookPro16,1.txt")),
                  QStringLiteral("Mac-E1008331FDC96864")},
        BoardCase{"ShortIdentifierEndsAtItsQuote", readFixture(QStringLiteral("overview/ioreg-MacBookPro8,1.txt")),
                  QStringLiteral("Mac-F2268DC8")},
        BoardCase{"OutputEndingInsideTheValue", "      \"board-id\" = <\"Mac-E10083", QStringLiteral("Mac-E10083")},
        BoardCase{"OutputEndingAtTheKey", "      \"board-id\" = <\"", QStringLiteral("-")},
        BoardCase{"NoBoardId", "+-o VMware7,1  <class IOPlatformExpertDevice>\n    {\n    }\n", QStringLiteral("-")},
        BoardCase{"EmptyOutput", "", QStringLiteral("-")},
        BoardCase{"NotUtf8",
                  "\"board-id\" = <\"Mac-\xff\xfe"
                  "E1008331FDC96864\">",
                  QStringLiteral("-")}),
    [](const ::testing::TestParamInfo<BoardCase>& info) { return std::string(info.param.name); });

TEST_P(DiskModelFromSmartctl, PrefersTheNvmeLine) {
    EXPECT_EQ(diskModelFromSmartctl(GetParam().output), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Overview, DiskModelFromSmartctl,
    ::testing::Values(DiskCase{"Nvme", QString::fromUtf8(readFixture(QStringLiteral("overview/smartctl-nvme.txt"))),
                               QStringLiteral("APPLE SSD AP0512M")},
                      DiskCase{"Sata", QString::fromUtf8(readFixture(QStringLiteral("overview/smartctl-sata.txt"))),
                               QStringLiteral("Samsung SSD 860 EVO 500GB")},
                      DiskCase{"BothLinesGiveTheModelNumber",
                               QString::fromUtf8(readFixture(QStringLiteral("overview/smartctl-both.txt"))),
                               QStringLiteral("WD_BLACK SN770 1TB")},
                      DiskCase{"LastLineWithoutNewline", QStringLiteral("Device Model:     ST2000DM008-2FR102"),
                               std::nullopt},
                      DiskCase{"NoModelLine", QStringLiteral("/dev/vda: Unable to detect device type\n"), std::nullopt},
                      DiskCase{"Empty", QString(), std::nullopt}),
    [](const ::testing::TestParamInfo<DiskCase>& info) { return std::string(info.param.name); });

TEST(MemoryReport, TwoModulesGiveTheLastModulesTextsAndTheTotals) {
    const QList<MemoryModule> modules =
        parseMemoryReport(readFixture(QStringLiteral("overview/system-profiler-memory-imac.json")));
    ASSERT_EQ(modules.size(), 2);
    EXPECT_EQ(modules.first(), (MemoryModule{"0x80AD", "8 GB", "2667 MHz", "DDR4", "BANK 0/ChannelA-DIMM0",
                                             "0x484D41383147553641465238542D564B2020"}));
    const MemorySummary summary = summarizeMemory(modules);
    EXPECT_EQ(summary.rowText, QStringLiteral("Samsung 8 GB DDR4 2667 MHz x2"));
    EXPECT_EQ(summary.totalSize, 16);
    EXPECT_EQ(summary.moduleCount, 2);
    EXPECT_EQ(summary.speed, QStringLiteral("2667 MHz"));
    EXPECT_EQ(memoryManufacturerName(QStringLiteral("0x80AD")), QStringLiteral("SK Hynix"));
}

TEST(MemoryReport, OtherManufacturersAreShownUnchanged) {
    const MemorySummary summary =
        summarizeMemory(parseMemoryReport(readFixture(QStringLiteral("overview/system-profiler-memory-macpro.json"))));
    EXPECT_EQ(summary.rowText, QStringLiteral("Micron Technology 16 GB DDR4 ECC 2933 MHz x3"));
    EXPECT_EQ(summary.totalSize, 48);
    EXPECT_EQ(summary.moduleCount, 3);
}

TEST(MemoryReport, ReportsWithoutModulesLeaveOnlyTheSeparators) {
    for (const QByteArray& report :
         {QByteArray("not json"), QByteArray("[1, 2]"), QByteArray("{\"SPMemoryDataType\": 3}"),
          QByteArray("{\"SPMemoryDataType\": [{\"SPMemoryDataType\": \"16 GB\"}]}")}) {
        const MemorySummary summary = summarizeMemory(parseMemoryReport(report));
        EXPECT_EQ(summary.rowText, QStringLiteral("    x")) << report.constData();
        EXPECT_EQ(summary.totalSize, 0);
        EXPECT_EQ(summary.moduleCount, 0);
        EXPECT_EQ(summary.speed, QString());
    }
}

TEST(MemoryReport, MissingOrOddEntriesReadAsEmptyText) {
    const QList<MemoryModule> modules = parseMemoryReport(R"({"SPMemoryDataType": [{"_items": [
        {"dimm_size": "4 GB", "dimm_speed": 1600},
        {"dimm_manufacturer": "Kingston", "dimm_size": "2x 512 MB"}]}]})");
    ASSERT_EQ(modules.size(), 2);
    EXPECT_EQ(modules.first(), (MemoryModule{"", "4 GB", "", "", "", ""}));
    const MemorySummary summary = summarizeMemory(modules);
    EXPECT_EQ(summary.totalSize, 4 + 2 + 512); // every number in the size texts counts
    EXPECT_EQ(summary.rowText, QStringLiteral("Kingston 2x 512 MB   x2"));
}

TEST(VersionText, JoinsVersionAndBuildWithoutASpace) {
    EXPECT_EQ(macOSVersionText(QStringLiteral("14.2.1"), QStringLiteral("23C71")),
              QStringLiteral("macOS 14.2.1(23C71)"));
}
