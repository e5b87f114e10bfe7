// The parsers behind the component detail views, on real tool output and hand-built EDID blocks.
#include "platform/DetailParsers.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace tarvik;

// The temperature comes from the raw value 33 ahead of "(Min/Max ...)", not from the normalised
// 067 column.
TEST(SmartctlDetails, CapacityInterfaceHealthAndTemperatureOfEachKindOfDisk) {
    const DiskDetails sata =
        parseSmartctlDetails(QString::fromUtf8(test::readFixture(QStringLiteral("overview/smartctl-sata.txt"))) +
                             QStringLiteral("ID# ATTRIBUTE_NAME          FLAG     VALUE WORST THRESH TYPE      "
                                            "UPDATED  WHEN_FAILED RAW_VALUE\n"
                                            "  9 Power_On_Hours          0x0032   095   095   000    Old_age   "
                                            "Always       -       21311\n"
                                            "194 Temperature_Celsius     0x0022   067   052   000    Old_age   "
                                            "Always       -       33 (Min/Max 18/48)\n"));
    EXPECT_EQ(sata.capacityBytes, quint64(500107862016));
    EXPECT_EQ(sata.interfaceName, QStringLiteral("SATA 3.2, 6.0 Gb/s"));
    EXPECT_EQ(sata.health, QStringLiteral("PASSED"));
    EXPECT_EQ(sata.celsius, 33);

    // The capacity line uses dots to group thousands; removing them gives 512110190592 bytes.
    const DiskDetails nvme =
        parseSmartctlDetails(QString::fromUtf8(test::readFixture(QStringLiteral("overview/smartctl-nvme.txt"))) +
                             QStringLiteral("Total NVM Capacity:                 512.110.190.592 [512 GB]\n"
                                            "Temperature:                        38 Celsius\n"));
    EXPECT_EQ(nvme.interfaceName, QStringLiteral("NVMe"));
    EXPECT_EQ(nvme.health, QStringLiteral("PASSED"));
    EXPECT_EQ(nvme.celsius, 38);
    EXPECT_EQ(nvme.capacityBytes, quint64(512110190592));

    // SCSI output names its interface, health and temperature on different lines from ATA and NVMe
    // output.
    const DiskDetails scsi = parseSmartctlDetails(QStringLiteral("Transport protocol:   SAS (SPL-4)\n"
                                                                 "SMART Health Status: OK\n"
                                                                 "Current Drive Temperature:     35 C\n"));
    EXPECT_EQ(scsi.interfaceName, QStringLiteral("SAS (SPL-4)"));
    EXPECT_EQ(scsi.health, QStringLiteral("OK"));
    EXPECT_EQ(scsi.celsius, 35);

    // Output with no recognised lines leaves every field empty.
    const DiskDetails nothing = parseSmartctlDetails(QStringLiteral("/dev/vda: Unable to detect device type\n"));
    EXPECT_FALSE(nothing.capacityBytes.has_value());
    EXPECT_TRUE(nothing.health.isEmpty());
    EXPECT_FALSE(nothing.celsius.has_value());
}

TEST(EdidDetails, SizeAndPreferredMode) {
    QByteArray edid(128, '\0');
    edid.replace(0, 8, QByteArray("\x00\xff\xff\xff\xff\xff\xff\x00", 8));
    edid[21] = 60;
    edid[22] = 34;
    // 2560 x 1440, 241.5 MHz, blanking 160 x 41: 59.95 Hz.
    edid[54] = static_cast<char>(24150 & 0xFF);
    edid[55] = static_cast<char>(24150 >> 8);
    edid[56] = static_cast<char>(2560 & 0xFF);
    edid[57] = static_cast<char>(160);
    // High nibble: bits 8 and up of the active width (2560 >> 8 = 10); low nibble: the same bits
    // of the blanking (0).
    edid[58] = static_cast<char>(((2560 >> 8) << 4) | (160 >> 8));
    edid[59] = static_cast<char>(1440 & 0xFF);
    edid[60] = static_cast<char>(41);
    edid[61] = static_cast<char>(((1440 >> 8) << 4) | (41 >> 8));
    // Refresh = clock / (total width x total height) = 241500000 / (2720 x 1481), about 59.95.
    const auto details = parseEdidDetails(edid);
    ASSERT_TRUE(details.has_value());
    EXPECT_EQ(details->widthCentimetres, 60);
    EXPECT_EQ(details->heightCentimetres, 34);
    EXPECT_EQ(details->widthPixels, 2560);
    EXPECT_EQ(details->heightPixels, 1440);
    ASSERT_TRUE(details->refreshHertz.has_value());
    EXPECT_NEAR(*details->refreshHertz, 59.95, 0.01);

    // 127 bytes is too short, and 128 bytes of 0x01 lack the header.
    EXPECT_FALSE(parseEdidDetails(edid.left(127)).has_value());
    EXPECT_FALSE(parseEdidDetails(QByteArray(128, '\x01')).has_value());
}

// Physical id i/4 gives packages 0,0,0,0,1,1,1,1, and core id (i/2)%2 gives 0,0,1,1,0,0,1,1, so
// there are four distinct (package, core) pairs. The clock is the mean: (1000 + 7 x 3000) / 8 =
// 2750. The flags are listed once, not once per processor.
TEST(CpuinfoDetails, CoresThreadsFlagsAndClock) {
    // Two packages of two cores with two threads each; and an ARM board without core ids.
    QByteArray x86;
    for (int i = 0; i < 8; ++i) {
        x86 += "processor\t: " + QByteArray::number(i) + "\nphysical id\t: " + QByteArray::number(i / 4) +
               "\ncore id\t: " + QByteArray::number((i / 2) % 2) + "\ncpu MHz\t: " + (i == 0 ? "1000.0" : "3000.0") +
               "\nflags\t\t: fpu sse2 avx2\n\n";
    }
    const ProcessorDetails server = parseCpuinfoDetails(x86);
    EXPECT_EQ(server.threads, 8);
    EXPECT_EQ(server.cores, 4);
    EXPECT_EQ(server.flags, (QStringList{"fpu", "sse2", "avx2"}));
    EXPECT_DOUBLE_EQ(*server.currentMegahertz, 2750.0);

    // Without core id lines, cores equal threads. The flags come from "Features", and with no "cpu
    // MHz" line there is no clock.
    const ProcessorDetails arm = parseCpuinfoDetails("processor\t: 0\nFeatures\t: fp asimd\n\nprocessor\t: 1\n");
    EXPECT_EQ(arm.threads, 2);
    EXPECT_EQ(arm.cores, 2);
    EXPECT_EQ(arm.flags, (QStringList{"fp", "asimd"}));
    EXPECT_FALSE(arm.currentMegahertz.has_value());
}
