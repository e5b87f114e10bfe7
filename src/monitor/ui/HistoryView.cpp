/*
 * Draws one chart per temperature and fan channel held in the recorder's in-memory ring, over a
 * window of ten minutes, an hour or a day chosen with three checkable buttons, and offers export
 * of that window and the alert settings. The constructor builds the button bar and a scroll area
 * whose column holds the empty-state label, the charts and a trailing stretch. refresh rebuilds
 * every chart's series when the view is shown, when a window button is clicked, and when a
 * recorded sample arrives after enough time has passed. Charts are only ever added here, and each
 * one is reused by its position.
 */
#include "monitor/ui/HistoryView.h"

#include "monitor/SensorMonitor.h"
#include "monitor/ui/AlertSettingsDialog.h"
#include "widgets/Colors.h"
#include "widgets/HistoryChart.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>

#include <cmath>

namespace tarvik {

HistoryView::HistoryView(SensorMonitor& monitor, QWidget* parent)
    : QWidget(parent)
    , m_monitor(monitor) {
    setObjectName(QStringLiteral("historyView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 12);

    auto* bar = new QHBoxLayout;
    m_windows = new QButtonGroup(this);
    // The names follow kWindows' order, and each button's group id is its index into kWindows,
    // which is what windowIndex returns.
    const QString names[] = {QCoreApplication::translate("Monitor", "10分钟"),
                             QCoreApplication::translate("Monitor", "1小时"),
                             QCoreApplication::translate("Monitor", "24小时")};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(names[i], this);
        button->setCheckable(true);
        button->setObjectName(QStringLiteral("historyWindow%1").arg(i));
        m_windows->addButton(button, i);
        bar->addWidget(button);
    }
    m_windows->button(0)->setChecked(true);
    // idClicked is emitted after the exclusive group has moved the check, so refresh reads the
    // newly chosen window.
    connect(m_windows, &QButtonGroup::idClicked, this, [this] { refresh(); });
    bar->addStretch(1);
    auto* exportButton = new QPushButton(QCoreApplication::translate("Monitor", "导出…"), this);
    exportButton->setObjectName(QStringLiteral("historyExport"));
    connect(exportButton, &QPushButton::clicked, this, &HistoryView::chooseExportFile);
    bar->addWidget(exportButton);
    auto* alertsButton = new QPushButton(QCoreApplication::translate("Monitor", "警报设置…"), this);
    alertsButton->setObjectName(QStringLiteral("historyAlerts"));
    connect(alertsButton, &QPushButton::clicked, this, &HistoryView::editAlerts);
    bar->addWidget(alertsButton);
    column->addLayout(bar);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    // The column holds the empty label at position 0, then the charts, then the stretch; refresh
    // relies on this order when it inserts charts.
    m_chartColumn = new QVBoxLayout(content);
    m_chartColumn->setContentsMargins(0, 0, 0, 0);
    m_empty = new QLabel(QCoreApplication::translate("Monitor", "还没有记录到温度或风扇读数"), content);
    m_empty->setAlignment(Qt::AlignCenter);
    m_chartColumn->addWidget(m_empty);
    m_chartColumn->addStretch(1);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    // m_refreshedAtMs is the sample time of the last refresh, so the step is measured in sample
    // time: 600000 / 800 = 750 ms for ten minutes, 4500 ms for the hour and 108000 ms for the day.
    // Samples that arrive while the view is hidden are skipped, and showEvent catches up.
    connect(&m_monitor.recorder(), &Recorder::sampled, this, [this](const MonitorSample& sample) {
        // A new sample moves the chart by a pixel's worth of time only every so often: the day's
        // window redraws about every two minutes, the ten minutes with every sample.
        if (isVisible() && sample.timeMs - m_refreshedAtMs >= windowMilliseconds() / kRefreshSteps) {
            refresh();
        }
    });
}

void HistoryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

// An index with no button leaves the window and the charts as they are.
void HistoryView::setWindowIndex(int index) {
    if (QAbstractButton* button = m_windows->button(index)) {
        button->setChecked(true);
        refresh();
    }
}

// Falls back to 0 when no button is checked, which keeps the kWindows index in range.
int HistoryView::windowIndex() const {
    return std::max(m_windows->checkedId(), 0);
}

qint64 HistoryView::windowMilliseconds() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(kWindows[windowIndex()]).count();
}

QList<HistoryChart*> HistoryView::charts() const {
    return m_charts;
}

void HistoryView::refresh() {
    const SampleRing& memory = m_monitor.recorder().memory();
    m_refreshedAtMs = memory.latest() ? memory.latest()->timeMs : 0;
    std::vector<Channel> shown;
    // Temperatures come first, then fans, each kind in the ring's channel order; channels of any
    // other kind get no chart.
    for (ChannelKind kind : {ChannelKind::temperature, ChannelKind::fan}) {
        for (const Channel& channel : memory.channels()) {
            if (channel.kind == kind) {
                shown.push_back(channel);
            }
        }
    }
    while (m_charts.size() < qsizetype(shown.size())) {
        auto* chart = new HistoryChart(m_chartColumn->parentWidget());
        // Position count + 1 skips the empty label, so with two charts the third goes to position
        // 3, just before the stretch.
        m_chartColumn->insertWidget(int(m_charts.size()) + 1, chart);
        m_charts.append(chart);
    }
    m_empty->setVisible(shown.empty());

    // The window ends at the later of the wall clock and the newest sample, so a sample stamped
    // ahead of the clock still falls inside it.
    const qint64 now = memory.latest() ? std::max(memory.latest()->timeMs, QDateTime::currentMSecsSinceEpoch())
                                       : QDateTime::currentMSecsSinceEpoch();
    const qint64 from = now - windowMilliseconds();
    for (size_t i = 0; i < shown.size(); ++i) {
        const Channel& channel = shown[i];
        std::vector<SampleRing::Point> points = memory.series(channel.name, from, now);
        const WindowStats stats = SampleRing::statsOf(points);
        // Labels round the value to a whole number before formatting it for the channel's kind.
        m_charts[qsizetype(i)]->setSeries(channel.name, std::move(points), from, now, stats,
                                          [kind = channel.kind](double value) { return channelValueText(kind, std::round(value)); });
    }
}

bool HistoryView::exportTo(const QString& path, ExportFormat format, QString* error) const {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Reads from the recorder's samples rather than from the ring, over the window that ends at
    // the current wall clock.
    const QByteArray text = exportSamples(m_monitor.recorder().samples(now - windowMilliseconds(), now), format);
    QSaveFile file(path);
    // QSaveFile replaces the file at path only on commit, so a failed open or a short write
    // returns before commit and leaves any earlier file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        if (error != nullptr) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}

void HistoryView::chooseExportFile() {
    const QString csv = QCoreApplication::translate("Monitor", "CSV 表格 (*.csv)");
    const QString ndjson = QCoreApplication::translate("Monitor", "NDJSON 数据 (*.ndjson)");
    QString chosenFilter;
    QString path = QFileDialog::getSaveFileName(this, QCoreApplication::translate("Monitor", "导出传感器历史"),
                                                QStringLiteral("tarvik-sensors.csv"), csv + QStringLiteral(";;") + ndjson,
                                                &chosenFilter);
    if (path.isEmpty()) {
        return;
    }
    // A path ending in .ndjson takes precedence over the CSV filter: "a.ndjson" saved under the
    // CSV filter is written as NDJSON, and anything else is written as CSV.
    const ExportFormat format =
        chosenFilter == ndjson || path.endsWith(QLatin1String(".ndjson")) ? ExportFormat::ndjson : ExportFormat::csv;
    QString error;
    if (!exportTo(path, format, &error)) {
        QMessageBox::warning(this, QCoreApplication::translate("Monitor", "导出传感器历史"),
                             QCoreApplication::translate("Monitor", "无法写入 %1：%2").arg(path, error));
    }
}

void HistoryView::editAlerts() {
    AlertSettingsDialog dialog(m_monitor, this);
    dialog.exec();
}

} // namespace tarvik
