/*
 * Drives the history chart window, the alert settings dialog, CSV export and saved alert choices
 * from a monitor fed with scripted samples. A list-backed sample source and a scripted clock let
 * each test decide what the recorder saw and when. That makes chart segments, legends, window
 * switching and redraw timing checkable against known numbers. The dialog test round-trips alert
 * choices through a defaults file on disk.
 */
#include "monitor/SensorMonitor.h"
#include "monitor/ui/AlertSettingsDialog.h"
#include "monitor/ui/HistoryView.h"
#include "util/UserDefaults.h"
#include "widgets/HistoryChart.h"

#include "support/Fixtures.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFile>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <deque>

using namespace tarvik;

namespace {

const Channel kDie{QStringLiteral("CPU_0_DIE"), ChannelKind::temperature};
const Channel kFan{QStringLiteral("Fan00"), ChannelKind::fan};
const Channel kUse{QStringLiteral("cpu"), ChannelKind::use};

// Returns queued readings one per read, in order, and empty readings once the queue is drained.
class ListSource final : public SampleSource {
public:
    std::deque<std::vector<ChannelValue>> readings;
    std::vector<ChannelValue> read() override {
        auto next = readings.empty() ? std::vector<ChannelValue>{} : readings.front();
        if (!readings.empty()) {
            readings.pop_front();
        }
        return next;
    }
};

// A monitor whose recorder took these samples (seconds before now, readings).
std::unique_ptr<SensorMonitor> monitorWith(const std::vector<std::pair<int, std::vector<ChannelValue>>>& samples,
                                           UserDefaults* defaults = nullptr) {
    auto source = std::make_unique<ListSource>();
    for (const auto& [secondsAgo, values] : samples) {
        source->readings.push_back(values);
    }
    auto recorder = std::make_unique<Recorder>(std::move(source), RecorderOptions{});
    // Sample times in milliseconds are shared with the clock lambda. Each sampleNow pops the next
    // one, so times and readings stay paired as long as sampling happens exactly once per entry.
    auto times = std::make_shared<std::deque<qint64>>();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const auto& [secondsAgo, values] : samples) {
        times->push_back(now - qint64(secondsAgo) * 1000);
    }
    recorder->setClock([times] {
        const qint64 time = times->front();
        times->pop_front();
        return time;
    });
    auto monitor = std::make_unique<SensorMonitor>(std::move(recorder), defaults);
    // Takes one sample per entry in list order, so the oldest entry must come first.
    for (size_t i = 0; i < samples.size(); ++i) {
        monitor->recorder().sampleNow();
    }
    return monitor;
}

} // namespace

TEST(HistoryView, ChartsEachTemperatureAndFanOverTheChosenWindow) {
    // Half an hour ago a hot spell; then regular samples with one where the die sensor is missing.
    auto monitor = monitorWith({{1800, {{kDie, 95}, {kFan, 3000}, {kUse, 1}}},
                                {8, {{kDie, 50}, {kFan, 1200}, {kUse, 0.1}}},
                                {6, {{kDie, 52}, {kFan, 1250}}},
                                {4, {{kFan, 1300}}},
                                {2, {{kDie, 56}, {kFan, 1300}}}});
    HistoryView view(*monitor);
    view.resize(900, 600);
    view.show();
    const QList<HistoryChart*> charts = view.charts();
    // The use channel is recorded but produces no chart.
    ASSERT_EQ(charts.size(), 2) << "temperatures and fans get charts, the use figures do not";

    // Over the default window the die readings are 50, 52 and 56, because the 4 s sample lacks the
    // die. That gives a minimum of 50, a mean of 52.67 shown as 53, and a maximum of 56.
    EXPECT_EQ(charts[0]->legendText(), QStringLiteral("CPU_0_DIE  最低 50℃  平均 53℃  最高 56℃"));
    // The samples at 8 s and 6 s form one run, and the sample at 2 s forms another.
    EXPECT_EQ(charts[0]->segments(), (std::vector<int>{2, 1})) << "the sample without the sensor breaks the line";
    // The fan is present in all four recent samples, so there is one unbroken run.
    EXPECT_EQ(charts[1]->segments(), (std::vector<int>{4}));

    view.setWindowIndex(1); // the hour reaches the hot spell
    EXPECT_TRUE(charts[0]->legendText().endsWith(QStringLiteral("最高 95℃"))) << charts[0]->legendText().toStdString();
    // The 1800 s sample stands alone, followed by the same runs of 2 and 1 as before.
    EXPECT_EQ(charts[0]->segments(), (std::vector<int>{1, 2, 1})) << "half an hour without samples is a gap";
    // grab must return a non-null image, so the chart still paints after the window is widened.
    EXPECT_FALSE(charts[0]->grab().isNull());

    test::TempTree tree;
    const QString file = tree.path(QStringLiteral("history.csv"));
    QString error;
    // Export covers the whole hour window, including the use channel that has no chart.
    ASSERT_TRUE(view.exportTo(file, ExportFormat::csv, &error)) << error.toStdString();
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = csv.readAll().split('\n');
    // Rows end in CR LF, so after splitting on LF each row keeps a trailing carriage return.
    EXPECT_EQ(rows[0], "time,CPU_0_DIE,Fan00,cpu\r");
    EXPECT_EQ(rows.size(), 7) << "the header, the hour's five samples and the final newline";
    // Writing into a folder that does not exist makes export return false.
    EXPECT_FALSE(view.exportTo(tree.path(QStringLiteral("missing/folder/x.csv")), ExportFormat::csv, &error));
}

TEST(HistoryView, AnEmptyMachineShowsNoCharts) {
    // The single sample has no readings at all, so no channel exists and no chart is made.
    auto monitor = monitorWith({{2, {}}});
    HistoryView view(*monitor);
    view.show();
    EXPECT_TRUE(view.charts().isEmpty());
}

TEST(AlertSettingsDialog, SavesOnlyWhatDiffersFromTheDefaults) {
    test::TempTree tree;
    UserDefaults defaults(tree.path(QStringLiteral("defaults.json")));
    auto monitor = monitorWith({{2, {{kDie, 50}, {kFan, 1200}, {kUse, 0.1}}}}, &defaults);
    {
        AlertSettingsDialog dialog(*monitor);
        QTableWidget* table = dialog.table();
        // There is one row per channel, the use channel included.
        ASSERT_EQ(table->rowCount(), 3);
        // Rows in the order the channels were seen: the die (on, 90 by default), the fan, the use.
        EXPECT_TRUE(static_cast<QCheckBox*>(table->cellWidget(0, AlertSettingsDialog::enabledColumn))->isChecked());
        EXPECT_FALSE(static_cast<QCheckBox*>(table->cellWidget(1, AlertSettingsDialog::enabledColumn))->isChecked());
        // Both defaults are flipped: the die is turned off, and the fan is turned on with a
        // threshold of 500.
        static_cast<QCheckBox*>(table->cellWidget(0, AlertSettingsDialog::enabledColumn))->setChecked(false);
        static_cast<QCheckBox*>(table->cellWidget(1, AlertSettingsDialog::enabledColumn))->setChecked(true);
        static_cast<QDoubleSpinBox*>(table->cellWidget(1, AlertSettingsDialog::thresholdColumn))->setValue(500);
        dialog.save();
    }
    // Only the changed channels are recorded: the die in the off list and the fan as a single
    // rule. The untouched use channel adds nothing.
    EXPECT_EQ(monitor->alertChoice().off, QStringList{QStringLiteral("CPU_0_DIE")});
    ASSERT_EQ(monitor->rules().size(), 1u);
    EXPECT_EQ(monitor->rules()[0].text(), QStringLiteral("Fan00<500"));
    // Kept in the defaults store for the next start.
    const auto stored = MonitorSettings::alertChoice(UserDefaults(tree.path(QStringLiteral("defaults.json"))));
    ASSERT_EQ(stored.rules.size(), 1u);
    EXPECT_EQ(stored.rules[0].text(), QStringLiteral("Fan00<500"));
}

TEST(HistoryView, RedrawsAsSamplesMoveTheWindowByAPixel) {
    auto source = std::make_unique<ListSource>();
    ListSource* readings = source.get();
    auto recorder = std::make_unique<Recorder>(std::move(source), RecorderOptions{});
    // The clock starts ten minutes back and is captured by reference, so each sample advances the
    // time the recorder reads.
    qint64 clock = QDateTime::currentMSecsSinceEpoch() - 600'000;
    recorder->setClock([&clock] { return clock; });
    SensorMonitor monitor(std::move(recorder), nullptr);
    // Queues one die reading, moves the clock 2 s forward and samples, so each call is one reading
    // two seconds after the last.
    const auto sample = [&](double celsius) {
        readings->readings.push_back({{kDie, celsius}});
        clock += 2000;
        monitor.recorder().sampleNow();
    };
    sample(50);
    HistoryView view(monitor);
    view.show();
    // Counts the drawn points by summing the segment lengths of the only chart.
    const auto drawn = [&view] {
        int points = 0;
        for (int run : view.charts().at(0)->segments()) {
            points += run;
        }
        return points;
    };
    ASSERT_EQ(drawn(), 1);
    sample(51);
    EXPECT_EQ(drawn(), 2) << "ten minutes: every sample moves the chart";

    view.setWindowIndex(2); // the day: a pixel is 108 s
    sample(52);
    EXPECT_EQ(drawn(), 2) << "2 s later the day's chart waits";
    // 52 samples at 2 s each are 104 s; with the 2 s before them, 106 s have passed since the last
    // draw.
    for (int i = 0; i < 52; ++i) {
        sample(53);
    }
    EXPECT_EQ(drawn(), 2) << "106 s: still within a pixel";
    sample(54);
    // 56 is every sample so far: 1 + 1 + 1 + 52 + 1.
    EXPECT_EQ(drawn(), 56) << "108 s after it last drew, the chart shows every sample since";
}
