#pragma once

#include "monitor/SampleRing.h"

#include <QWidget>

namespace tarvik {

// A line chart of one channel over a time window, painted by hand: the series as a line broken
// wherever a sample lacks the value or samples are further apart than three intervals (the
// recorder was not running), the window's minimum, average and maximum in the legend, the value
// range on the left and the window's start and end times below. Colours follow the appearance.
class HistoryChart final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HistoryChart)

public:
    explicit HistoryChart(QWidget* parent = nullptr);

    // `format` turns a value into its text with the unit ("51℃", "1800 RPM").
    void setSeries(const QString& title, std::vector<SampleRing::Point> points, qint64 fromMs, qint64 toMs,
                   qint64 intervalMs, const WindowStats& stats, std::function<QString(double)> format);
    // The legend as shown: "<title>  min … avg … max …", or the title with "--" when the window
    // has no value.
    QString legendText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    std::vector<SampleRing::Point> m_points;
    qint64 m_fromMs = 0;
    qint64 m_toMs = 1;
    qint64 m_intervalMs = 2000;
    WindowStats m_stats;
    std::function<QString(double)> m_format;
};

} // namespace tarvik
