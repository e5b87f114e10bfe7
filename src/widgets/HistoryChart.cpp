/*
 * Plots one series of timed samples over a fixed time window, with its minimum, average and
 * maximum in a legend line. setSeries thins the points, measures their usual spacing, stores the
 * statistics and value formatter, and schedules a repaint. forEachDrawn splits the points into
 * unbroken runs at missing values or jumps in time; segments and paintEvent both walk the points
 * through it, so their runs match. Colours are resolved at each paint, and the chart repaints on
 * palette changes.
 */
#include "widgets/HistoryChart.h"

#include "widgets/Colors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace tarvik {

namespace {

constexpr int kMargin = 8;
constexpr int kAxisWidth = 64;
constexpr int kLegendHeight = 22;
constexpr int kTimeHeight = 18;

const DynamicColor& gridColor() {
    static const DynamicColor color(QStringLiteral("ChartGrid"), 226, 60, 62);
    return color;
}

const DynamicColor& axisTextColor() {
    static const DynamicColor color(QStringLiteral("ChartAxisText"), 120, 160, 165);
    return color;
}

// More points than the chart has pixels only cost painting: past this many, neighbouring samples
// are averaged into buckets (a bucket without any value stays a gap).
constexpr size_t kMostPoints = 600;

std::vector<SampleRing::Point> thinned(std::vector<SampleRing::Point> points) {
    if (points.size() <= kMostPoints) {
        return points;
    }
    // Ceiling division: 1500 points give 3 per bucket and so 500 buckets, never more than
    // kMostPoints.
    const size_t perBucket = (points.size() + kMostPoints - 1) / kMostPoints;
    std::vector<SampleRing::Point> buckets;
    for (size_t start = 0; start < points.size(); start += perBucket) {
        const size_t end = std::min(points.size(), start + perBucket);
        double sum = 0;
        int count = 0;
        for (size_t i = start; i < end; ++i) {
            if (points[i].value) {
                sum += *points[i].value;
                ++count;
            }
        }
        // A bucket takes the time of its middle sample, index 4 for indices 3 to 5; the last
        // bucket may hold fewer samples.
        buckets.push_back({points[(start + end - 1) / 2].timeMs, count > 0 ? std::optional<double>(sum / count) : std::nullopt});
    }
    return buckets;
}

} // namespace

HistoryChart::HistoryChart(QWidget* parent)
    : QWidget(parent) {
    setMinimumHeight(150);
    connect(&AppearanceWatcher::instance(), &AppearanceWatcher::paletteChanged, this, qOverload<>(&QWidget::update));
}

QSize HistoryChart::sizeHint() const {
    return {520, 170};
}

void HistoryChart::setSeries(const QString& title, std::vector<SampleRing::Point> points, qint64 fromMs, qint64 toMs,
                             const WindowStats& stats, std::function<QString(double)> format) {
    m_title = title;
    m_points = thinned(std::move(points));
    m_fromMs = fromMs;
    // Keeps the span at least one millisecond, so xOf never divides by zero.
    m_toMs = std::max(toMs, fromMs + 1);
    // The median distance of neighbours: the recording interval (or the thinned one), whatever
    // interval recorded them.
    std::vector<qint64> distances;
    for (size_t i = 1; i < m_points.size(); ++i) {
        distances.push_back(m_points[i].timeMs - m_points[i - 1].timeMs);
    }
    if (!distances.empty()) {
        // Partial sort to the middle element: distances 1000, 1000 and 5000 give 1000, so one
        // outage does not widen the spacing.
        std::nth_element(distances.begin(), distances.begin() + qsizetype(distances.size() / 2), distances.end());
        // With fewer than two points m_spacingMs keeps its earlier value; the floor of 1 keeps the
        // gap test working when timestamps repeat.
        m_spacingMs = std::max<qint64>(distances[distances.size() / 2], 1);
    }
    m_stats = stats;
    m_format = std::move(format);
    update();
}

void HistoryChart::forEachDrawn(const std::function<void(const SampleRing::Point&, bool startsRun)>& visit) const {
    bool drawing = false;
    qint64 previousTime = 0;
    for (const SampleRing::Point& point : m_points) {
        // A run ends at a missing value or when the time since the last drawn point exceeds three
        // spacings: at 1000 ms spacing a 3500 ms jump starts a new run, a 3000 ms one does not.
        if (!point.value || (drawing && point.timeMs - previousTime > 3 * m_spacingMs)) {
            drawing = false;
        }
        if (point.value) {
            visit(point, !drawing);
            drawing = true;
            previousTime = point.timeMs;
        }
    }
}

std::vector<int> HistoryChart::segments() const {
    std::vector<int> runs;
    forEachDrawn([&runs](const SampleRing::Point&, bool startsRun) {
        if (startsRun) {
            runs.push_back(0);
        }
        // The first drawn point always arrives with startsRun set, so runs is never empty here.
        ++runs.back();
    });
    return runs;
}

QString HistoryChart::legendText() const {
    // Assumes minimum and maximum are set whenever average is, as they are dereferenced below.
    if (!m_stats.average || !m_format) {
        return m_title + QStringLiteral("  --");
    }
    return QCoreApplication::translate("Monitor", "%1  最低 %2  平均 %3  最高 %4")
        .arg(m_title, m_format(*m_stats.minimum), m_format(*m_stats.average), m_format(*m_stats.maximum));
}

void HistoryChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = colors::pageText().resolve();
    const QColor axisText = axisTextColor().resolve();
    const QColor grid = gridColor().resolve();
    const QColor line = colors::highlight();

    painter.setPen(text);
    painter.drawText(QRect(kMargin, 0, width() - 2 * kMargin, kLegendHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     legendText());

    const QRectF plot(kMargin + kAxisWidth, kLegendHeight + 4, width() - 2 * kMargin - kAxisWidth,
                      height() - kLegendHeight - kTimeHeight - 8);
    // Draws nothing but the legend when the widget is too small to hold a plot.
    if (plot.width() < 10 || plot.height() < 10) {
        return;
    }
    painter.setPen(QPen(grid, 1));
    painter.drawRect(plot);

    // The value range: the window's extremes with a little room, never flat.
    double low = m_stats.minimum.value_or(0);
    double high = m_stats.maximum.value_or(1);
    // For minimum 10 and maximum 20 the room is max(1, 0.9) = 1, plotting 9 to 21; a flat series
    // at 50 gets max(0, 1.5) = 1.5, plotting 48.5 to 51.5, so high - low is never zero.
    const double room = std::max((high - low) * 0.1, std::abs(high) * 0.02 + 0.5);
    low -= room;
    high += room;
    // Three inner lines split the plot into quarters.
    for (int i = 1; i < 4; ++i) {
        const qreal y = plot.top() + plot.height() * i / 4;
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    painter.setPen(axisText);
    if (m_stats.average && m_format) {
        painter.drawText(QRectF(kMargin, plot.top() - 2, kAxisWidth - 6, 16), Qt::AlignRight | Qt::AlignTop,
                         m_format(high));
        painter.drawText(QRectF(kMargin, plot.bottom() - 14, kAxisWidth - 6, 16), Qt::AlignRight | Qt::AlignBottom,
                         m_format(low));
    }
    // Windows longer than six hours add the date to the end labels.
    const QString timeFormat = m_toMs - m_fromMs > 6 * 3600 * 1000 ? QStringLiteral("MM-dd HH:mm") : QStringLiteral("HH:mm");
    const QRectF timeRow(plot.left(), plot.bottom() + 2, plot.width(), kTimeHeight);
    painter.drawText(timeRow, Qt::AlignLeft | Qt::AlignVCenter,
                     QDateTime::fromMSecsSinceEpoch(m_fromMs).toString(timeFormat));
    painter.drawText(timeRow, Qt::AlignRight | Qt::AlignVCenter,
                     QDateTime::fromMSecsSinceEpoch(m_toMs).toString(timeFormat));
    // The time labels are drawn even without data; only the curve is replaced by a dash.
    if (!m_stats.average) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("--"));
        return;
    }

    const auto xOf = [&](qint64 time) {
        return plot.left() + plot.width() * double(time - m_fromMs) / double(m_toMs - m_fromMs);
    };
    const auto yOf = [&](double value) { return plot.bottom() - plot.height() * (value - low) / (high - low); };
    // Each unbroken run as one polyline in a one-pixel (cosmetic) pen, which the raster engine
    // draws about ten times faster than a wider stroke (bench/history_view.cpp); a lone sample
    // between gaps still shows, as a dot.
    std::vector<QPolygonF> runs;
    forEachDrawn([&](const SampleRing::Point& point, bool startsRun) {
        if (startsRun) {
            runs.emplace_back();
        }
        runs.back().append(QPointF(xOf(point.timeMs), yOf(*point.value)));
    });
    // Widened by a pixel so points on the plot's edges, such as samples at the window's ends, are
    // not clipped.
    painter.setClipRect(plot.adjusted(-1, -1, 1, 1));
    painter.setPen(QPen(line, 0, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    for (const QPolygonF& run : runs) {
        if (run.size() == 1) {
            painter.drawPoint(run.first());
        } else {
            painter.drawPolyline(run);
        }
    }
}

} // namespace tarvik
