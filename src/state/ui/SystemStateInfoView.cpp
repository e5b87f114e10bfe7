/*
 * Builds the usage panel: a title, a state line and three percentage labels, each with a bar.
 * Layout waits for the first show or the first update, and createIfNeeded runs its building once,
 * guarded by isCreated. Each bar is a fill widget owned by the panel rather than by its track. An
 * event filter on the tracks' move and resize events keeps each fill at its track's top-left.
 * setUsage sizes a fill from the fraction and writes the label it finds by tag, and the memory
 * update also refreshes the state line.
 */
#include "state/ui/SystemStateInfoView.h"

#include "state/StateLines.h"
#include "state/ui/PanelParts.h"
#include "state/ui/ViewTags.h"
#include "widgets/ColorView.h"
#include "widgets/Fonts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace tarvik {

namespace {

// The bar width for a fraction: not clamped above (a fraction over 1 draws past the track), but a
// width must be a number a view can take, so nothing below 0 and nothing non-finite.
int barWidth(float fraction) {
    // Example: 0.5 gives 95 points, 1.2 gives 228, which is past the 190-point track, and NaN or a
    // negative fraction gives 0.
    const double width = double(fraction) * SystemStateInfoView::kTrackWidth;
    if (!std::isfinite(width) || width <= 0) {
        return 0;
    }
    // The cap at 100000 keeps the rounded value inside int range for a huge fraction.
    return static_cast<int>(std::lround(std::min(width, 100000.0)));
}

QWidget* makeFill(const QString& objectName, QWidget* parent) {
    auto* fill = new QWidget(parent);
    fill->setObjectName(objectName);
    fill->setAutoFillBackground(true);
    QPalette palette = fill->palette();
    palette.setColor(QPalette::Window, colors::highlight());
    fill->setPalette(palette);
    // The fill starts zero wide and hidden. createIfNeeded shows it, and setUsage gives it its
    // width.
    fill->resize(0, SystemStateInfoView::kTrackHeight);
    fill->hide();
    return fill;
}

} // namespace

SystemStateInfoView::SystemStateInfoView(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("SystemStateInfoView"));
    titleLabel = panel::makeTitleLabel(QString(), this);
    separatorView = panel::makeSeparator(this);
    stateLabel = panel::makeLabel(QString(), 12, this);
    stateImageView = panel::makeStateImage(this);
    cpuProgressView = makeFill(QStringLiteral("cpuProgressView"), this);
    memProgressView = makeFill(QStringLiteral("memProgressView"), this);
    hddProgressView = makeFill(QStringLiteral("hddProgressView"), this);
    // m_fills is indexed by row: 0 processor, 1 memory, 2 disk, matching the label tags
    // kCpuLabelTag + row.
    m_fills = {cpuProgressView, memProgressView, hddProgressView};
    for (QWidget* view : {static_cast<QWidget*>(titleLabel), separatorView, static_cast<QWidget*>(stateLabel),
                          static_cast<QWidget*>(stateImageView)}) {
        view->hide();
    }
}

void SystemStateInfoView::showEvent(QShowEvent* event) {
    createIfNeeded();
    QWidget::showEvent(event);
}

void SystemStateInfoView::createIfNeeded() {
    if (isCreated) {
        return;
    }
    // With the flag set, every later show or update skips the building below.
    isCreated = true;

    titleLabel->setText(QCoreApplication::translate("State", "系统资源"));
    // A memory line with no fraction stands until the first memory update replaces it.
    panel::showStateLine(stateLabel, stateImageView, memoryStateLine(std::nullopt), panel::systemGreen());

    QVBoxLayout* column = panel::makeColumn(this, titleLabel, separatorView, stateImageView, stateLabel);
    column->addSpacing(24);

    auto* rows = new QHBoxLayout;
    rows->setSpacing(40);
    for (int i = 0; i < 3; ++i) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(10);
        QLabel* label = panel::makeLabel(QCoreApplication::translate("State", "使用率：--%"), 14, this);
        label->setObjectName(QStringLiteral("usageLabel%1").arg(kCpuLabelTag + i));
        setViewTag(label, kCpuLabelTag + i);
        cell->addWidget(label);
        auto* track = new ColorView(colors::trvkRight(), this);
        track->setObjectName(QStringLiteral("usageTrack%1").arg(i));
        track->setFixedSize(kTrackWidth, kTrackHeight);
        // The panel watches each track so that placeFill can follow it whenever the layout moves
        // or resizes it.
        track->installEventFilter(this);
        // m_tracks holds nulls until here, which is why placeFill checks for null.
        m_tracks[i] = track;
        cell->addWidget(track);
        rows->addLayout(cell);
    }
    rows->addStretch(1);
    column->addLayout(rows);
    column->addStretch(1);

    for (QWidget* view : {static_cast<QWidget*>(titleLabel), separatorView, static_cast<QWidget*>(stateLabel),
                          static_cast<QWidget*>(stateImageView)}) {
        view->show();
    }
    for (int i = 0; i < 3; ++i) {
        m_fills[i]->show();
        // The fills were made before the tracks, so as siblings they would sit beneath them.
        // Raising them puts each bar above its track.
        m_fills[i]->raise();
        // This first placement can use the track's geometry from before the layout has run. The
        // event filter moves the fill again once the layout places the track.
        placeFill(i);
    }
}

bool SystemStateInfoView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        for (int i = 0; i < 3; ++i) {
            if (watched == m_tracks[i]) {
                placeFill(i);
            }
        }
    }
    // The event is passed on and never consumed, so the tracks still get their own move and resize
    // handling.
    return QWidget::eventFilter(watched, event);
}

// The fill is the panel's child, not the track's, so that a bar wider than its track is drawn.
void SystemStateInfoView::placeFill(int row) {
    if (m_tracks[row] != nullptr) {
        m_fills[row]->move(m_tracks[row]->geometry().topLeft());
    }
}

void SystemStateInfoView::setUsage(int row, float fraction, const QString& prefix) {
    createIfNeeded();
    // Building first ensures that the label looked up by tag below exists.
    m_fills[row]->resize(barWidth(fraction), kTrackHeight);
    if (auto* label = qobject_cast<QLabel*>(viewWithTag(this, kCpuLabelTag + row))) {
        // The percentage is the unclamped fraction rounded to a whole number: 0.456 shows 46%, and
        // 1.2 shows 120%.
        label->setText(prefix + QString::asprintf("%.0f%%", double(fraction) * 100.0));
    }
}

void SystemStateInfoView::updateCpuUsage(float fraction) {
    setUsage(0, fraction, QCoreApplication::translate("State", "CPU使用率:"));
}

void SystemStateInfoView::updateMemoryUsage(float fraction) {
    setUsage(1, fraction, QCoreApplication::translate("State", "内存使用率:"));
    panel::showStateLine(stateLabel, stateImageView, memoryStateLine(fraction), panel::systemGreen());
}

void SystemStateInfoView::updateDiskUsage(float fraction) {
    setUsage(2, fraction, QCoreApplication::translate("State", "硬盘使用率:"));
}

} // namespace tarvik
