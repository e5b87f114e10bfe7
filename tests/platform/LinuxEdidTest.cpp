/*
 * Checks EDID identity parsing and display naming on hand-built EDID base blocks, comparing
 * against saved edid-decode output and, when the tool is installed, its live output. edidBlock
 * assembles a block from a PNP maker id, a product code and up to three descriptors built by
 * descriptor, with a valid checksum. The EdidNames suite checks parseEdidIdentity, pnpVendorName
 * and edidDisplayName for each case. Later tests cover bytes that are rejected, whole-id PNP
 * lookups, and LinuxHardwareInfo::displayNames reading connectors from a sysfs tree and the system
 * pnp.ids.
 */
#include "platform/linux/LinuxEdid.h"
#include "platform/linux/LinuxHardwareInfo.h"

#include "ReferenceTool.h"
#include "support/Fixtures.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tarvik;
using test::TempTree;

namespace {

// A display descriptor: three zero bytes, its tag, a zero byte and 13 bytes of text.
QByteArray descriptor(quint8 tag, const QByteArray& text) {
    // A zero pixel clock in the first two bytes marks a display descriptor rather than a timing.
    QByteArray d("\x00\x00\x00", 3);
    d += static_cast<char>(tag);
    d += '\0';
    // Pads with spaces to 13 bytes, and truncates longer text, so each descriptor is exactly 18
    // bytes.
    d += text.leftJustified(13, ' ', true);
    return d;
}

// An EDID 1.4 base block of maker `maker`, product `code`: the preferred timing, then up to
// three display descriptors, unused ones left as dummy descriptors (tag 0x10), and the checksum.
QByteArray edidBlock(const char* maker, quint16 code, const QList<QByteArray>& descriptors) {
    QByteArray e(128, '\0');
    e.replace(0, 8, QByteArray("\x00\xff\xff\xff\xff\xff\xff\x00", 8));
    // Packs the three letters into 5 bits each, with 'A' as 1. For example, "DEL" gives
    // (4<<10)|(5<<5)|12 = 0x10AC, stored high byte first; the product code that follows is stored
    // low byte first.
    const int id = ((maker[0] - '@') << 10) | ((maker[1] - '@') << 5) | (maker[2] - '@');
    e[8] = static_cast<char>(id >> 8);
    e[9] = static_cast<char>(id & 0xFF);
    e[10] = static_cast<char>(code & 0xFF);
    e[11] = static_cast<char>(code >> 8);
    e[16] = 1;
    e[17] = 30;
    e[18] = 1;
    e[19] = 4;
    e[54] = 0x02; // pixel clock of the preferred timing: not a display descriptor
    e[55] = 0x3A;
    // The descriptors go at bytes 72, 90 and 108; bytes 54 to 71 stay the preferred timing.
    for (int n = 0; n < 3; ++n) {
        e.replace(72 + 18 * n, 18, n < descriptors.size() ? descriptors.at(n) : descriptor(0x10, QByteArray(13, '\0')));
    }
    int sum = 0;
    for (int i = 0; i < 127; ++i) {
        sum += static_cast<quint8>(e.at(i));
    }
    // Makes all 128 bytes sum to a multiple of 256. A sum of 300 gives 212; the outer % 256 turns
    // a sum already divisible by 256 into 0, not 256.
    e[127] = static_cast<char>((256 - sum % 256) % 256);
    return e;
}

// Tab-separated id and vendor name per line, in the same layout as a system PNP database.
const QByteArray kPnpIds = "AUO\tAU Optronics\nBOE\tBOE\nDEL\tDell Inc.\nSAM\tSamsung Electric Company\n";

struct EdidCase {
    const char* name;
    const char* maker;
    quint16 code;
    QList<QByteArray> descriptors;
    // What edid-decode prints as "Display Product Name", one entry per descriptor (saved output).
    QStringList edidDecodeNames;
    // The name the display is shown with.
    QString shown;
};

class EdidNames : public ::testing::TestWithParam<EdidCase> {};

// The saved names are always checked; the live comparison with edid-decode runs only if the tool
// is installed.
TEST_P(EdidNames, AgreeWithEdidDecode) {
    const EdidCase& c = GetParam();
    const QByteArray bytes = edidBlock(c.maker, c.code, c.descriptors);
    const auto identity = parseEdidIdentity(bytes);
    ASSERT_TRUE(identity.has_value());
    EXPECT_EQ(identity->manufacturerId, QLatin1String(c.maker));
    EXPECT_EQ(identity->productCode, c.code);
    EXPECT_EQ(edidDisplayName(*identity, pnpVendorName(kPnpIds, identity->manufacturerId)), c.shown);
    // Only single-descriptor names can equal productName directly, because names split over
    // several descriptors are joined.
    if (c.edidDecodeNames.size() == 1) {
        EXPECT_EQ(identity->productName, c.edidDecodeNames.first());
    }

    TempTree tree;
    const auto output = test::referenceToolOutput(QStringLiteral("edid-decode"), {tree.write("edid.bin", bytes)});
    if (!output) {
        GTEST_SKIP() << "edid-decode is not installed: compared with its saved output only";
    }
    QStringList printed;
    // Captures each printed name; the trimmed names are compared, and empty ones are dropped
    // below.
    static const QRegularExpression nameLine(QStringLiteral("Display Product Name: '([^']*)'"));
    for (auto it = nameLine.globalMatch(*output); it.hasNext();) {
        printed.append(it.next().captured(1).trimmed());
    }
    printed.removeAll(QString());
    EXPECT_EQ(printed, c.edidDecodeNames);
    EXPECT_TRUE(output->contains(QStringLiteral("Manufacturer: ") + QLatin1String(c.maker)));
    // edid-decode prints the maker letters and the product code in decimal.
    EXPECT_TRUE(output->contains(QStringLiteral("Model: %1\n").arg(c.code)));
}

// A name ends at a line feed, 0xFF, NUL, a control byte or a non-ASCII byte, or after all 13
// bytes. An unterminated first part is joined directly to the next ("SyncMaster 22" + "3BW"),
// while terminated parts are joined with a space. Without a printable 0xFC name, the vendor name
// (or the bare id) plus the product code in four hex digits is used.
INSTANTIATE_TEST_SUITE_P(
    Shapes, EdidNames,
    ::testing::Values(
        EdidCase{"SpacePadded", "DEL", 0xA0C4, {descriptor(0xFC, "DELL U2720Q\n ")}, {"DELL U2720Q"}, "DELL U2720Q"},
        EdidCase{
            "FfPadded", "AUO", 0x1E9D, {descriptor(0xFC, "AUO T14\n\xff\xff\xff\xff\xff")}, {"AUO T14"}, "AUO T14"},
        EdidCase{"NulPaddedWithoutLineEnd",
                 "SAM",
                 0x0F2E,
                 {descriptor(0xFC, QByteArray("S24E450\0\0\0\0\0\0", 13))},
                 {"S24E450"},
                 "S24E450"},
        EdidCase{"ThirteenBytesWithoutLineEnd",
                 "DEL",
                 1,
                 {descriptor(0xFC, "LG ULTRAFINE1")},
                 {"LG ULTRAFINE1"},
                 "LG ULTRAFINE1"},
        EdidCase{"NameOverTwoDescriptors",
                 "SAM",
                 0x01F6,
                 {descriptor(0xFF, "HVBQ900123\n  "), descriptor(0xFC, "SyncMaster 22"), descriptor(0xFC, "3BW\n")},
                 {"SyncMaster 22", "3BW"},
                 "SyncMaster 223BW"},
        EdidCase{"TwoTerminatedNames",
                 "DEL",
                 2,
                 {descriptor(0xFC, "DELL\n"), descriptor(0xFC, "U2720Q\n")},
                 {"DELL", "U2720Q"},
                 "DELL U2720Q"},
        EdidCase{"OtherEncodingEndsTheName",
                 "DEL",
                 3,
                 {descriptor(0xFC, "Bildschirm \xe4\n")},
                 {"Bildschirm"},
                 "Bildschirm"},
        EdidCase{"ControlByteEndsTheName",
                 "DEL",
                 4,
                 {descriptor(0xFC, "AB\x01"
                                   "CD\n")},
                 {"AB"},
                 "AB"},
        EdidCase{"UnprintableNameFallsBackToTheMaker",
                 "DEL",
                 0xA0C4,
                 {descriptor(0xFC, "\xc0\xc1\xc2\xc3\n")},
                 {},
                 "Dell Inc. 0xA0C4"},
        EdidCase{"LaptopPanelWithoutName",
                 "BOE",
                 0x0747,
                 {descriptor(0xFE, "BOE HF\n"), descriptor(0xFE, "NV140FHM-N49\n")},
                 {},
                 "BOE 0x0747"},
        EdidCase{"MakerMissingFromTheDatabase", "ZZZ", 0x00AB, {}, {}, "ZZZ 0x00AB"}),
    [](const ::testing::TestParamInfo<EdidCase>& info) { return std::string(info.param.name); });

// Rejects a block that is too short, one without the header, empty input, and a maker id of zero.
TEST(EdidBlocks, BytesThatAreNotAnEdidBlockHaveNoIdentity) {
    const QByteArray good = edidBlock("DEL", 1, {descriptor(0xFC, "DELL U2720Q\n")});
    EXPECT_FALSE(parseEdidIdentity(good.left(127)).has_value());
    EXPECT_FALSE(parseEdidIdentity(QByteArray(128, '\xff')).has_value());
    EXPECT_FALSE(parseEdidIdentity(QByteArray()).has_value());
    QByteArray noLetters = good;
    noLetters[8] = 0;
    noLetters[9] = 0; // "@@@": not a PNP id
    EXPECT_FALSE(parseEdidIdentity(noLetters).has_value());
    EXPECT_EQ(parseEdidProductName(good), QStringLiteral("DELL U2720Q"));
}

// A line matches only on the whole id: "XDEL" and the fragment "EL" do not, and a trailing "\r" is
// dropped from the name.
TEST(EdidBlocks, PnpDatabaseLinesAreMatchedWholeId) {
    EXPECT_EQ(pnpVendorName(kPnpIds, QStringLiteral("DEL")), QStringLiteral("Dell Inc."));
    EXPECT_EQ(pnpVendorName(kPnpIds, QStringLiteral("AUO")), QStringLiteral("AU Optronics")); // first line
    EXPECT_EQ(pnpVendorName("XDEL\tWrong\nDEL\tRight\r\n", QStringLiteral("DEL")), QStringLiteral("Right"));
    EXPECT_EQ(pnpVendorName(kPnpIds, QStringLiteral("EL")), std::nullopt);
    EXPECT_EQ(pnpVendorName(QByteArray(), QStringLiteral("DEL")), std::nullopt);
}

// Each connector needs status "connected" and an edid file; the all-zero EDID has no header and is
// skipped.
TEST(EdidBlocks, DisplaysWithoutNameAreNamedFromTheSystemsPnpDatabase) {
    TempTree root;
    auto connect = [&](const QString& connector, const QByteArray& edid) {
        root.write(QStringLiteral("sys/class/drm/") + connector + QStringLiteral("/status"), "connected\n");
        root.write(QStringLiteral("sys/class/drm/") + connector + QStringLiteral("/edid"), edid);
    };
    connect(QStringLiteral("card0-eDP-1"), edidBlock("BOE", 0x0747, {}));
    connect(QStringLiteral("card0-HDMI-A-1"),
            edidBlock("SAM", 0x01F6, {descriptor(0xFC, "SyncMaster 22"), descriptor(0xFC, "3BW\n")}));
    connect(QStringLiteral("card0-DP-1"), QByteArray(256, '\0')); // no EDID read: not named
    LinuxHardwareInfo info{Sysroot(root.path())};
    EXPECT_EQ(info.displayNames(), (QStringList{"SyncMaster 223BW", "BOE 0x0747"}));
    // The database is written after info is built, yet the next call uses it, so it is read on
    // every call; before it existed, the vendor was the bare id "BOE".
    root.write(QStringLiteral("usr/share/hwdata/pnp.ids"), "BOE\tBOE Technology Group Co., Ltd\n");
    EXPECT_EQ(info.displayNames(), (QStringList{"SyncMaster 223BW", "BOE Technology Group Co., Ltd 0x0747"}));
}

} // namespace
