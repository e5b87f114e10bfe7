#include "platform/linux/HwmonSMCDriver.h"
#include "smc/RecordedSMCDriver.h"
#include "smc/SMCDataCodec.h"
#include "smc/SMCKit.h"
#include "smc/SensorReading.h"

#include "support/Fixtures.h"
#include "support/SMCFakes.h"

#include <gtest/gtest.h>

using namespace tarvik;
using test::SMCSession;
using test::TempTree;

namespace {

Sysroot fixtureRoot(const char* tree) {
    return Sysroot(test::fixturePath(QStringLiteral("hwmon/") + QLatin1String(tree)));
}

SMCDriverOpener hwmonOpener(const Sysroot& root) {
    return [root] { return openHwmonSMCDriver(root); };
}

// Key -> (type, decoded figure) of every catalogue sensor and fan key the driver answers.
double temperature(const char* key) {
    const auto bytes = SMCKit::readData(SMCKey{*packFourCharCode(QString::fromLatin1(key)), DataTypes::SP78});
    EXPECT_TRUE(bytes.ok()) << key;
    return bytes.ok() ? SMCKit::decodeSP78(*bytes) : -1000;
}

std::vector<QString> presentKeys() {
    const auto present = SMCKit::temperatureSensors();
    EXPECT_TRUE(present.ok());
    std::vector<QString> keys;
    for (const TemperatureSensor& sensor : *present) {
        keys.push_back(fourCharCodeText(sensor.code));
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

TEST(HwmonDriver, AnAppleSmcChipAnswersItsOwnKeysAndFans) {
    SMCSession session(hwmonOpener(fixtureRoot("macbook-applesmc")));
    // The labels are the keys; coretemp and acpitz are not used beside applesmc.
    EXPECT_EQ(presentKeys(),
              (std::vector<QString>{"TA0P", "TB0T", "TC0D", "TC0P", "TCXC", "TG0P", "TM0P", "Th1H", "Ts0P"}));
    EXPECT_EQ(temperature("TC0P"), 51.0);
    EXPECT_EQ(temperature("TW0P"), 42.0); // outside the catalogue, still an SMC key
    EXPECT_EQ(SMCKit::keyInformation(fourCharCode("TC0P")).value(), DataTypes::SP78);
    const auto fans = SMCKit::allFans();
    ASSERT_TRUE(fans.ok());
    EXPECT_EQ(*fans, (std::vector<Fan>{{0, "Fan00", 1200, 5500}, {1, "Fan01", 1200, 5927}}));
    EXPECT_EQ(SMCKit::fanCurrentSpeedRPM(1).value(), 1995);
    EXPECT_EQ(SMCKit::keyInformation(fourCharCode("F1Ac")).value(), DataTypes::FLT);
    EXPECT_EQ(SMCKit::keyInformation(fourCharCode("FNum")).value(), DataTypes::UI8);
}

TEST(HwmonDriver, CommonChipsMapOntoTheCatalogue) {
    const Sysroot root = fixtureRoot("desktop-coretemp-nvme-amdgpu");
    SMCSession session(hwmonOpener(root));
    EXPECT_EQ(presentKeys(), (std::vector<QString>{"TA0P", "TB0T", "TB1T", "TC0F", "TC0P", "TCXC", "TG0D", "TG0P",
                                                   "TH0P", "TM0P", "TM0S"}));
    EXPECT_EQ(temperature("TC0P"), 52.0); // coretemp Package id 0
    EXPECT_EQ(temperature("TCXC"), 52.0);
    EXPECT_EQ(temperature("TC0F"), 49.0); // Core 0
    EXPECT_EQ(temperature("TG0P"), 45.0); // amdgpu edge
    EXPECT_EQ(temperature("TG0D"), 47.0); // amdgpu junction
    EXPECT_EQ(temperature("TB0T"), 38.0); // first nvme Composite, 38.85 degrees
    EXPECT_EQ(temperature("TH0P"), 38.0);
    EXPECT_EQ(temperature("TB1T"), -1.0); // hwmon10 comes after hwmon6
    EXPECT_EQ(temperature("TM0P"), 36.0); // the first jc42
    EXPECT_EQ(temperature("TA0P"), 27.0);

    // amdgpu's fan first, then the board's two; a missing _max file answers 0.
    const auto fans = SMCKit::allFans();
    ASSERT_TRUE(fans.ok());
    EXPECT_EQ(*fans, (std::vector<Fan>{{0, "Fan00", 0, 3300}, {1, "Fan01", 0, 0}, {2, "Fan02", 300, 0}}));
    EXPECT_EQ(SMCKit::fanCurrentSpeedRPM(0).value(), 0);
    EXPECT_EQ(SMCKit::fanCurrentSpeedRPM(2).value(), 874);
    EXPECT_EQ(SMCKit::readData(SMCKey{fourCharCode("TCGC"), DataTypes::SP78}).error(),
              SMCError::keyNotFound(QStringLiteral("TCGC")));
}

TEST(HwmonDriver, AMachineWithoutHwmonOpensAndAnswersNoSensorsAndNoFans) {
    TempTree root;
    SMCSession session(hwmonOpener(Sysroot(root.path())));
    EXPECT_TRUE(presentKeys().empty());
    const auto fans = SMCKit::allFans();
    ASSERT_TRUE(fans.ok());
    EXPECT_TRUE(fans->empty());
    EXPECT_EQ(SMCKit::fanCurrentSpeedRPM(0).error(), SMCError::keyNotFound(QStringLiteral("F0Ac")));
}

TEST(HwmonDriver, ValuesAreReadFreshAndAVanishedFileIsAbsent) {
    TempTree root;
    root.write(QStringLiteral("sys/class/hwmon/hwmon0/name"), "k10temp\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon0/temp1_input"), "61250\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon0/temp1_label"), "Tctl\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon0/temp3_input"), "55000"); // no newline
    root.write(QStringLiteral("sys/class/hwmon/hwmon0/temp3_label"), "Tccd1");
    SMCSession session(hwmonOpener(Sysroot(root.path())));
    EXPECT_EQ(temperature("TC0P"), 61.0);
    EXPECT_EQ(temperature("TC0D"), 55.0);
    root.write(QStringLiteral("sys/class/hwmon/hwmon0/temp1_input"), "70999\n");
    EXPECT_EQ(temperature("TC0P"), 70.0);
    QFile::remove(root.path(QStringLiteral("sys/class/hwmon/hwmon0/temp1_input")));
    EXPECT_EQ(SMCKit::readData(SMCKey{fourCharCode("TC0P"), DataTypes::SP78}).error(),
              SMCError::keyNotFound(QStringLiteral("TC0P")));
    EXPECT_EQ(temperature("TC0D"), 55.0);
}

// A drive or GPU asleep answers EIO (here: /proc/self/mem at offset 0, a real EIO), a chip may
// hold a value that is no number: each such sensor is absent while it cannot be read, and the
// probe and the reads go on to the others.
TEST(HwmonDriver, ASensorThatCannotBeReadNowIsAbsentAndTheOthersAreAnswered) {
    TempTree root;
    root.write(QStringLiteral("sys/class/hwmon/hwmon0/name"), "coretemp\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon0/temp1_input"), "52000\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon0/temp1_label"), "Package id 0\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon1/name"), "nvme\n");
    root.symlink(QStringLiteral("sys/class/hwmon/hwmon1/temp1_input"), QStringLiteral("/proc/self/mem"));
    root.write(QStringLiteral("sys/class/hwmon/hwmon1/temp1_label"), "Composite\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon2/name"), "amdgpu\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon2/temp1_input"), "N/A\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon2/temp1_label"), "edge\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon3/name"), "jc42\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon3/temp1_input"), "36250\n");
    const Sysroot sysroot(root.path());
    auto opened = openHwmonSMCDriver(sysroot);
    ASSERT_TRUE(opened.ok());
    const std::shared_ptr<SMCDriver> driver = *opened;
    SMCSession session(driver);

    EXPECT_EQ(presentKeys(), (std::vector<QString>{"TC0P", "TCXC", "TM0P", "TM0S"}));
    EXPECT_EQ(temperature("TC0P"), 52.0);
    EXPECT_EQ(temperature("TM0P"), 36.0);
    EXPECT_EQ(SMCKit::readData(SMCKey{fourCharCode("TG0P"), DataTypes::SP78}).error(),
              SMCError::keyNotFound(QStringLiteral("TG0P")));
    const auto unreadable = dynamic_cast<const SMCKeyTableDriver&>(*driver).unreadable();
    EXPECT_EQ(unreadable.at(fourCharCode("TB0T")), QStringLiteral("/sys/class/hwmon/hwmon1/temp1_input"));
    EXPECT_EQ(unreadable.at(fourCharCode("TG0P")), QStringLiteral("/sys/class/hwmon/hwmon2/temp1_input"));

    // Awake again: present on the next probe, and no longer listed as unreadable.
    root.write(QStringLiteral("sys/class/hwmon/hwmon2/temp1_input"), "45000\n");
    EXPECT_EQ(temperature("TG0P"), 45.0);
    EXPECT_EQ(dynamic_cast<const SMCKeyTableDriver&>(*driver).unreadable().count(fourCharCode("TG0P")), 0u);
}

namespace {

// A sensor tree as one driver generation lays it out: files below sys/class/hwmon, what the
// catalogue then finds, and the figures it reads.
struct TreeCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> files; // path below sys/class/hwmon -> contents
    std::vector<QString> keys;                              // catalogue keys present
    std::vector<std::pair<const char*, double>> degrees;    // key -> reading
    std::vector<int> fanSpeeds;                             // actual speeds, in SMC fan order
};

class HwmonTrees : public ::testing::TestWithParam<TreeCase> {};

} // namespace

TEST_P(HwmonTrees, ReadAsTheirDriversLayThemOut) {
    const TreeCase& c = GetParam();
    TempTree root;
    for (const auto& [path, contents] : c.files) {
        root.write(QStringLiteral("sys/class/hwmon/") + QLatin1String(path), QByteArray(contents) + '\n');
    }
    SMCSession session(hwmonOpener(Sysroot(root.path())));
    EXPECT_EQ(presentKeys(), c.keys);
    for (const auto& [key, degrees] : c.degrees) {
        EXPECT_EQ(temperature(key), degrees) << key;
    }
    const auto fans = SMCKit::allFans();
    ASSERT_TRUE(fans.ok());
    std::vector<int> speeds;
    for (const Fan& fan : *fans) {
        speeds.push_back(SMCKit::fanCurrentSpeedRPM(fan.id).value());
    }
    EXPECT_EQ(speeds, c.fanSpeeds);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, HwmonTrees,
    ::testing::Values(
        // Before labels, applesmc gave temp1..N only: no key can be told, so the machine is read
        // through its other chips; the SMC's fans stay fans.
        TreeCase{"OlderAppleSmcWithoutLabels",
                 {{"hwmon0/name", "applesmc"},
                  {"hwmon0/temp1_input", "41000"},
                  {"hwmon0/temp2_input", "52000"},
                  {"hwmon0/fan1_input", "2000"},
                  {"hwmon0/fan1_min", "2000"},
                  {"hwmon0/fan1_max", "6200"},
                  {"hwmon1/name", "coretemp"},
                  {"hwmon1/temp1_input", "56000"},
                  {"hwmon1/temp1_label", "Core 0"},
                  {"hwmon1/temp2_input", "58000"},
                  {"hwmon1/temp2_label", "Core 1"}},
                 {"TC0F", "TC0P", "TCXC"},
                 {{"TC0P", 58.0}, {"TC0F", 56.0}},
                 {2000}},
        TreeCase{"K10tempWithOnlyAnUnlabelledTemp1",
                 {{"hwmon0/name", "k10temp"}, {"hwmon0/temp1_input", "48500"}, {"hwmon0/temp1_max", "70000"}},
                 {"TC0P", "TCXC"},
                 {{"TC0P", 48.0}, {"TCXC", 48.0}},
                 {}},
        // Core 2 era coretemp on a kernel with one chip per core: no package sensor.
        TreeCase{"CoretempWithoutPackageTakesTheHottestCore",
                 {{"hwmon0/name", "coretemp"},
                  {"hwmon0/temp1_input", "44000"},
                  {"hwmon0/temp1_label", "Core 0"},
                  {"hwmon1/name", "coretemp"},
                  {"hwmon1/temp1_input", "61000"},
                  {"hwmon1/temp1_label", "Core 1"},
                  {"hwmon2/name", "coretemp"},
                  {"hwmon2/temp1_input", "-127000"},
                  {"hwmon2/temp1_label", "Core 2"}},
                 {"TC0F", "TC0P", "TCXC"},
                 {{"TC0P", 61.0}, {"TCXC", 61.0}, {"TC0F", 44.0}},
                 {}},
        // -127 (no probe), 255 and 150.001 degrees are placeholders; -40 and 150 are readings.
        TreeCase{"PlaceholdersAreNoSensors",
                 {{"hwmon0/name", "acpitz"},
                  {"hwmon0/temp1_input", "-127000"},
                  {"hwmon1/name", "acpitz"},
                  {"hwmon1/temp1_input", "-40000"},
                  {"hwmon2/name", "drivetemp"},
                  {"hwmon2/temp1_input", "255000"},
                  {"hwmon3/name", "drivetemp"},
                  {"hwmon3/temp1_input", "150001"},
                  {"hwmon4/name", "drivetemp"},
                  {"hwmon4/temp1_input", "150000"},
                  {"hwmon5/name", "coretemp"},
                  {"hwmon5/temp1_input", "-41000"},
                  {"hwmon5/temp1_label", "Package id 0"}},
                 {"TA0P", "TB0T", "TH0P"},
                 {{"TA0P", -40.0}, {"TB0T", 127.0}}, // 150 degrees: sp78 holds 127 at most
                 {}},
        // amdgpu in zero-rpm mode while the board's fans turn: the graphics fan comes first.
        TreeCase{"ZeroRpmGraphicsFanBesideTurningFans",
                 {{"hwmon1/name", "nct6775"},
                  {"hwmon1/fan1_input", "912"},
                  {"hwmon1/fan2_input", "1204"},
                  {"hwmon4/name", "amdgpu"},
                  {"hwmon4/temp1_input", "41000"},
                  {"hwmon4/temp1_label", "edge"},
                  {"hwmon4/fan1_input", "0"},
                  {"hwmon4/fan1_min", "0"},
                  {"hwmon4/fan1_max", "3300"}},
                 {"TG0P"},
                 {{"TG0P", 41.0}},
                 {0, 912, 1204}}),
    [](const ::testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.name); });

TEST(HwmonDriver, AReadingThatTurnsIntoAPlaceholderIsNoFigureAndTheHottestCoreFollowsTheCores) {
    TempTree root;
    root.write(QStringLiteral("sys/class/hwmon/hwmon0/name"), "coretemp\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon0/temp2_input"), "45000\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon0/temp2_label"), "Core 0\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon0/temp3_input"), "53000\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon0/temp3_label"), "Core 1\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon1/name"), "nvme\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon1/temp1_input"), "38850\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon1/temp1_label"), "Composite\n");
    SMCSession session(hwmonOpener(Sysroot(root.path())));
    EXPECT_EQ(temperature("TC0P"), 53.0);
    root.write(QStringLiteral("sys/class/hwmon/hwmon0/temp2_input"), "66000\n");
    EXPECT_EQ(temperature("TC0P"), 66.0);
    root.write(QStringLiteral("sys/class/hwmon/hwmon0/temp2_input"), "-127000\n"); // one core's probe lost
    EXPECT_EQ(temperature("TC0P"), 53.0);

    root.write(QStringLiteral("sys/class/hwmon/hwmon1/temp1_input"), "-127000\n");
    EXPECT_FALSE(SMCKit::readData(SMCKey{fourCharCode("TB0T"), DataTypes::SP78}).ok());
}

TEST(HwmonDriver, AStoppedGraphicsFanLeavesTheHomeFigureToATurningFanAndListsEveryFanOnce) {
    TempTree root;
    root.write(QStringLiteral("sys/class/hwmon/hwmon1/name"), "nct6775\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon1/fan1_input"), "912\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon1/fan2_input"), "1204\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon4/name"), "amdgpu\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon4/fan1_input"), "0\n");
    SMCSession session(hwmonOpener(Sysroot(root.path())));
    EXPECT_EQ(readHomeFanSpeedText(nullptr).value(), QStringLiteral("1204"));
    // A fan at 0 sends the rows to the fan tool, which reports the same three fans: each once.
    const FanToolReader fanTool = [] {
        QList<FanToolReading> readings;
        for (const char* speed : {"0", "912", "1204"}) {
            readings.append({{QStringLiteral("current"), QLatin1String(speed)},
                             {QStringLiteral("min"), QStringLiteral("0")},
                             {QStringLiteral("max"), QStringLiteral("0")}});
        }
        return readings;
    };
    const FanTick tick = readFanRows(fanTool);
    ASSERT_EQ(tick.rows.size(), 3u);
    EXPECT_EQ(tick.rows.at(0).current, 0);
    EXPECT_EQ(tick.rows.at(2).current, 1204);
}

TEST(HwmonEncoding, Sp78AndFltDecodeBackToTheReading) {
    const auto decodeSp78 = [](qint64 milli) {
        const QByteArray b = encodeSP78(milli);
        return SMCKit::decodeSP78(SMCBytes{quint8(b[0]), quint8(b[1])});
    };
    EXPECT_EQ(decodeSp78(51500), 51.0);
    EXPECT_EQ(quint8(encodeSP78(51500)[1]), 0x80);
    EXPECT_EQ(decodeSp78(-42000), -42.0);
    EXPECT_EQ(decodeSp78(200000), 127.0); // beyond what sp78 holds
    const QByteArray f = encodeFLT(1000.0f);
    EXPECT_EQ(f, QByteArray("\x00\x00\x7a\x44", 4));
}

TEST(KeyTableDriver, RefusesOtherSelectorsAndAnswersNotFoundForOtherOperations) {
    auto driver = *test::recordingOpener("TC0P sp78 33 80\n")();
    SMCParamStruct request;
    request.key = fourCharCode("TC0P");
    request.data8 = static_cast<quint8>(Selector::kSMCReadKey);
    EXPECT_EQ(driver->call(5, *request.serialise()).status, kIOReturnBadArgument);
    EXPECT_EQ(driver->call(2, QByteArray(10, '\0')).status, kIOReturnBadArgument);
    request.data8 = static_cast<quint8>(Selector::kSMCWriteKey);
    const auto answer = SMCParamStruct::parse(driver->call(2, *request.serialise()).output);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->result, 132);
}

TEST(Recording, ParsesKeysTypesAndTheOpenOutcome) {
    const auto parsed = parseSMCRecording("# comment\n\nopen ok\nF0Ac flt  00 00 e1 44\r\nFNum ui8  02\n");
    ASSERT_TRUE(std::holds_alternative<SMCRecording>(parsed));
    const auto& keys = std::get<SMCRecording>(parsed).keys;
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys.at(fourCharCode("F0Ac")).first, DataTypes::FLT);
    EXPECT_EQ(keys.at(fourCharCode("F0Ac")).second, QByteArray("\x00\x00\xe1\x44", 4));

    const std::pair<const char*, int> malformed[] = {
        {"TC0P sp78\n", 1},                  // no data
        {"TC0P sp78 3380\n", 1},             // bytes run together
        {"TC0 sp78 33 80\n", 1},             // three-character key
        {"\nTC0P sp78 33 zz\n", 2},          // not hexadecimal
        {"open maybe\n", 1},                 // unknown outcome
        {"TC0P sp78 33\nTC0P sp78 34\n", 2}, // a key twice
    };
    for (const auto& [text, line] : malformed) {
        const auto result = parseSMCRecording(text);
        ASSERT_TRUE(std::holds_alternative<int>(result)) << text;
        EXPECT_EQ(std::get<int>(result), line) << text;
    }
}

TEST(Recording, OpeningFailsAsTheRecordingSaysOrWhenItCannotBeRead) {
    TempTree dir;
    const auto open = [](const QString& path) { return openRecordedSMCDriver(path); };
    EXPECT_EQ(open(dir.path(QStringLiteral("missing.rec"))).error(), SMCError::failedToOpen());
    EXPECT_EQ(open(dir.write(QStringLiteral("bad.rec"), "TC0P\n")).error(), SMCError::failedToOpen());
    EXPECT_EQ(open(dir.write(QStringLiteral("nodriver.rec"), "open driverNotFound\n")).error(),
              SMCError::driverNotFound());
    EXPECT_EQ(open(test::shippedRecording(QStringLiteral("unopenable.rec"))).error(), SMCError::failedToOpen());
    for (const char* shipped : {"laptop-two-fans.rec", "laptop-fpe2-fans.rec"}) {
        EXPECT_TRUE(open(test::shippedRecording(QLatin1String(shipped))).ok()) << shipped;
    }
}

TEST(Recording, AFailureToOpenNamesTheFileAndTheLine) {
    TempTree dir;
    const QString bad = dir.write(QStringLiteral("bad.rec"), "# two good lines\nTC0P sp78 33 80\nTC0D sp7\n");
    const QString description = openRecordedSMCDriver(bad).error().description();
    EXPECT_TRUE(description.contains(bad + QStringLiteral(":3:"))) << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("TC0D sp7"))) << description.toStdString();

    const QString missing = dir.path(QStringLiteral("missing.rec"));
    const QString unreadable = openRecordedSMCDriver(missing).error().description();
    EXPECT_TRUE(unreadable.contains(missing)) << unreadable.toStdString();
    EXPECT_TRUE(unreadable.contains(QStringLiteral("TARVIK_SMC_RECORDING"))) << unreadable.toStdString();
}
