/*
 * A dialog with one table row per channel the recorder has seen, showing whether a rule applies,
 * its direction and its threshold. The rows are filled from the rules in force for the monitor's
 * current choice. On OK, save rebuilds an AlertChoice holding only the rules that differ from
 * their kind's default plus the defaults switched off, and hands it to the monitor. Cancel leaves
 * the choice unchanged.
 */
#include "monitor/ui/AlertSettingsDialog.h"

#include "monitor/SensorMonitor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tarvik {

namespace {

// Spin box limits, precision, step and unit suffix for one channel kind.
struct Range {
    double lowest;
    double highest;
    int decimals;
    double step;
    QString suffix;
};

Range rangeOf(ChannelKind kind) {
    switch (kind) {
    case ChannelKind::temperature:
        return {-40, 150, 0, 1, QStringLiteral(" ℃")};
    case ChannelKind::fan:
        return {0, 20000, 0, 100, QCoreApplication::translate("State", " 转/分")};
    case ChannelKind::use:
        // Use thresholds are fractions from 0 to 1 in steps of 0.05, shown with two decimals and
        // no percent sign.
        return {0, 1, 2, 0.05, QString()};
    }
    return {0, 1, 2, 0.05, QString()};
}

} // namespace

AlertSettingsDialog::AlertSettingsDialog(SensorMonitor& monitor, QWidget* parent)
    : QDialog(parent)
    , m_monitor(monitor) {
    setWindowTitle(QCoreApplication::translate("Monitor", "警报设置"));
    auto* column = new QVBoxLayout(this);
    auto* note = new QLabel(
        QCoreApplication::translate("Monitor", "读数越过阈值时发出一次桌面通知；回到阈值另一侧一段距离后才会再次提醒。"), this);
    note->setWordWrap(true);
    column->addWidget(note);

    const std::vector<Channel>& channels = m_monitor.recorder().memory().channels();
    // The row count is fixed here, so a channel first seen while the dialog is open gets no row.
    m_table = new QTableWidget(int(channels.size()), 4, this);
    m_table->setHorizontalHeaderLabels({QCoreApplication::translate("Monitor", "传感器"),
                                        QCoreApplication::translate("Monitor", "警报"),
                                        QCoreApplication::translate("Monitor", "条件"),
                                        QCoreApplication::translate("Monitor", "阈值")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(channelColumn, QHeaderView::Stretch);
    const std::vector<AlertRule> inForce = MonitorSettings::rulesFor(m_monitor.alertChoice(), channels);
    for (int row = 0; row < int(channels.size()); ++row) {
        const Channel& channel = channels[size_t(row)];
        const auto rule = std::find_if(inForce.begin(), inForce.end(),
                                       [&channel](const AlertRule& r) { return r.channel == channel.name; });
        auto* name = new QTableWidgetItem(channel.name);
        // The name cell can be neither edited nor selected. The kind is stored under UserRole so
        // that save can rebuild the Channel.
        name->setFlags(Qt::ItemIsEnabled);
        name->setData(Qt::UserRole, int(channel.kind));
        m_table->setItem(row, channelColumn, name);

        auto* enabled = new QCheckBox(m_table);
        // Checked when any rule, the user's or a default, is in force for this channel.
        enabled->setChecked(rule != inForce.end());
        m_table->setCellWidget(row, enabledColumn, enabled);

        auto* direction = new QComboBox(m_table);
        direction->addItem(QCoreApplication::translate("Monitor", "高于"));
        direction->addItem(QCoreApplication::translate("Monitor", "低于"));
        // With no rule in force, fans default to "below" and other kinds to "above". save reads
        // index 1 as below, so the item order must match.
        const bool below = rule != inForce.end() ? rule->direction == AlertRule::Direction::below
                                                 : channel.kind == ChannelKind::fan;
        direction->setCurrentIndex(below ? 1 : 0);
        m_table->setCellWidget(row, directionColumn, direction);

        const Range range = rangeOf(channel.kind);
        auto* threshold = new QDoubleSpinBox(m_table);
        threshold->setRange(range.lowest, range.highest);
        threshold->setDecimals(range.decimals);
        threshold->setSingleStep(range.step);
        threshold->setSuffix(range.suffix);
        // A channel without a rule offers its kind's default, or a first guess where the kind has none.
        const auto fallback = defaultRule(channel);
        // A fan with no default suggests 300 and any other kind 0.9.
        const double suggested = fallback ? fallback->threshold : channel.kind == ChannelKind::fan ? 300 : 0.9;
        threshold->setValue(rule != inForce.end() ? rule->threshold : suggested);
        m_table->setCellWidget(row, thresholdColumn, threshold);
    }
    column->addWidget(m_table, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // save runs before accept, so the choice is applied before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        save();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    resize(560, 420);
}

void AlertSettingsDialog::save() {
    MonitorSettings::AlertChoice choice;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        // The casts rely on the widgets the constructor put in each cell.
        const QString channel = m_table->item(row, channelColumn)->text();
        const auto kind = static_cast<ChannelKind>(m_table->item(row, channelColumn)->data(Qt::UserRole).toInt());
        const bool enabled = static_cast<QCheckBox*>(m_table->cellWidget(row, enabledColumn))->isChecked();
        const bool below = static_cast<QComboBox*>(m_table->cellWidget(row, directionColumn))->currentIndex() == 1;
        const double threshold = static_cast<QDoubleSpinBox*>(m_table->cellWidget(row, thresholdColumn))->value();
        // The band is always the kind's default; the dialog offers no way to change it.
        const AlertRule rule{channel, below ? AlertRule::Direction::below : AlertRule::Direction::above, threshold,
                             defaultBand(kind)};
        const auto fallback = defaultRule(Channel{channel, kind});
        if (!enabled) {
            if (fallback) {
                choice.off.append(channel); // a channel without a default needs no word
            }
        } else if (!fallback || !(*fallback == rule)) {
            // Only what differs from the default is the user's own: a later default still applies.
            choice.rules.push_back(rule);
        }
    }
    // The monitor saves the choice and reapplies the rules at once.
    m_monitor.setAlertChoice(choice);
}

} // namespace tarvik
