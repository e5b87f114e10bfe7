/*
 * Tests the builders of upload parameter sets: the device report and the CPU, memory and all-test
 * score uploads. Each starts from a RequestStamp (uuid, nonce, time), reads stored names, sizes
 * and scores from a UserDefaults file in a fresh temporary tree, and signs part of its fields with
 * the given keys. Expected maps are compared whole, so both the keys and their values are fixed.
 * The last test builds the report from a fake machine, whose serial, board and displays stand in
 * for the stamp and the arguments.
 */
#include "api/UploadParameters.h"
#include "support/FakeHardwareInfo.h"
#include "support/Fixtures.h"
#include "util/UserDefaults.h"

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

// The same pair as the built-in defaults, so these signatures match what the client sends by
// default.
const SigningKeys kWireKeys{QStringLiteral("fqjwrrZbfCNNIQAIS"),
                            QStringLiteral("EnvlvsNowHTILDJUIBK9886MPGBALQNFIIDY")};
// A fixed stamp keeps the signatures reproducible. The order is uuid, nonce, time, as noDevice
// below shows.
const RequestStamp kStamp{QStringLiteral("C02XK0AAJG5J"), QStringLiteral("a1B2c3D4e5"), QStringLiteral("1700000000")};

// Each test gets its own defaults file, so stored values never carry from one test to the next.
class UploadParametersTest : public ::testing::Test {
protected:
    test::TempTree home;
    UserDefaults defaults{home.path(QStringLiteral("defaults.json"))};
};

} // namespace

// Expected signatures were computed independently with Python's hashlib.md5.
TEST_F(UploadParametersTest, DeviceReportCarriesTheStoredNamesAndSignsTheFirstTen) {
    // The stored names fill cpu, video, memory and hdisk. mbid and display come from the
    // arguments.
    defaults.setString(QStringLiteral("K_CPU_NAME"), QStringLiteral("Intel(R) Core(TM) i7-9750H CPU @ 2.60GHz"));
    defaults.setString(QStringLiteral("K_GPU_NAME"), QStringLiteral("AMD Radeon Pro 5300M"));
    defaults.setString(QStringLiteral("K_MEM_NAME"), QStringLiteral("Samsung 8 GB DDR4 2667 MHz x2"));
    defaults.setString(QStringLiteral("K_HDD_NAME"), QStringLiteral("APPLE SSD AP0512M"));
    const Parameters p = deviceReportParameters(kStamp, QStringLiteral("Mac-937A206F2EE63C01"),
                                                QStringLiteral("DELL U2720Q"), defaults, kWireKeys);
    // The signature covers uuid through ver, ten fields. userid "0" and username "" follow it
    // unsigned.
    const Parameters expected{{"uuid", "C02XK0AAJG5J"},
                              {"nonce", "a1B2c3D4e5"},
                              {"time", "1700000000"},
                              {"cpu", "Intel(R) Core(TM) i7-9750H CPU @ 2.60GHz"},
                              {"mbid", "Mac-937A206F2EE63C01"},
                              {"video", "AMD Radeon Pro 5300M"},
                              {"memory", "Samsung 8 GB DDR4 2667 MHz x2"},
                              {"display", "DELL U2720Q"},
                              {"hdisk", "APPLE SSD AP0512M"},
                              {"ver", "1.0.0"},
                              {"sign", "6708C24139A4F1D2932C78236DBFCD37"},
                              {"userid", "0"},
                              {"username", ""}};
    EXPECT_EQ(p, expected);
}

TEST_F(UploadParametersTest, DeviceReportWithoutStoredNamesSendsEveryKeyEmpty) {
    // With nothing stored, all thirteen keys are still present, and the missing names are empty
    // strings.
    const Parameters p = deviceReportParameters(kStamp, QStringLiteral("-"), QString(), defaults, kWireKeys);
    EXPECT_EQ(p.size(), 13);
    for (const char* key : {"cpu", "video", "memory", "display", "hdisk", "username"}) {
        EXPECT_TRUE(p.contains(QLatin1String(key))) << key;
        EXPECT_EQ(p.value(QLatin1String(key)), QString()) << key;
    }
    EXPECT_EQ(p.value("sign"), QStringLiteral("AF659C72FF0030A098E0FD424AC8742E"));
}

TEST_F(UploadParametersTest, ScoreUploadsShareTheSignedHeadAndAddTheirFields) {
    // Scores given as doubles are written without a fraction. With no stored CPU name, cpuname is
    // "Unknow". username is "N/A" here but "" in the device report.
    const Parameters cpu = cpuScoreParameters(kStamp, defaults, 3666.0, 12220.0, kWireKeys);
    EXPECT_EQ(cpu, (Parameters{{"type", "1"},
                               {"uuid", "C02XK0AAJG5J"},
                               {"nonce", "a1B2c3D4e5"},
                               {"time", "1700000000"},
                               {"ver", "1.0.0"},
                               {"sign", "0020A486DC5AB0DF57B1632AB98E61C5"},
                               {"userid", "0"},
                               {"username", "N/A"},
                               {"cpuname", "Unknow"},
                               {"singlecore", "3666"},
                               {"totalscore", "12220"}}));

    defaults.setString(QStringLiteral("K_CPU_NAME"), QStringLiteral("Apple M1"));
    defaults.setInteger(QStringLiteral("K_MEM_SIZE"), 16);
    defaults.setString(QStringLiteral("K_MEM_CHANNEL"), QStringLiteral("2")); // wrong type reads as 0
    const Parameters memory = memoryScoreParameters(kStamp, defaults, 20370, kWireKeys);
    EXPECT_EQ(memory.value("type"), QStringLiteral("2"));
    EXPECT_EQ(memory.value("sign"), QStringLiteral("0946F9AB5B4A6F332B59BA528A1819E5"));
    EXPECT_EQ(memory.value("cpuname"), QStringLiteral("Apple M1"));
    EXPECT_EQ(memory.value("totalscore"), QStringLiteral("20370"));
    EXPECT_EQ(memory.value("size"), QStringLiteral("16"));
    EXPECT_EQ(memory.value("channel"), QStringLiteral("0"));
    // 12 fields: eight for type, uuid, nonce, time, ver, sign, userid and username, plus cpuname,
    // totalscore, size and channel.
    EXPECT_EQ(memory.size(), 12);

    // A real 12220.4 is sent as "12220". The video and disk scores, which were never stored, read
    // as "0".
    defaults.setReal(QStringLiteral("CPU_TOTAL_SCORE"), 12220.4);
    defaults.setInteger(QStringLiteral("MEM_TOTAL_SCORE"), 20370);
    // Without a device identifier, the uuid is sent empty but is still part of the signed head.
    const RequestStamp noDevice{QString(), kStamp.nonce, kStamp.time};
    const Parameters all = allTestScoreParameters(noDevice, defaults, kWireKeys);
    EXPECT_EQ(all.value("type"), QStringLiteral("1"));
    EXPECT_EQ(all.value("uuid"), QString());
    EXPECT_EQ(all.value("sign"), QStringLiteral("A42957698F2028D90D3701ECAF9B5FD5"));
    EXPECT_EQ(all.value("cpuscore"), QStringLiteral("12220"));
    EXPECT_EQ(all.value("videoscore"), QStringLiteral("0"));
    EXPECT_EQ(all.value("memoryscore"), QStringLiteral("20370"));
    EXPECT_EQ(all.value("diskscore"), QStringLiteral("0"));
    EXPECT_EQ(all.size(), 13);
}

TEST_F(UploadParametersTest, DeviceReportForAMachineUsesItsIdentifierBoardAndFirstScreen) {
    test::FakeHardwareInfo machine;
    // The surrounding whitespace is trimmed away, giving "C02D25SA00PN" as the uuid.
    machine.serial = QStringLiteral("  C02D25SA00PN \n");
    machine.board = QStringLiteral("Mac-E1008331FDC96864");
    // Only the first display is reported.
    machine.displays = {QStringLiteral("Color LCD"), QStringLiteral("DELL U2720Q")};
    const Parameters p = deviceReportParameters(machine, defaults);
    EXPECT_EQ(p.value("uuid"), QStringLiteral("C02D25SA00PN"));
    EXPECT_EQ(p.value("mbid"), QStringLiteral("Mac-E1008331FDC96864"));
    EXPECT_EQ(p.value("display"), QStringLiteral("Color LCD"));
    EXPECT_EQ(p.value("nonce").size(), 10);
    // Removing the three fields that follow the signature leaves exactly what the default keys
    // signed.
    Parameters signedPart = p;
    for (const char* key : {"sign", "userid", "username"}) {
        signedPart.remove(QLatin1String(key));
    }
    EXPECT_EQ(p.value("sign"), Common::signParameters(signedPart));

    // With no serial, the device identifier has no value and the uuid is sent empty.
    machine.serial.reset();
    EXPECT_FALSE(Common::deviceIdentifier(machine).has_value());
    EXPECT_EQ(deviceReportParameters(machine, defaults).value("uuid"), QString());
}
