/*
 * Checks the SMBIOS memory-device parser against dmidecode. Each case builds type 17 records cut
 * to a given SMBIOS length, parses them, and compares the sizes, speeds, types and modules with
 * text saved from dmidecode output. When dmidecode runs, the same structures are wrapped in a dump
 * file with an SMBIOS 3 entry point and its live output is compared too; otherwise that half is
 * skipped. parseSmbiosMemoryDevices gives only populated modules, and
 * parseSmbiosMemoryDeviceRecords gives every record.
 */
#include "platform/linux/LinuxSmbios.h"

#include "ReferenceTool.h"
#include "support/Fixtures.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tarvik;
using test::TempTree;

namespace {

// Stores the value low byte first, the order SMBIOS fields use; the array must already reach
// offset + 1.
void put16(QByteArray& bytes, int offset, quint16 value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

void put32(QByteArray& bytes, int offset, quint32 value) {
    put16(bytes, offset, static_cast<quint16>(value & 0xFFFF));
    put16(bytes, offset + 2, static_cast<quint16>(value >> 16));
}

// The fields of a memory-device record a case sets; the record is cut to `length` bytes, as the
// firmware of each SMBIOS version writes it (0x15 for 2.1, 0x1B 2.3, 0x22 2.7, 0x28 2.8, 0x5C 3.3).
struct Record {
    // By default a record is a full 3.3 record of a DDR4 Samsung module with no size or speed, and
    // each case overrides only what it tests.
    int length = 0x5C;
    quint16 size = 0;
    quint8 type = 0x1A;
    quint16 speed = 0;
    quint16 configuredSpeed = 0;
    quint32 extendedSize = 0;
    quint32 extendedSpeed = 0;
    quint32 extendedConfiguredSpeed = 0;
    QByteArray manufacturer = "Samsung";
};

QByteArray memoryDevice(const Record& f, quint16 handle) {
    // Every field is written into a full 0x5C record first, and truncate() then drops those past
    // length. So a 0x1B record loses the extended size at 0x1C, and a 0x15 record loses its speed
    // and the string numbers from 0x17 on.
    QByteArray r(0x5C, '\0');
    // The header is set here with the record's own length, not the buffer size.
    r[0] = 17;
    r[1] = static_cast<char>(f.length);
    put16(r, 0x02, handle);
    put16(r, 0x04, 0x0040);
    put16(r, 0x06, 0xFFFE);
    put16(r, 0x08, 64);
    put16(r, 0x0A, 64);
    put16(r, 0x0C, f.size);
    r[0x0E] = 0x09; // DIMM
    // String numbers 1, 2 and 3 to 6 select, in order, the six strings appended below: locator,
    // bank, manufacturer, serial, asset tag and part number.
    r[0x10] = 1;
    r[0x11] = 2;
    r[0x12] = static_cast<char>(f.type);
    put16(r, 0x13, 0x0080);
    put16(r, 0x15, f.speed);
    r[0x17] = 3;
    r[0x18] = 4;
    r[0x19] = 5;
    r[0x1A] = 6;
    put32(r, 0x1C, f.extendedSize);
    put16(r, 0x20, f.configuredSpeed);
    put32(r, 0x54, f.extendedSpeed);
    put32(r, 0x58, f.extendedConfiguredSpeed);
    r.truncate(f.length);
    // The six strings are written even when truncation removed the numbers that point at them, so
    // a short record still has a well-formed string set.
    for (const QByteArray& text : {QByteArray("DIMM_A1"), QByteArray("BANK 0"), f.manufacturer, QByteArray("2A7F9B31"),
                                   QByteArray("Asset"), QByteArray("M471A1K43DB1-CWE  ")}) {
        r += text + '\0';
    }
    // This NUL and the last string's own NUL end the string set.
    return r + '\0';
}

QByteArray table(const QList<Record>& records) {
    QByteArray t;
    // Handles count up from 0x1100, so each record has its own.
    quint16 handle = 0x1100;
    for (const Record& record : records) {
        t += memoryDevice(record, handle++);
    }
    // An end-of-table structure with an empty string set closes the list.
    return t + QByteArray("\x7f\x04\xff\xfe\0\0", 6);
}

// A dump as `dmidecode --dump-bin` writes it: a 64-bit (SMBIOS 3.3) entry point, then the table at
// offset 0x20.
QByteArray dump(const QByteArray& structures) {
    QByteArray entry(0x20, '\0');
    entry.replace(0, 5, "_SM3_");
    entry[6] = 0x18;
    entry[7] = 3;
    entry[8] = 3;
    entry[10] = 1;
    // 0x0C holds the table's size, and 0x10 holds its offset in the dump, 0x20, right after this
    // entry.
    put32(entry, 0x0C, static_cast<quint32>(structures.size()));
    put32(entry, 0x10, 0x20);
    // The checksum covers the first 0x18 bytes, the length stored in byte 6. Byte 5 is still zero
    // while summed, so the byte computed from the sum makes the total 0 modulo 256.
    int sum = 0;
    for (int i = 0; i < 0x18; ++i) {
        sum += static_cast<quint8>(entry.at(i));
    }
    entry[5] = static_cast<char>((256 - sum % 256) % 256);
    return entry + structures;
}

// One value per memory device of `dmidecode -t 17` output for the line "<field>: value".
QStringList dmidecodeField(const QString& output, const QString& field) {
    QStringList values;
    // The pattern is anchored on one leading tab and needs ": " right after the field, so "Speed"
    // does not match the "Configured Memory Speed" line.
    const QRegularExpression line(QStringLiteral("^\\t") + QRegularExpression::escape(field) +
                                      QStringLiteral(": (.*)$"),
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(output); it.hasNext();) {
        values.append(it.next().captured(1).trimmed());
    }
    return values;
}

std::optional<QString> dmidecodeOutput(const QByteArray& structures) {
    // The dump lives in a temporary tree that is removed on return, after the tool has run. The
    // result is empty when dmidecode cannot be run.
    TempTree tree;
    return test::referenceToolOutput(QStringLiteral("dmidecode"),
                                     {QStringLiteral("--from-dump"), tree.write("dmi.bin", dump(structures)),
                                      QStringLiteral("-t"), QStringLiteral("17")});
}

struct SmbiosCase {
    const char* name;
    Record record;
    // What `dmidecode -t 17` prints for the record (saved output): Size, Speed, Configured Memory
    // Speed (empty where it prints no such line).
    QString dmidecodeSize;
    QString dmidecodeSpeed;
    QString dmidecodeConfiguredSpeed;
    // The module the memory report shows; none for an empty slot.
    std::optional<MemoryModule> module;
};

// Parameterised over SmbiosCase, and each instance is named after its case's name field.
class SmbiosMemoryDevices : public ::testing::TestWithParam<SmbiosCase> {};

TEST_P(SmbiosMemoryDevices, AgreeWithDmidecode) {
    const SmbiosCase& c = GetParam();
    const QByteArray structures = table({c.record});
    const QList<MemoryModule> modules = parseSmbiosMemoryDevices(structures);
    // Empty slots are not modules, so the expected list is empty when the case gives no module.
    EXPECT_EQ(modules, c.module ? QList<MemoryModule>{*c.module} : QList<MemoryModule>{});

    const QList<SmbiosMemoryDevice> devices = parseSmbiosMemoryDeviceRecords(structures);
    ASSERT_EQ(devices.size(), 1);
    const SmbiosMemoryDevice& device = devices.first();
    if (c.module) {
        // An unknown size leaves sizeKilobytes empty, compared as "Unknown". The cases keep whole
        // units: 1536 MB stays "1536 MB", 49152 MB becomes "48 GB" and 2097152 MB "2 TB".
        EXPECT_EQ(device.sizeKilobytes ? smbiosSizeText(*device.sizeKilobytes) : QStringLiteral("Unknown"),
                  c.dmidecodeSize);
        if (!c.dmidecodeSpeed.isEmpty()) {
            // A zero speed is shown as "Unknown", as dmidecode prints it.
            EXPECT_EQ(device.speedMTs ? QStringLiteral("%1 MT/s").arg(device.speedMTs) : QStringLiteral("Unknown"),
                      c.dmidecodeSpeed);
        }
        if (!c.dmidecodeConfiguredSpeed.isEmpty()) {
            EXPECT_EQ(device.configuredSpeedMTs ? QStringLiteral("%1 MT/s").arg(device.configuredSpeedMTs)
                                                : QStringLiteral("Unknown"),
                      c.dmidecodeConfiguredSpeed);
        }
        EXPECT_EQ(device.locator, QStringLiteral("DIMM_A1"));
        // The part-number string number sits at 0x1A, so only records of at least 0x1B bytes carry
        // one. Its trailing spaces are trimmed.
        if (c.record.length >= 0x1B) {
            EXPECT_EQ(device.partNumber, QStringLiteral("M471A1K43DB1-CWE"));
        }
    }

    const auto output = dmidecodeOutput(structures);
    if (!output) {
        // The saved strings have already been checked, so a machine without the tool skips only
        // the live comparison.
        GTEST_SKIP() << "dmidecode is not installed: compared with its saved output only";
    }
    EXPECT_EQ(dmidecodeField(*output, QStringLiteral("Size")), QStringList{c.dmidecodeSize});
    EXPECT_EQ(dmidecodeField(*output, QStringLiteral("Speed")),
              c.dmidecodeSpeed.isEmpty() ? QStringList{} : QStringList{c.dmidecodeSpeed});
    EXPECT_EQ(dmidecodeField(*output, QStringLiteral("Configured Memory Speed")),
              c.dmidecodeConfiguredSpeed.isEmpty() ? QStringList{} : QStringList{c.dmidecodeConfiguredSpeed});
    if (c.module) {
        EXPECT_EQ(dmidecodeField(*output, QStringLiteral("Manufacturer")),
                  c.module->manufacturer.isEmpty() ? QStringList{} : QStringList{c.module->manufacturer});
        EXPECT_EQ(dmidecodeField(*output, QStringLiteral("Type")), QStringList{c.module->type});
    }
}

// Sizes: 0x8000 | 512 sets the kilobyte flag, giving 512 kB. 0x7FFF defers to the extended size
// only when the record reaches it, so a 0x1B record reads 32767 MB while 49152 in that field reads
// 48 GB. 0xFFFF is unknown yet still a module. Speeds: 0xFFFF defers to the extended speeds at
// 0x54 and 0x58. The module shows the configured speed when known, else the speed, else nothing.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SmbiosMemoryDevices,
    ::testing::Values(SmbiosCase{"Ddr4WithConfiguredSpeed",
                                 {.size = 8192, .speed = 3200, .configuredSpeed = 2933},
                                 "8 GB",
                                 "3200 MT/s",
                                 "2933 MT/s",
                                 MemoryModule{"Samsung", "8 GB", "2933 MHz", "DDR4"}},
                      SmbiosCase{"EmptySlot",
                                 {.size = 0, .type = 0x02, .manufacturer = "Not Specified"},
                                 "No Module Installed",
                                 "",
                                 "",
                                 std::nullopt},
                      SmbiosCase{"SizeInKilobytes",
                                 {.length = 0x1B, .size = 0x8000 | 512, .type = 0x0F, .speed = 133},
                                 "512 kB",
                                 "133 MT/s",
                                 "",
                                 MemoryModule{"Samsung", "512 kB", "133 MHz", "SDRAM"}},
                      SmbiosCase{"SizeNotAWholeGigabyte",
                                 {.length = 0x1B, .size = 1536, .type = 0x12, .speed = 400, .manufacturer = "Kingston"},
                                 "1536 MB",
                                 "400 MT/s",
                                 "",
                                 MemoryModule{"Kingston", "1536 MB", "400 MHz", "DDR"}},
                      SmbiosCase{"ExtendedSize",
                                 {.length = 0x28,
                                  .size = 0x7FFF,
                                  .type = 0x22,
                                  .speed = 4800,
                                  .extendedSize = 49152,
                                  .manufacturer = "Micron Technology"},
                                 "48 GB",
                                 "4800 MT/s",
                                 "Unknown",
                                 MemoryModule{"Micron Technology", "48 GB", "4800 MHz", "DDR5"}},
                      SmbiosCase{"LargestSizeBeforeTheExtendedField",
                                 {.length = 0x1B, .size = 0x7FFF, .speed = 2400},
                                 "32767 MB",
                                 "2400 MT/s",
                                 "",
                                 MemoryModule{"Samsung", "32767 MB", "2400 MHz", "DDR4"}},
                      SmbiosCase{"ShortestRecordHasNoSpeedOrStrings",
                                 {.length = 0x15, .size = 256, .type = 0x0F},
                                 "256 MB",
                                 "",
                                 "",
                                 MemoryModule{"", "256 MB", "", "SDRAM"}},
                      SmbiosCase{"UnknownSizeIsStillAModule",
                                 {.size = 0xFFFF, .speed = 2666},
                                 "Unknown",
                                 "2666 MT/s",
                                 "Unknown",
                                 MemoryModule{"Samsung", "", "2666 MHz", "DDR4"}},
                      SmbiosCase{"ExtendedSpeeds",
                                 {.size = 0x7FFF,
                                  .type = 0x23,
                                  .speed = 0xFFFF,
                                  .configuredSpeed = 0xFFFF,
                                  .extendedSize = 2 * 1024 * 1024,
                                  .extendedSpeed = 70000,
                                  .extendedConfiguredSpeed = 68000,
                                  .manufacturer = "SK Hynix"},
                                 "2 TB",
                                 "70000 MT/s",
                                 "68000 MT/s",
                                 MemoryModule{"SK Hynix", "2 TB", "68000 MHz", "LPDDR5"}},
                      SmbiosCase{"NoSpeedGiven",
                                 {.length = 0x22, .size = 16384, .type = 0x18},
                                 "16 GB",
                                 "Unknown",
                                 "Unknown",
                                 MemoryModule{"Samsung", "16 GB", "", "DDR3"}}),
    [](const ::testing::TestParamInfo<SmbiosCase>& info) { return std::string(info.param.name); });

TEST(SmbiosMemoryTypes, EveryCodeIsNamedAsDmidecodeNamesIt) {
    // `dmidecode -t 17` (3.4) on one device per code 0x01..0x23, its "Unknown" and "Reserved"
    // shown as no type.
    const QStringList saved{"Other",
                            "",
                            "DRAM",
                            "EDRAM",
                            "VRAM",
                            "SRAM",
                            "RAM",
                            "ROM",
                            "Flash",
                            "EEPROM",
                            "FEPROM",
                            "EPROM",
                            "CDRAM",
                            "3DRAM",
                            "SDRAM",
                            "SGRAM",
                            "RDRAM",
                            "DDR",
                            "DDR2",
                            "DDR2 FB-DIMM",
                            "",
                            "",
                            "",
                            "DDR3",
                            "FBD2",
                            "DDR4",
                            "LPDDR",
                            "LPDDR2",
                            "LPDDR3",
                            "LPDDR4",
                            "Logical non-volatile device",
                            "HBM",
                            "HBM2",
                            "DDR5",
                            "LPDDR5"};
    // One 4096 MB record per type code from 0x01 to 0x23, 35 in all, so entry i of saved is code i
    // + 1.
    QList<Record> records;
    for (int code = 0x01; code <= 0x23; ++code) {
        records.append(Record{.size = 4096, .type = static_cast<quint8>(code), .speed = 1600});
    }
    QStringList named;
    // Every record has a size, so each one is a module and named holds one type per code, in table
    // order.
    for (const MemoryModule& module : parseSmbiosMemoryDevices(table(records))) {
        named.append(module.type);
    }
    EXPECT_EQ(named, saved);
    // Later than dmidecode 3.4's table, and codes no table assigns.
    EXPECT_EQ(smbiosMemoryTypeName(0x24), QStringLiteral("HBM3"));
    EXPECT_EQ(smbiosMemoryTypeName(0x00), QString());
    EXPECT_EQ(smbiosMemoryTypeName(0x25), QString());
    EXPECT_EQ(smbiosMemoryTypeName(0xFF), QString());

    const auto output = dmidecodeOutput(table(records));
    if (!output) {
        GTEST_SKIP() << "dmidecode is not installed: compared with its saved output only";
    }
    QStringList printed = dmidecodeField(*output, QStringLiteral("Type"));
    for (QString& type : printed) {
        if (type == QStringLiteral("Unknown") || type == QStringLiteral("Reserved")) {
            type.clear();
        }
    }
    EXPECT_EQ(printed, saved);
    // dmidecode prints one Size line per record, so it sees as many devices as the parser reports
    // modules.
    EXPECT_EQ(dmidecodeField(*output, QStringLiteral("Size")).size(), named.size());
}

TEST(SmbiosMemoryDevices, AMachineWithEmptySlotsCountsItsModulesAsDmidecodeDoes) {
    // Two populated 16 GB records alternate with two empty slots.
    const QByteArray structures =
        table({Record{.size = 16384, .speed = 3200, .configuredSpeed = 3200}, Record{.size = 0, .type = 0x02},
               Record{.size = 16384, .speed = 3200, .configuredSpeed = 3200}, Record{.size = 0, .type = 0x02}});
    // Only the two populated records are modules, while the record list keeps all four.
    EXPECT_EQ(parseSmbiosMemoryDevices(structures).size(), 2);
    EXPECT_EQ(parseSmbiosMemoryDeviceRecords(structures).size(), 4);
    const auto output = dmidecodeOutput(structures);
    if (!output) {
        GTEST_SKIP() << "dmidecode is not installed";
    }
    // Empty slots print "No Module Installed", so counting the Size lines that contain " GB"
    // counts the modules.
    EXPECT_EQ(dmidecodeField(*output, QStringLiteral("Size")).filter(QStringLiteral(" GB")).size(), 2);
}

} // namespace
