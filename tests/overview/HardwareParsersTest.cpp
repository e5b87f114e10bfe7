/*
 * Checks the parsers that turn raw tool output into the hardware overview's texts: the board id
 * from ioreg output, the disk model and identity from smartctl output, memory modules and their
 * summary from system_profiler JSON, and the macOS version line. Parameterised suites feed
 * recorded fixtures and hand-made edge cases through each parser, and each case's name becomes its
 * gtest name. For disks, diskModelFromSmartctl and parseSmartctlIdentity read the same text and
 * must agree on whether a model is present. Memory reports pass through parseMemoryReport and then
 * summarizeMemory, whose row text and totals are compared.
 */
#include "overview/HardwareParsers.h"
#include "overview/HardwareOverview.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace tarvik;
using test::readFixture;

namespace {

// One ioreg input and the board id expected from it; name becomes the test name, so it may hold
// only letters, digits and underscores.
struct BoardCase {
    const char* name;
    // Raw bytes rather than a QString, so that output which is not valid UTF-8 can be passed to
    // the parser.
    QByteArray output;
    // "-" is the placeholder expected whenever no board id can be read.
    QString expected;
};

class BoardIdFromIoreg : public ::testing::TestWithParam<BoardCase> {};

// One smartctl output and what both disk parsers should make of it; the class, serial and firmware
// defaults only matter when expected holds a model.
struct DiskCase {
    const char* name;
    QString output;
    // std::nullopt means neither parser may report a model or an identity.
    std::optional<QString> expected;
    SmartctlIdentity::DeviceClass deviceClass = SmartctlIdentity::DeviceClass::ata;
    const char* serialNumber = "";
    const char* firmwareVersion = "";
};

// Loads a recorded smartctl output from the overview fixture folder, decoded as UTF-8.
QString smartctl(const char* file) {
    return QString::fromUtf8(readFixture(QStringLiteral("overview/") + QLatin1String(file)));
}

class DiskModelFromSmartctl : public ::testing::TestWithParam<DiskCase> {};

} // namespace

TEST_P(BoardIdFromIoreg, TakesTheIdentifierAfterTheKey) {
    EXPECT_EQ(boardIdFromIoreg(GetParam().output), GetParam().expected);
}

// The expectations show that a value cut off by the end of the output is kept up to that end, that
// an empty value reads as "-" (the same as a missing key or empty output), and that non-UTF-8
// bytes inside the value also give "-".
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

// Both parsers run on the same text, so the short model lookup and the full identity must stay
// consistent.
TEST_P(DiskModelFromSmartctl, ReadsTheModelOfEveryDeviceClass) {
    const DiskCase& c = GetParam();
    EXPECT_EQ(diskModelFromSmartctl(c.output), c.expected);
    const auto identity = parseSmartctlIdentity(c.output);
    // ASSERT rather than EXPECT, so that a mismatch stops the test before identity is dereferenced
    // below.
    ASSERT_EQ(identity.has_value(), c.expected.has_value());
    if (identity) {
        EXPECT_EQ(identity->deviceClass, c.deviceClass);
        EXPECT_EQ(identity->serialNumber, QLatin1String(c.serialNumber));
        EXPECT_EQ(identity->firmwareVersion, QLatin1String(c.firmwareVersion));
    }
}

using Class = SmartctlIdentity::DeviceClass;

// The cases cover smartctl releases from 5.38 to 7.3. A SATA disk behind a SAS controller is
// classed scsi and loses its ATA vendor prefix. An empty "Model Number:" line is skipped in favour
// of a later "Device Model:" line. A model line without a closing newline yields no model.
INSTANTIATE_TEST_SUITE_P(
    Overview, DiskModelFromSmartctl,
    ::testing::Values(
        DiskCase{"Nvme", smartctl("smartctl-nvme.txt"), QStringLiteral("APPLE SSD AP0512M"), Class::nvme,
                 "C02018500CDL4C71F", "1161.60."},
        DiskCase{"Sata", smartctl("smartctl-sata.txt"), QStringLiteral("Samsung SSD 860 EVO 500GB"), Class::ata,
                 "S3Z1NB0K312547X", "RVT02B6Q"},
        DiskCase{"BothLinesGiveTheModelNumber", smartctl("smartctl-both.txt"), QStringLiteral("WD_BLACK SN770 1TB"),
                 Class::nvme, "22474H800123", "731030WD"},
        DiskCase{"AtaOfSmartctl543", smartctl("smartctl-5.43-ata.txt"), QStringLiteral("WDC WD5000AAKS-00V1A0"),
                 Class::ata, "WD-WCAWF1234567", "05.01D05"},
        DiskCase{"SasOfSmartctl541", smartctl("smartctl-5.41-sas.txt"), QStringLiteral("SEAGATE ST3300657SS"),
                 Class::scsi, "3SJ1ABCD00009123ABCD", "0006"},
        DiskCase{"SasOfSmartctl73", smartctl("smartctl-7.3-sas.txt"), QStringLiteral("SEAGATE ST600MM0006"),
                 Class::scsi, "S0M1ABCD0000K123ABCD", "LS0A"},
        DiskCase{"SataBehindASasControllerDropsTheAtaVendor", smartctl("smartctl-6.6-sata-behind-sas.txt"),
                 QStringLiteral("Samsung SSD 850"), Class::scsi, "S21PNXAG123456K", "3B6Q"},
        DiskCase{"ScsiDeviceLineOfSmartctl538", smartctl("smartctl-5.38-scsi.txt"),
                 QStringLiteral("SEAGATE ST3146855LC"), Class::scsi, "3LN1ABCD00007123ABCD", "0003"},
        DiskCase{"UsbBridgePassingAtaThrough", smartctl("smartctl-7.2-usb-sat.txt"),
                 QStringLiteral("WDC WD20NMVW-11EDZS3"), Class::ata, "WD-WXB1A1234567", "01.01A01"},
        DiskCase{"UsbMassStorageAnsweringScsi", smartctl("smartctl-7.1-usb-scsi.txt"),
                 QStringLiteral("WD My Passport 25E2"), Class::scsi, "WX12A1234567", "4005"},
        DiskCase{"UnknownUsbBridge", smartctl("smartctl-7.3-usb-unknown-bridge.txt"), std::nullopt},
        DiskCase{"EmptyModelLineIsNoModel", QStringLiteral("Model Number:    \nDevice Model:     ST2000DM008\n"),
                 QStringLiteral("ST2000DM008")},
        DiskCase{"LastLineWithoutNewline", QStringLiteral("Device Model:     ST2000DM008-2FR102"), std::nullopt},
        DiskCase{"NoModelLine", QStringLiteral("/dev/vda: Unable to detect device type\n"), std::nullopt},
        DiskCase{"Empty", QString(), std::nullopt}),
    [](const ::testing::TestParamInfo<DiskCase>& info) { return std::string(info.param.name); });

// The first module reports a hex manufacturer code, yet the row names a different maker, so the
// row text is built from the last module. Its format is maker, size, type, speed, then "x" and the
// count; the total adds 8 + 8 = 16.
TEST(MemoryReport, TwoModulesGiveTheLastModulesTextsAndTheTotals) {
    const QList<MemoryModule> modules =
        parseMemoryReport(readFixture(QStringLiteral("overview/system-profiler-memory-imac.json")));
    ASSERT_EQ(modules.size(), 2);
    EXPECT_EQ(modules.first(), (MemoryModule{"0x80AD", "8 GB", "2667 MHz", "DDR4"}));
    const MemorySummary summary = summarizeMemory(modules);
    EXPECT_EQ(summary.rowText, QStringLiteral("Samsung 8 GB DDR4 2667 MHz x2"));
    EXPECT_EQ(summary.totalSize, 16);
    EXPECT_EQ(summary.moduleCount, 2);
    EXPECT_EQ(summary.speed, QStringLiteral("2667 MHz"));
    // This maps the first module's code to a name that differs from the row's maker, which
    // confirms the row is taken from the last module.
    EXPECT_EQ(memoryManufacturerName(QStringLiteral("0x80AD")), QStringLiteral("SK Hynix"));
}

// A manufacturer that is not a hex code passes through unchanged. Three modules of 16 GB give a
// total of 48.
TEST(MemoryReport, OtherManufacturersAreShownUnchanged) {
    const MemorySummary summary =
        summarizeMemory(parseMemoryReport(readFixture(QStringLiteral("overview/system-profiler-memory-macpro.json"))));
    EXPECT_EQ(summary.rowText, QStringLiteral("Micron Technology 16 GB DDR4 ECC 2933 MHz x3"));
    EXPECT_EQ(summary.totalSize, 48);
    EXPECT_EQ(summary.moduleCount, 3);
}

// Covers text that is not JSON, a top-level array, a non-array SPMemoryDataType, an empty _items
// list and an entry whose SPMemoryDataType is a number; each yields no modules.
TEST(MemoryReport, ReportsWithoutModulesLeaveOnlyTheSeparators) {
    for (const QByteArray& report :
         {QByteArray("not json"), QByteArray("[1, 2]"), QByteArray("{\"SPMemoryDataType\": 3}"),
          QByteArray("{\"SPMemoryDataType\": [{\"_items\": []}]}"),
          QByteArray("{\"SPMemoryDataType\": [{\"_name\": \"memory\", \"SPMemoryDataType\": 16}]}")}) {
        const MemorySummary summary = summarizeMemory(parseMemoryReport(report));
        // Four empty texts joined by single spaces, then " x" with no count after it, give four
        // spaces and "x".
        EXPECT_EQ(summary.rowText, QStringLiteral("    x")) << report.constData();
        EXPECT_EQ(summary.totalSize, 0);
        EXPECT_EQ(summary.moduleCount, 0);
        EXPECT_EQ(summary.speed, QString());
    }
}

// A number where text is expected (dimm_speed 1600) and a missing key both read as empty text.
TEST(MemoryReport, MissingOrOddEntriesReadAsEmptyText) {
    const QList<MemoryModule> modules = parseMemoryReport(R"({"SPMemoryDataType": [{"_items": [
        {"dimm_size": "4 GB", "dimm_speed": 1600},
        {"dimm_manufacturer": "Kingston", "dimm_size": "2x 512 MB"}]}]})");
    ASSERT_EQ(modules.size(), 2);
    EXPECT_EQ(modules.first(), (MemoryModule{"", "4 GB", "", ""}));
    const MemorySummary summary = summarizeMemory(modules);
    EXPECT_EQ(summary.totalSize, 4 + 2 + 512); // every number in the size texts counts
    // Built from the last module: its empty type and speed leave three spaces before "x2".
    EXPECT_EQ(summary.rowText, QStringLiteral("Kingston 2x 512 MB   x2"));
}

// Entries carrying SPMemoryDataType as a size string yield exactly one module, taken from the
// first entry, with an empty speed.
TEST(MemoryReport, AppleSiliconReportIsOneModule) {
    struct Row {
        const char* name;
        QByteArray report;
        MemoryModule module;
        const char* rowText;
        qint64 totalSize;
    };
    // Row text for "Size only": "" + " " + "8 GB" + " " + "" + " " + "" + " x1" gives " 8 GB
    // x1".
    const Row rows[] = {
        {"Recorded shape", readFixture(QStringLiteral("overview/system-profiler-memory-apple-silicon.json")),
         MemoryModule{"Hynix", "16 GB", "", "LPDDR5"}, "Hynix 16 GB LPDDR5  x1", 16},
        {"Size only", R"({"SPMemoryDataType": [{"SPMemoryDataType": "8 GB"}]})", MemoryModule{"", "8 GB", "", ""},
         " 8 GB   x1", 8},
        {"Later entries ignored",
         R"({"SPMemoryDataType": [{"dimm_manufacturer": "Micron", "dimm_type": "LPDDR4", "SPMemoryDataType": "8 GB"},
                                  {"dimm_manufacturer": "Samsung", "SPMemoryDataType": "8 GB"}]})",
         MemoryModule{"Micron", "8 GB", "", "LPDDR4"}, "Micron 8 GB LPDDR4  x1", 8},
    };
    for (const Row& row : rows) {
        const QList<MemoryModule> modules = parseMemoryReport(row.report);
        EXPECT_EQ(modules, QList<MemoryModule>{row.module}) << row.name;
        const MemorySummary summary = summarizeMemory(modules);
        EXPECT_EQ(summary.rowText, QLatin1String(row.rowText)) << row.name;
        EXPECT_EQ(summary.totalSize, row.totalSize) << row.name;
        EXPECT_EQ(summary.moduleCount, 1) << row.name;
    }
}

// The build goes in parentheses straight after the version number.
TEST(VersionText, JoinsVersionAndBuildWithoutASpace) {
    EXPECT_EQ(macOSVersionText(QStringLiteral("14.2.1"), QStringLiteral("23C71")),
              QStringLiteral("macOS 14.2.1(23C71)"));
}
