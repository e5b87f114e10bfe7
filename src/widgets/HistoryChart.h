#pragma once

#include "monitor/SampleRing.h"

#include <QWidget>

#include <functional>

namespace tarvik {

// A line chart of one channel over a time window, painted by hand: the series as a line broken
// wherever a sample lacks the value or samples stand more than three times their usual spacing
// apart (the recorder was not running), the window's minimum, average and maximum in the legend, the value
// range on the left and the window's start and end times below. Colours follow the appearance.
class HistoryChart final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HistoryChart)

public:
    explicit HistoryChart(QWidget* parent = nullptr);

    // `format` turns a value into its text with the unit ("51℃", "1800 RPM").
    void setSeries(const QString& title, std::vector<SampleRing::Point> points, qint64 fromMs, qint64 toMs,
                   const WindowStats& stats, std::function<QString(double)> format);
    // The runs of the series drawn as unbroken lines (a gap ends one), as point counts.
    std::vector<int> segments() const;
    // The legend as shown: "<title>  min … avg … max …", or the title with "--" when the window
    // has no value.
    QString legendText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Every point with a value, in order, and whether it starts an unbroken run.
    void forEachDrawn(const std::function<void(const SampleRing::Point&, bool startsRun)>& visit) const;

    QString m_title;
    std::vector<SampleRing::Point> m_points;
    qint64 m_fromMs = 0;
    qint64 m_toMs = 1;
    qint64 m_spacingMs = 2000; // the usual distance of neighbouring points
    WindowStats m_stats;
    std::function<QString(double)> m_format;
};

} // namespace tarvik
