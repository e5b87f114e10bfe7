/*
 * Tests the parsing of the fan tool's text output and the bundled smc tool itself. A parameterised
 * suite feeds fixed outputs to parseFanToolOutput and compares each fan's current, min and max
 * values by key. The other tests run a script or the built tool through fanToolReadings or
 * runCommand. ScopedEnv sets TARVIK_ variables that the tool inherits and restores them when the
 * test's scope ends.
 */
#include "smc/FanTool.h"

#include "support/Fixtures.h"
#include "support/SMCFakes.h"
#include "util/CommandRunner.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tarvik;
using test::TempTree;

namespace {

struct ParseCase {
    const char* name;
    const char* output;
    QList<QStringList> fans; // current, min, max
};

class FanToolParser : public ::testing::TestWithParam<ParseCase> {};

// Location of the smc tool inside the bundle built with the tests; the macro is pasted in front of
// the literal at compile time.
QString toolPath() {
    return QStringLiteral(TARVIK_BUILD_BUNDLE "/Contents/Resources/smc");
}

// Sets an environment variable for one scope; the tool inherits the environment.
class ScopedEnv final {
public:
    // Keeps the old value and, separately, whether the variable existed, since qgetenv gives an
    // empty array both when it is unset and when it is set to empty. The name pointer is stored,
    // so it must outlive the object, as the string literals passed here do.
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    // Puts back the earlier value, or removes the variable if it had none before.
    ~ScopedEnv() {
        if (m_had) {
            qputenv(m_name, m_old);
        } else {
            qunsetenv(m_name);
        }
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

} // namespace

TEST_P(FanToolParser, ReadsTheThreeLinesPerFan) {
    const QList<FanToolReading> readings = parseFanToolOutput(QString::fromUtf8(GetParam().output));
    ASSERT_EQ(readings.size(), GetParam().fans.size());
    for (qsizetype i = 0; i < readings.size(); ++i) {
        // Each reading holds exactly three keys, so a fan with a missing line still carries that
        // key with an empty value.
        EXPECT_EQ(readings[i].size(), 3);
        EXPECT_EQ(readings[i].value(QStringLiteral("current")), GetParam().fans[i][0]) << i;
        EXPECT_EQ(readings[i].value(QStringLiteral("min")), GetParam().fans[i][1]) << i;
        EXPECT_EQ(readings[i].value(QStringLiteral("max")), GetParam().fans[i][2]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FanToolParser,
    ::testing::Values(
        ParseCase{
            "one_fan", "Actual speed : 1799\nMinimum speed: 1200\nMaximum speed: 5500\n", {{"1799", "1200", "5500"}}},
        ParseCase{"no_break_after_maximum", "Actual speed : 1799\nMinimum speed: 1200\nMaximum speed: 5500", {}},
        ParseCase{
            "actual_without_blank_before_colon", "Actual speed: 1799\nMinimum speed: 1200\nMaximum speed: 5500\n", {}},
        ParseCase{"two_fans_in_output_order",
                  "Total fans in system: 2\n\nFan #0:\n    Actual speed : 1799\n    Minimum speed: 1200\n"
                  "    Maximum speed: 5500\n\nFan #1:\n    Actual speed :\t2001 \n    Minimum speed: 1300\n"
                  "    Maximum speed: 6000\n",
                  {{"1799", "1200", "5500"}, {"2001", "1300", "6000"}}},
        ParseCase{"fewer_minimum_lines_keep_the_speed",
                  "Actual speed : 1799\nMinimum speed: 1200\nMaximum speed: 5500\n"
                  "Actual speed : 2001\nMaximum speed: 6000\n",
                  {{"1799", "1200", "5500"}, {"2001", "", "6000"}}},
        ParseCase{"empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FanToolReadings, RunsTheBundlesToolWithDashF) {
    TempTree bundle;
    // The script exits 3 unless it got exactly one argument, -f, so a parsed reading proves how
    // the tool was called.
    bundle.writeScript(QStringLiteral("Contents/Resources/smc"),
                       "[ \"$1\" = -f ] && [ $# -eq 1 ] || exit 3\n"
                       "printf 'Actual speed : 1799\\nMinimum speed: 1200\\nMaximum speed: 5500\\n'\n");
    const auto readings = fanToolReadings(bundle.path());
    ASSERT_EQ(readings.size(), 1);
    EXPECT_EQ(readings[0].value(QStringLiteral("current")), QStringLiteral("1799"));

    TempTree empty;
    EXPECT_TRUE(fanToolReadings(empty.path()).isEmpty()); // no tool
    EXPECT_TRUE(fanToolReadings(QString()).isEmpty());
}

TEST(SmcTool, PrintsTheFansOfTheRecordedSmcDecodedByTheirOwnType) {
    // Points the real tool at a shipped recording, so it prints the recorded SMC values.
    ScopedEnv recording("TARVIK_SMC_RECORDING",
                        test::shippedRecording(QStringLiteral("laptop-fpe2-fans.rec")).toUtf8());
    const auto readings = fanToolReadings(QStringLiteral(TARVIK_BUILD_BUNDLE));
    ASSERT_EQ(readings.size(), 2);
    EXPECT_EQ(readings[0], (FanToolReading{{"current", "1799"}, {"min", "1200"}, {"max", "6200"}}));
    EXPECT_EQ(readings[1].value(QStringLiteral("current")), QStringLiteral("1996"));
}

TEST(SmcTool, WithoutFansPrintsNoSpeedLinesAndExitsZero) {
    TempTree root; // a machine without hwmon
    ScopedEnv sysroot("TARVIK_SYSROOT", root.path().toUtf8());
    ScopedEnv recording("TARVIK_SMC_RECORDING", "");
    TempTree out;
    // The wrapper runs its arguments and then prints their exit status, so one captured string
    // shows both the tool's output and how it exited.
    const QString script = out.writeScript(QStringLiteral("run"), "\"$@\"; echo \"status $?\"\n");
    const QString output = runCommand(script, {toolPath(), QStringLiteral("-f")});
    EXPECT_EQ(output, QStringLiteral("Total fans in system: 0\nstatus 0\n"));
}

TEST(SmcTool, RefusesOtherArgumentsAndReportsAnUnopenableSmc) {
    TempTree out;
    // Standard error is dropped here, so only the status line is compared.
    const QString script = out.writeScript(QStringLiteral("run"), "\"$@\" 2>/dev/null; echo \"status $?\"\n");
    // No argument, an extra argument and an uppercase -F all end with the same status.
    EXPECT_EQ(runCommand(script, {toolPath()}), QStringLiteral("status 64\n"));
    EXPECT_EQ(runCommand(script, {toolPath(), QStringLiteral("-f"), QStringLiteral("-x")}),
              QStringLiteral("status 64\n"));
    EXPECT_EQ(runCommand(script, {toolPath(), QStringLiteral("-F")}), QStringLiteral("status 64\n"));
    ScopedEnv recording("TARVIK_SMC_RECORDING", test::shippedRecording(QStringLiteral("unopenable.rec")).toUtf8());
    // With the accepted argument, a recording whose open fails gives a different status.
    EXPECT_EQ(runCommand(script, {toolPath(), QStringLiteral("-f")}), QStringLiteral("status 69\n"));
}
