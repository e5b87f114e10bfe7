// The item model behind a system state table: what it shows, and which change notices a new set
// of statistics produces (the view repaints only what it is told changed).
#include "state/TemperatureTableModel.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace tarvik;

namespace {

// Every notice the model sends, in order: "changed a-b", "inserted a-b", "removed a-b", "reset".
struct Notices {
    explicit Notices(TemperatureTableModel& model) {
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             // Every change notice must span all columns, so the record needs only
                             // the rows.
                             EXPECT_EQ(from.column(), 0);
                             EXPECT_EQ(to.column(), TemperatureTableModel::kColumnCount - 1);
                             seen.push_back(QStringLiteral("changed %1-%2").arg(from.row()).arg(to.row()));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
            seen.push_back(QStringLiteral("inserted %1-%2").arg(first).arg(last));
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int first, int last) {
            seen.push_back(QStringLiteral("removed %1-%2").arg(first).arg(last));
        });
        // A reset is recorded too, so the tests can show that none happens.
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { seen.push_back(QStringLiteral("reset")); });
    }
    QStringList seen;
};

// Every fan row gets the same limits, 1200 to 5927, and the middle 3563; only the name and current
// speed vary.
TemperatureStatistics fans(const std::vector<std::pair<QString, int>>& rows) {
    TemperatureStatistics table;
    for (const auto& [name, speed] : rows) {
        table.append(name, speed, 1200, 5927, 3563);
    }
    return table;
}

QStringList rowTexts(const TemperatureTableModel& model, int row) {
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column) {
        texts << model.index(row, column).data().toString();
    }
    return texts;
}

} // namespace

TEST(TemperatureTableModel, ShowsNamesAndValuesWithTheUnitUnderTheColumnTitles) {
    // The unit is appended as given, leading space included, giving "1799 转/分".
    TemperatureTableModel model(QStringLiteral(" 转/分"));
    model.setStatistics(fans({{QStringLiteral("Fan00"), 1799}}));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(rowTexts(model, 0), QStringList({"Fan00", "1799 转/分", "1200 转/分", "5927 转/分", "3563 转/分"}));
    QStringList titles;
    for (int column = 0; column < 5; ++column) {
        titles << model.headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(titles, QStringList({"名称", "当前", "最低", "最高", "中间值"}));
    // The name column is left-aligned and the value columns are centred.
    EXPECT_EQ(model.index(0, 0).data(Qt::TextAlignmentRole).toInt(), static_cast<int>(Qt::AlignLeft));
    EXPECT_EQ(model.index(0, 3).data(Qt::TextAlignmentRole).toInt(), static_cast<int>(Qt::AlignHCenter));
    EXPECT_FALSE(model.index(0, 1).flags().testFlag(Qt::ItemIsEditable));
    // The model has a single row, so row 1 has no index.
    EXPECT_FALSE(model.index(1, 0).isValid());
}

TEST(TemperatureTableModel, AnnouncesOnlyTheRowsThatChanged) {
    TemperatureStatistics cpu({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    TemperatureTableModel model(QStringLiteral(" ℃"));
    model.setStatistics(cpu);
    Notices notices(model);

    // Handing over the same statistics again sends no notice, because no row differs.
    model.setStatistics(cpu); // nothing moved
    EXPECT_TRUE(notices.seen.isEmpty());

    cpu.currentTempArray[1] = 50;
    cpu.update();
    model.setStatistics(cpu);
    // Only row 1 differs, so one notice covers only row 1.
    EXPECT_EQ(notices.seen, QStringList({"changed 1-1"}));
    EXPECT_EQ(rowTexts(model, 1), QStringList({"b", "50 ℃", "50 ℃", "50 ℃", "50 ℃"}));

    notices.seen.clear();
    cpu.currentTempArray[0] = 40;
    cpu.currentTempArray[2] = 41;
    cpu.update();
    model.setStatistics(cpu);
    // Rows 0 and 2 changed while row 1 did not, yet one notice covers 0 to 2: changed rows are
    // announced as a single range from the first to the last.
    EXPECT_EQ(notices.seen, QStringList({"changed 0-2"}));
    EXPECT_EQ(model.index(2, 1).data().toString(), QStringLiteral("41 ℃"));
    // Row 3 was never read and shows 0 ℃.
    EXPECT_EQ(model.index(3, 1).data().toString(), QStringLiteral("0 ℃"));
}

TEST(TemperatureTableModel, FanRowsComeAndGoAsInsertsAndRemovalsWithoutAReset) {
    TemperatureTableModel model(QStringLiteral(" 转/分"));
    Notices notices(model);
    model.setStatistics(fans({{QStringLiteral("Fan00"), 1800}, {QStringLiteral("Fan01"), 2000}}));
    // From empty, both rows arrive as one insertion.
    EXPECT_EQ(notices.seen, QStringList({"inserted 0-1"}));

    notices.seen.clear();
    model.setStatistics(
        fans({{QStringLiteral("Fan00"), 1800}, {QStringLiteral("Fan01"), 2100}, {QStringLiteral("Fan02"), 2200}}));
    // Fan00 is unchanged and sends nothing. Fan01's new speed is a change, and the third row an
    // insertion, reported in that order.
    EXPECT_EQ(notices.seen, QStringList({"changed 1-1", "inserted 2-2"}));
    EXPECT_EQ(model.index(2, 1).data().toString(), QStringLiteral("2200 转/分"));

    notices.seen.clear();
    model.setStatistics(fans({{QStringLiteral("Fan09"), 1800}}));
    // Shrinking from three rows to one removes rows 1 to 2 first. Row 0 then counts as changed,
    // since its name and speed differ.
    EXPECT_EQ(notices.seen, QStringList({"removed 1-2", "changed 0-0"}));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("Fan09"));

    notices.seen.clear();
    model.setStatistics(TemperatureStatistics());
    // Even the last row leaves by removal, not by a reset.
    EXPECT_EQ(notices.seen, QStringList({"removed 0-0"}));
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(TemperatureTableModel, KeepsWhatItWasHandedWhenTheStatisticsMoveOn) {
    TemperatureStatistics gpu({QStringLiteral("GPU表面温度")});
    gpu.currentTempArray[0] = 51;
    gpu.update();
    TemperatureTableModel model(QStringLiteral(" ℃"));
    model.setStatistics(gpu);
    // The model keeps the values it was handed; later updates to the statistics object do not
    // reach it until setStatistics is called again.
    gpu.currentTempArray[0] = 70; // a tick that ends early leaves the table as it was
    gpu.update();
    EXPECT_EQ(rowTexts(model, 0), QStringList({"GPU表面温度", "51 ℃", "51 ℃", "51 ℃", "51 ℃"}));
}
