/*
 * Checks that LinuxHardwareInfo names a machine using only files under a sysroot built in a
 * temporary tree. Those files are DMI and device-tree values, os-release, cpuinfo, meminfo, PCI
 * functions in sysfs, DRM connectors with their EDID, and a raw SMBIOS table. The helpers build
 * the binary inputs byte by byte, SMBIOS structures and EDID blocks, and writeWorkstation lays out
 * a whole desktop. Each test writes its files first and then builds the reader on that root. The
 * last test feeds truncated copies of the same SMBIOS table straight to parseSmbiosMemoryDevices.
 */
#include "platform/linux/LinuxHardwareInfo.h"
#include "platform/linux/LinuxSmbios.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace tarvik;
using test::TempTree;

namespace {

// Stores the value low byte first, the order SMBIOS and EDID fields use: 0xAC10 puts 0x10 at
// offset and 0xAC after it. The array must already reach offset + 1.
void put16(QByteArray& bytes, int offset, quint16 value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

// Splits the value into two little-endian halves, so 32768 (0x00008000) is written as 00 80 00 00.
void put32(QByteArray& bytes, int offset, quint32 value) {
    put16(bytes, offset, static_cast<quint16>(value & 0xFFFF));
    put16(bytes, offset + 2, static_cast<quint16>(value >> 16));
}

// One SMBIOS structure: header, formatted part of `length` bytes (header included), strings.
QByteArray structure(quint8 type, QByteArray formatted, const QList<QByteArray>& strings) {
    formatted[0] = static_cast<char>(type);
    formatted[1] = static_cast<char>(formatted.size());
    QByteArray bytes = formatted;
    for (const QByteArray& text : strings) {
        bytes += text + '\0';
    }
    // A string set ends with one more NUL after the last string's own NUL, and a set with no
    // strings is two NULs: {"A"} gives "A\0\0" and {} gives "\0\0".
    bytes += strings.isEmpty() ? QByteArray(2, '\0') : QByteArray(1, '\0');
    return bytes;
}

// A memory-device record as SMBIOS 2.8 firmware writes it (0x28 bytes).
QByteArray memoryDevice(quint16 size, quint8 type, quint16 speed, quint16 configuredSpeed, quint32 extendedSize,
                        const QByteArray& manufacturer, const QByteArray& locator) {
    // Starts from 0x28 zero bytes; structure() fills in the type and length, and every field not
    // set below stays zero.
    QByteArray r(0x28, '\0');
    put16(r, 0x02, 0x0040);
    put16(r, 0x04, 0x003F);
    put16(r, 0x06, 0xFFFE);
    put16(r, 0x08, 64);
    put16(r, 0x0A, 64);
    // A size of 0 marks an empty slot, and 0x7FFF defers to the extended size at 0x1C; the
    // workstation table uses both.
    put16(r, 0x0C, size);
    r[0x0E] = 0x09; // DIMM
    // The bytes set to 1 through 6 here and below are string numbers, each picking the string at
    // that 1-based position in the list passed at the end: 1 is the locator, 3 the manufacturer
    // and 6 the part number.
    r[0x10] = 1;
    r[0x11] = 2;
    r[0x12] = static_cast<char>(type);
    put16(r, 0x13, 0x0080);
    put16(r, 0x15, speed);
    r[0x17] = 3;
    r[0x18] = 4;
    r[0x19] = 5;
    r[0x1A] = 6;
    r[0x1B] = 1;
    put32(r, 0x1C, extendedSize);
    // The memory report shows this configured speed when it is non-zero and the speed at 0x15
    // otherwise, so the Samsung module reads 2933 MHz and the Micron one 4800 MHz.
    put16(r, 0x20, configuredSpeed);
    put16(r, 0x22, 1200);
    put16(r, 0x24, 1200);
    put16(r, 0x26, 1200);
    return structure(17, r, {locator, "BANK 0", manufacturer, "2A7F9B31", "9876543210", "M471A1K43DB1-CWE  "});
}

// A workstation's table: BIOS record, a Samsung 8 GB module, an empty slot, a 32 GB module whose
// size needs the extended field, end of table.
QByteArray workstationTable() {
    // A 0x18-byte BIOS record whose three string numbers point at the vendor, version and date; it
    // comes before the memory devices, so the parser has to step over a record of another type.
    QByteArray bios(0x18, '\0');
    bios[0x04] = 1;
    bios[0x05] = 2;
    bios[0x08] = 3;
    // The middle device has size 0 and is left out of the modules, so two of the three devices are
    // expected. 0x7FFF with 32768 MB in the extended field reads as 32 GB. Type 127 with no
    // strings ends the table.
    return structure(0, bios, {"Dell Inc.", "1.21.0", "07/06/2022"}) +
           memoryDevice(8192, 0x1A, 3200, 2933, 0, "Samsung", "DIMM1") +
           memoryDevice(0, 0x02, 0, 0, 0, "Not Specified", "DIMM2") +
           memoryDevice(0x7FFF, 0x22, 4800, 0, 32768, "Micron Technology", "DIMM3") +
           structure(127, QByteArray(4, '\0'), {});
}

// A 128-byte EDID block: a timing descriptor, a serial number, the product name (when given) and
// the range limits.
QByteArray edid(const QByteArray& productName) {
    QByteArray e(128, '\0');
    // Bytes 0 to 7 are the fixed EDID header, 8 and 9 the packed manufacturer id and 10 and 11 the
    // product code. The descriptors are 18 bytes each, at 54, 72, 90 and 108.
    e.replace(0, 8, QByteArray("\x00\xff\xff\xff\xff\xff\xff\x00", 8));
    put16(e, 8, 0xAC10); // "DEL"
    put16(e, 10, 0xA0C4);
    e[18] = 1;
    e[19] = 4;
    put16(e, 54, 0x3A02); // pixel clock of the preferred timing
    QByteArray serial("\x00\x00\x00\xff\x00"
                      "7Y2CV83\n     ",
                      18);
    e.replace(72, 18, serial);
    // Without a product name the descriptor at 90 stays zero, as for the card1-eDP-1 panel, whose
    // display name then comes from the manufacturer and the product code, "Dell Inc. 0xA0C4".
    if (!productName.isEmpty()) {
        QByteArray name("\x00\x00\x00\xfc\x00", 5);
        // The name field is 13 bytes: the text, a newline, then spaces. "LG HDR 4K" is 9
        // characters, the newline makes 10, and 3 spaces pad it. leftJustified does not truncate,
        // so a name over 12 characters would make the descriptor longer than 18 bytes and grow the
        // block past 128.
        name += (productName + '\n').leftJustified(13, ' ');
        e.replace(90, 18, name);
    }
    e.replace(108, 5, QByteArray("\x00\x00\x00\xfd\x00", 5));
    int sum = 0;
    for (int i = 0; i < 127; ++i) {
        sum += static_cast<quint8>(e.at(i));
    }
    // The checksum byte makes all 128 bytes sum to 0 modulo 256. If the first 127 sum to 4200,
    // 4200 % 256 is 104 and the byte is 152. The outer % 256 turns a remainder of 0 into 0 rather
    // than 256.
    e[127] = static_cast<char>((256 - sum % 256) % 256);
    return e;
}

void pciDevice(const TempTree& root, const QString& address, const QByteArray& pciClass, const QByteArray& vendor,
               const QByteArray& device) {
    // Lays out the sysfs class, vendor and device files of one PCI function, each ending in a
    // newline.
    const QString folder = QStringLiteral("sys/bus/pci/devices/") + address + u'/';
    root.write(folder + QStringLiteral("class"), pciClass + '\n');
    root.write(folder + QStringLiteral("vendor"), vendor + '\n');
    root.write(folder + QStringLiteral("device"), device + '\n');
}

void connector(const TempTree& root, const QString& name, const QByteArray& status, const QByteArray& edidBytes) {
    // Writes one DRM connector's status and EDID files; only connected connectors are expected to
    // add a display name.
    root.write(QStringLiteral("sys/class/drm/") + name + QStringLiteral("/status"), status + '\n');
    root.write(QStringLiteral("sys/class/drm/") + name + QStringLiteral("/edid"), edidBytes);
}

// A desktop with DMI, two graphics cards and a 3D accelerator, and four outputs.
void writeWorkstation(const TempTree& root) {
    root.write(QStringLiteral("sys/class/dmi/id/product_name"), "OptiPlex 7070\n");
    root.write(QStringLiteral("sys/class/dmi/id/board_name"), "0YNVJG\n");
    // The spaces around the serial are trimmed, so serialNumber() gives "5CD2FX3".
    root.write(QStringLiteral("sys/class/dmi/id/product_serial"), "  5CD2FX3  \n");
    root.write(QStringLiteral("etc/machine-id"), "0f6e1b7a2c9d4e8f8a1b2c3d4e5f6a7b\n");
    // PRETTY_NAME is used over NAME and VERSION_ID here, and the kernel release from osrelease is
    // appended in parentheses with no space before it.
    root.write(QStringLiteral("etc/os-release"), "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                                                 "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nID=debian\n");
    root.write(QStringLiteral("proc/sys/kernel/osrelease"), "6.1.0-13-amd64\n");
    const QByteArray processor = "vendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n"
                                 "model name\t: Intel(R) Core(TM) i7-9700 CPU @ 3.00GHz\nstepping\t: 13\n";
    // Two processors with the same model name still give a single processorBrand.
    root.write(QStringLiteral("proc/cpuinfo"), "processor\t: 0\n" + processor + "\nprocessor\t: 1\n" + processor);
    root.write(QStringLiteral("usr/share/misc/pci.ids"), test::readFixture(QStringLiteral("pci/pci.ids")));
    root.write(QStringLiteral("usr/share/hwdata/pnp.ids"), "DEL\tDell Inc.\n");
    // Only classes starting 0x03 count as graphics: the two 0x030000 functions and the 0x030200
    // accelerator are named, while the 0x040380 and 0x040300 audio functions are not. A pair the
    // database cannot name, like 1234:1111, becomes "Device 1234:1111".
    pciDevice(root, QStringLiteral("0000:00:02.0"), "0x030000", "0x8086", "0x3e9b");
    pciDevice(root, QStringLiteral("0000:00:1f.3"), "0x040380", "0x8086", "0xa348");
    pciDevice(root, QStringLiteral("0000:01:00.0"), "0x030000", "0x10de", "0x2206");
    pciDevice(root, QStringLiteral("0000:01:00.1"), "0x040300", "0x10de", "0x1aef");
    pciDevice(root, QStringLiteral("0000:02:00.0"), "0x030200", "0x1234", "0x1111");
    root.write(QStringLiteral("sys/firmware/dmi/tables/DMI"), workstationTable());
    connector(root, QStringLiteral("card0-DP-1"), "connected", edid("DELL U2720Q"));
    // The disconnected output is skipped even though its EDID carries a name.
    connector(root, QStringLiteral("card0-DP-2"), "disconnected", edid("DELL P2419H"));
    connector(root, QStringLiteral("card0-HDMI-A-1"), "connected", edid("LG HDR 4K"));
    connector(root, QStringLiteral("card1-eDP-1"), "connected", edid(QByteArray()));
    // card0 itself has no status or edid file and adds no display name.
    root.write(QStringLiteral("sys/class/drm/card0/dev"), "226:0\n");
}

} // namespace

TEST(LinuxHardwareInfo, NamesAWorkstationFromItsTree) {
    TempTree root;
    writeWorkstation(root);
    // The reader resolves each absolute path such as /proc/cpuinfo inside the temporary tree.
    LinuxHardwareInfo info{Sysroot(root.path())};
    EXPECT_EQ(info.machineModel(), QStringLiteral("OptiPlex 7070"));
    EXPECT_EQ(info.osVersion(), QStringLiteral("Debian GNU/Linux 12 (bookworm)(6.1.0-13-amd64)"));
    EXPECT_EQ(info.processorBrand(), QStringLiteral("Intel(R) Core(TM) i7-9700 CPU @ 3.00GHz"));
    EXPECT_EQ(info.boardId(), QStringLiteral("0YNVJG"));
    EXPECT_EQ(info.graphicsNames(), (QStringList{"Intel Corporation CoffeeLake-H GT2 [UHD Graphics 630]",
                                                 "NVIDIA Corporation GA102 [GeForce RTX 3080]", "Device 1234:1111"}));
    EXPECT_EQ(info.memoryModules(), (QList<MemoryModule>{{"Samsung", "8 GB", "2933 MHz", "DDR4"},
                                                         {"Micron Technology", "32 GB", "4800 MHz", "DDR5"}}));
    // Display names follow connector order. The unnamed eDP panel becomes the pnp.ids name for
    // "DEL" followed by its product code in hex.
    EXPECT_EQ(info.displayNames(), (QStringList{"DELL U2720Q", "LG HDR 4K", "Dell Inc. 0xA0C4"}));
    EXPECT_EQ(info.serialNumber(), QStringLiteral("5CD2FX3"));
}

TEST(LinuxHardwareInfo, AnEmptyTreeGivesEmptyNamesAndNoSerial) {
    TempTree root;
    LinuxHardwareInfo info{Sysroot(root.path())};
    EXPECT_EQ(info.machineModel(), QString());
    // With nothing to read, the OS falls back to "Linux" and the board id to "-".
    EXPECT_EQ(info.osVersion(), QStringLiteral("Linux"));
    EXPECT_EQ(info.processorBrand(), QString());
    EXPECT_EQ(info.boardId(), QStringLiteral("-"));
    EXPECT_TRUE(info.graphicsNames().isEmpty());
    EXPECT_TRUE(info.memoryModules().isEmpty());
    EXPECT_TRUE(info.displayNames().isEmpty());
    EXPECT_FALSE(info.serialNumber().has_value());
}

TEST(LinuxHardwareInfo, TheModelFallsBackToTheBestNameTheMachineHas) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> files;
        const char* model;
    };
    // Filler product names such as "To Be Filled By O.E.M." and "System Product Name" are passed
    // over. The model then comes from the board vendor and board name, and failing those from the
    // system vendor. With no DMI files the host name is used, and an empty tree gives an empty
    // model.
    const Case cases[] = {
        {"Product", {{"sys/class/dmi/id/product_name", "ThinkPad X1 Carbon Gen 9\n"}}, "ThinkPad X1 Carbon Gen 9"},
        {"FillerProductNamesTheBoard",
         {{"sys/class/dmi/id/product_name", "To Be Filled By O.E.M.\n"},
          {"sys/class/dmi/id/board_vendor", "ASRock\n"},
          {"sys/class/dmi/id/board_name", "B550M Pro4\n"}},
         "ASRock B550M Pro4"},
        {"SystemProductNameAndNoBoard",
         {{"sys/class/dmi/id/product_name", "System Product Name\n"}, {"sys/class/dmi/id/sys_vendor", "ASUS\n"}},
         "ASUS"},
        {"NothingButTheHostName", {{"proc/sys/kernel/hostname", "build-box\n"}}, "build-box"},
        {"Nothing", {}, ""},
    };
    for (const Case& c : cases) {
        // All cases share one test, so SCOPED_TRACE tags any failure with the name of the case.
        SCOPED_TRACE(c.name);
        TempTree root;
        for (const auto& [file, text] : c.files) {
            root.write(QLatin1String(file), text);
        }
        EXPECT_EQ(LinuxHardwareInfo{Sysroot(root.path())}.machineModel(), QString::fromUtf8(c.model));
    }
}

TEST(LinuxHardwareInfo, MemoryTotalIsMemTotal) {
    TempTree root;
    LinuxHardwareInfo info{Sysroot(root.path())};
    EXPECT_FALSE(info.memoryTotalBytes().has_value());
    // meminfo is written after construction and is still seen, so the total is read on each call.
    // 16303540 kB times 1024 gives the bytes.
    root.write(QStringLiteral("proc/meminfo"), "MemTotal:       16303540 kB\nMemFree:         1204436 kB\n");
    EXPECT_EQ(info.memoryTotalBytes(), quint64(16303540) * 1024);
}

TEST(LinuxHardwareInfo, BoardsWithoutDmiUseTheDeviceTreeAndTheMachineId) {
    TempTree root;
    // The device-tree model is 31 bytes including its trailing NUL, and that NUL is dropped from
    // the model name.
    root.write(QStringLiteral("sys/firmware/devicetree/base/model"),
               QByteArray("Raspberry Pi 4 Model B Rev 1.4\0", 31));
    // compatible holds NUL-separated entries, and the first one becomes the board id.
    root.write(QStringLiteral("sys/firmware/devicetree/base/compatible"),
               QByteArray("raspberrypi,4-model-b\0brcm,bcm2711\0", 35));
    // Only usr/lib/os-release exists here. With no PRETTY_NAME, NAME and VERSION are joined by a
    // space with their single or double quotes removed. With no proc/sys/kernel/osrelease, no
    // kernel release is appended.
    root.write(QStringLiteral("usr/lib/os-release"), "NAME='Raspbian GNU/Linux'\nVERSION=\"11 (bullseye)\"\n");
    // This ARM cpuinfo has no "model name" line, so the brand comes from the "Processor" line.
    root.write(QStringLiteral("proc/cpuinfo"), "processor\t: 0\nProcessor\t: ARMv7 Processor rev 3 (v7l)\n"
                                               "BogoMIPS\t: 108.00\nHardware\t: BCM2711\n");
    root.write(QStringLiteral("etc/machine-id"), "0f6e1b7a2c9d4e8f8a1b2c3d4e5f6a7b\n");
    LinuxHardwareInfo info{Sysroot(root.path())};
    EXPECT_EQ(info.machineModel(), QStringLiteral("Raspberry Pi 4 Model B Rev 1.4"));
    EXPECT_EQ(info.boardId(), QStringLiteral("raspberrypi,4-model-b"));
    EXPECT_EQ(info.osVersion(), QStringLiteral("Raspbian GNU/Linux 11 (bullseye)"));
    EXPECT_EQ(info.processorBrand(), QStringLiteral("ARMv7 Processor rev 3 (v7l)"));
    // Not the machine id itself (machine-id(5) keeps it off the network) but its derivation for
    // this application; the expected text was computed with `systemd-id128 -a <application id>`'s
    // algorithm in Python.
    EXPECT_EQ(info.serialNumber(), QStringLiteral("fecb8342e57149a584c016e376c5101d"));
    // info was built before this write, and its serial still changes, so the machine id is read on
    // each call; "uninitialized" yields no serial.
    root.write(QStringLiteral("etc/machine-id"), "uninitialized\n");
    EXPECT_FALSE(info.serialNumber().has_value());
}

TEST(LinuxHardwareInfo, ADamagedIdDatabaseGivesIdsInsteadOfEndingTheProcess) {
    TempTree root;
    writeWorkstation(root);
    // The file holds a vendor line, a malformed line and a stray "zz" line. Parsing survives them,
    // and since no device line here names any of the pairs, each graphics function falls back to
    // its ids.
    root.write(QStringLiteral("usr/share/misc/pci.ids"), "10de  NVIDIA Corporation\n\t\t\tbroken line\nzz\n");
    EXPECT_EQ(LinuxHardwareInfo{Sysroot(root.path())}.graphicsNames(),
              (QStringList{"Device 8086:3e9b", "Device 10de:2206", "Device 1234:1111"}));
}

TEST(LinuxSmbios, ATruncatedTableKeepsTheRecordsBeforeTheDamage) {
    const QByteArray table = workstationTable();
    // The locator "DIMM3" is the first string after the third module's 0x28-byte formatted part,
    // so stepping back 0x28 bytes gives that record's start.
    const qsizetype thirdModule = table.indexOf("DIMM3") - 0x28;
    // Cutting 20 bytes into that formatted part drops the third record. The empty slot is not a
    // module, so only the Samsung one remains.
    EXPECT_EQ(parseSmbiosMemoryDevices(table.left(thirdModule + 20)).size(), 1);
    // This keeps the formatted part and 8 string bytes: "DIMM3", its NUL and two more. The string
    // set then has no terminator, so the record is still dropped.
    EXPECT_EQ(parseSmbiosMemoryDevices(table.left(thirdModule + 0x28 + 8)).size(), 1); // strings cut short
    // A type 17 header claiming a length of 2 is shorter than a header and yields nothing, as does
    // empty input.
    EXPECT_TRUE(parseSmbiosMemoryDevices(QByteArray("\x11\x02", 2)).isEmpty());
    EXPECT_TRUE(parseSmbiosMemoryDevices(QByteArray()).isEmpty());
}
