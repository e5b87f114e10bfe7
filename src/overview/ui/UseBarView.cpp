/*
 * Draws a use bar as a track-coloured view holding a child fill view. setFraction stores the
 * fraction and creates the fill on first call, and both it and resizeEvent go through layoutFill,
 * so the fill width is recomputed from the stored fraction whenever either one changes.
 */
#include "overview/ui/UseBarView.h"

#include <cmath>

namespace tarvik {

namespace {

const DynamicColor& trackColor() {
    static const DynamicColor color(QStringLiteral("TRVKUseTrack"), 228, 52, 54);
    return color;
}

const DynamicColor& fillColor() {
    static const DynamicColor color(QStringLiteral("TRVKUseFill"), colors::highlight(), colors::highlight());
    return color;
}

} // namespace

UseBarView::UseBarView(QWidget* parent)
    : ColorView(trackColor(), parent) {}

void UseBarView::setFraction(float fraction) {
    if (m_fill == nullptr) {
        m_fill = new ColorView(fillColor(), this);
        // The fill takes the bar's object name at creation only; renaming the bar later does not
        // rename it.
        m_fill->setObjectName(objectName() + QStringLiteral("Fill"));
        m_fill->show();
    }
    m_fraction = fraction;
    layoutFill();
}

void UseBarView::resizeEvent(QResizeEvent* event) {
    ColorView::resizeEvent(event);
    layoutFill();
}

void UseBarView::layoutFill() {
    // A resize before the first setFraction ends here, since there is no fill yet.
    if (m_fill == nullptr || !m_fraction) {
        return;
    }
    // Fractions above 1 clamp to the full width: at width 200, 0.374 gives lround(74.8) = 75 and
    // 1.5 gives 200.
    const float fraction = *m_fraction;
    // NaN fails the comparison and fills nothing, like 0.
    const int fillWidth = fraction > 0 ? int(std::lround(double(width()) * double(std::min(fraction, 1.0f)))) : 0;
    m_fill->setGeometry(0, 0, fillWidth, height());
}

} // namespace tarvik
