/*
 * Runs the `sensors` command through cli::runCli and checks what it prints, giving it a Services
 * whose SMC driver opener reads either a shipped recording or a fake hwmon tree under a temporary
 * sysroot. runSensors collects standard output and standard error in strings and returns them with
 * the exit status. It closes SMCKit after each run, so every test opens its own driver. The tests
 * cover the JSON layout, the readable lines with the bundle's fan tool as a fallback, an empty
 * machine, the exit status when the driver cannot open, and a sensor that fails to read.
 */
#include "cli/Command.h"
#include "smc/RecordedSMCDriver.h"
#include "platform/linux/HwmonSMCDriver.h"
#include "smc/SMCKit.h"

#include "InEnglish.h"
#include "support/Fixtures.h"
#include "support/SMCFakes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

struct Outcome {
    int status;
    QString out;
    QString err;
};

// The flags default to --json, and passing {} gives the readable text form. The bundle path is an
// empty QString unless a test supplies a fake bundle tree.
Outcome runSensors(const SMCDriverOpener& opener, const QStringList& flags = {QStringLiteral("--json")},
                   const QString& bundle = QString()) {
    Services services;
    services.openSMCDriver = opener;
    services.bundlePath = bundle;
    QString out, err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int status = cli::runCli(QStringList{QStringLiteral("sensors")} + flags, services, outStream, errStream);
    // QTextStream buffers its output, so both streams are flushed before the strings are copied
    // out; without this, out and err could be empty or cut short.
    outStream.flush();
    errStream.flush();
    // SMCKit is closed after every run, so the next call starts from a closed SMCKit and opens
    // whatever its own opener returns.
    SMCKit::close();
    return {status, out, err};
}

// The path is captured by value and the recording is opened only when the command calls the
// opener, so each run opens it afresh.
SMCDriverOpener recordedOpener(const QString& name) {
    const QString path = test::shippedRecording(name);
    return [path] { return openRecordedSMCDriver(path); };
}

} // namespace

TEST(SensorsCommand, JsonListsTheRecordedSensorsAndFans) {
    const Outcome run = runSensors(recordedOpener(QStringLiteral("laptop-two-fans.rec")));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
    const QJsonArray sensors = json.value(QStringLiteral("sensors")).toArray();
    EXPECT_EQ(sensors.size(), 14); // the catalogue keys of the recording; TCGC, TPCD and TW0P are not listed
    bool sawCpu = false;
    // sawCpu makes the test fail when the CPU entry is missing, because the loop alone would pass
    // silently without it.
    for (const QJsonValue& sensor : sensors) {
        if (sensor[QStringLiteral("name")] == QStringLiteral("CPU_0_PROXIMITY")) {
            sawCpu = true;
            EXPECT_EQ(sensor[QStringLiteral("key")], QStringLiteral("TC0P"));
            EXPECT_EQ(sensor[QStringLiteral("celsius")].toDouble(), 51.0);
        }
    }
    EXPECT_TRUE(sawCpu);
    const QJsonArray fans = json.value(QStringLiteral("fans")).toArray();
    ASSERT_EQ(fans.size(), 2);
    // The whole object is compared, so an extra or renamed field on the second fan fails the test
    // as well as a wrong value.
    EXPECT_EQ(fans[1].toObject(),
              (QJsonObject{{"name", "Fan01"}, {"current", 1995}, {"min", 1200}, {"max", 5927}, {"source", "smc"}}));
}

TEST(SensorsCommand, FansWhoseSpeedReadsZeroComeFromTheBundlesTool) {
    const test::InEnglish english;
    test::TempTree bundle;
    // The fake tool prints fixed speed lines. A fan whose recorded speed reads zero must take
    // 1799, 1200 and 6200 from this script and be marked fan-tool.
    bundle.writeScript(QStringLiteral("Contents/Resources/smc"),
                       "printf 'Actual speed : 1799\\nMinimum speed: 1200\\nMaximum speed: 6200\\n'\n");
    // Empty flags select the readable output, and InEnglish above fixes the wording the lines are
    // matched against.
    const Outcome run = runSensors(recordedOpener(QStringLiteral("laptop-fpe2-fans.rec")), {}, bundle.path());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("CPU_0_PROXIMITY         TC0P  53℃\n"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Fan0    1799 RPM (min 1200, max 6200, fan-tool)\n")))
        << run.out.toStdString();
}

TEST(SensorsCommand, AMachineWithoutSensorsListsNothingAndSucceeds) {
    test::TempTree root;
    const Sysroot sysroot(root.path());
    // The empty temporary root has no sys/class/hwmon at all, yet the command must still succeed
    // with empty arrays.
    const Outcome run = runSensors([sysroot] { return openHwmonSMCDriver(sysroot); });
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_TRUE(json.value(QStringLiteral("sensors")).toArray().isEmpty());
    EXPECT_TRUE(json.value(QStringLiteral("fans")).toArray().isEmpty());
}

TEST(SensorsCommand, AnUnopenableSmcExitsWith69) {
    const Outcome run = runSensors(recordedOpener(QStringLiteral("unopenable.rec")));
    EXPECT_EQ(run.status, 69);
    EXPECT_TRUE(run.err.contains(QStringLiteral("failedToOpen")));
    // An unknown option yields 2 rather than 69 even though this recording cannot open, so flags
    // are refused before the driver failure is reported.
    EXPECT_EQ(runSensors(recordedOpener(QStringLiteral("unopenable.rec")), {QStringLiteral("--xml")}).status, 2);
}

// One sensor that answers EIO leaves the others listed, and is named on standard error.
TEST(SensorsCommand, ASensorThatCannotBeReadIsSkippedAndNamed) {
    const test::InEnglish english;
    test::TempTree root;
    root.write(QStringLiteral("sys/class/hwmon/hwmon0/name"), "k10temp\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon0/temp1_input"), "61250\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon0/temp1_label"), "Tctl\n");
    root.write(QStringLiteral("sys/class/hwmon/hwmon1/name"), "drivetemp\n");
    // The symlink points temp1_input at /proc/self/mem, and reading that from offset zero fails,
    // which gives one unreadable sensor next to the readable k10temp one.
    root.symlink(QStringLiteral("sys/class/hwmon/hwmon1/temp1_input"), QStringLiteral("/proc/self/mem"));
    const Sysroot sysroot(root.path());
    const Outcome outcome = runSensors([sysroot] { return openHwmonSMCDriver(sysroot); }, {});
    EXPECT_EQ(outcome.status, 0) << outcome.err.toStdString();
    // 61250 in the hwmon file is millidegrees, so the Tctl reading is shown as 61℃ under the key
    // TC0P.
    EXPECT_TRUE(outcome.out.contains(QStringLiteral("TC0P  61℃"))) << outcome.out.toStdString();
    EXPECT_FALSE(outcome.out.contains(QStringLiteral("TB0T"))) << outcome.out.toStdString();
    // The message names the sensor by its name and key and gives the path as /sys/..., not under
    // the temporary root.
    EXPECT_TRUE(outcome.err.contains(QStringLiteral(
        "tarvik-cli sensors: skipped HDD_PROXIMITY (TH0P): /sys/class/hwmon/hwmon1/temp1_input cannot be read now")))
        << outcome.err.toStdString();
}
