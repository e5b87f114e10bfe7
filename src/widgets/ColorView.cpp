/*
 * Fills its whole rect with the stored DynamicColor at each paint, repainting when the
 * AppearanceWatcher reports a palette change or setColor replaces the colour.
 */
#include "widgets/ColorView.h"

#include <QPainter>

namespace tarvik {

ColorView::ColorView(const DynamicColor& color, QWidget* parent)
    : QWidget(parent)
    , m_color(color) {
    connect(&AppearanceWatcher::instance(), &AppearanceWatcher::paletteChanged, this, qOverload<>(&QWidget::update));
}

void ColorView::setColor(const DynamicColor& color) {
    m_color = color;
    update();
}

void ColorView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), m_color.resolve());
}

} // namespace tarvik
