#include "widgets/StrokeWithDashedLineView.h"

#include "widgets/Colors.h"

#include <QPainter>
#include <QPen>

namespace tarvik {

StrokeWithDashedLineView::StrokeWithDashedLineView(QWidget* parent)
    : QWidget(parent) {}

QRectF StrokeWithDashedLineView::strokeRect() const {
    return QRectF(rect()).adjusted(1.0, 1.0, -1.0, -1.0);
}

void StrokeWithDashedLineView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    QPen pen(colors::dashedBorder());
    pen.setWidthF(1.0);
    // Dash lengths are in pen widths: five drawn, five skipped, starting with a drawn one.
    pen.setDashPattern({5.0, 5.0});
    pen.setDashOffset(0.0);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Aliased, a one-pixel line on whole coordinates fills exactly the pixels it names.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawRect(strokeRect());
}

} // namespace tarvik
