// The benchmark panels' conditions line: the pre-flight warning, then the grade and the change
// against the previous valid run.
#include "BenchPageFixture.h"
#include "bench/ui/RunConditionsLine.h"
#include "history/ConditionsRecorder.h"
#include "history/HistoryDatabase.h"
#include "platform/linux/LinuxRunConditions.h"

using namespace tarvik;
using namespace tarvik::test;
using namespace std::chrono_literals;

TEST_F(BenchPageTest, MemoryPanelShowsThePoorConditionsThenTheGradeAndTheChange) {
    quickTools();
    TempTree machine;
    machine.write("proc/stat", "cpu  100 0 100 1000 0 0 0 0 0 0\n");
    machine.write("sys/class/power_supply/BAT0/type", "Battery\n");
    machine.write("sys/class/power_supply/BAT0/status", "Discharging\n");
    const QString database = bundle.tree.path(QStringLiteral("data/history.sqlite"));
    services.runWatcher = [&](bool strict) {
        ConditionsRecorderOptions options;
        options.strict = strict;
        options.preFlightWindow = 20ms;
        options.sampleInterval = 20ms;
        return std::make_shared<ConditionsRecorder>(
            database, std::make_shared<LinuxRunConditions>(Sysroot(machine.path())), nullptr, options);
    };
    open();
    auto* line = widgetNamed<RunConditionsLine>(page.get(), "memConditionsLine");
    ASSERT_NE(line, nullptr);
    ui.memTestBtn->click();
    EXPECT_TRUE(line->isHidden()); // nothing to say before a run

    // On battery: the warning while it runs, then the grade. The first run has nothing to compare with.
    ui.memStartTestBtn->click();
    ASSERT_TRUE(waitUntil([&] { return !line->isHidden(); }, 10000));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(waitUntil([&] { return line->text().startsWith(QStringLiteral("评级")); }, 10000));
    EXPECT_EQ(line->text(), QStringLiteral("评级：受影响（使用电池供电）"));

    // On mains, the next run is valid; the degraded run before it is no base for a change.
    QFile::remove(machine.path("sys/class/power_supply/BAT0/status"));
    ui.memAgainTestBtn->click();
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(waitUntil([&] { return line->text() == QStringLiteral("评级：有效"); }, 10000))
        << line->text().toStdString();
    ui.memAgainTestBtn->click();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(waitUntil([&] { return line->text() == QStringLiteral("评级：有效  比上次 +0.0 %"); }, 10000))
        << line->text().toStdString();
}
