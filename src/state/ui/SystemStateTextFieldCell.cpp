/*
 * A QLabel that draws its own text. titleRect places the text as one block at the vertical middle
 * of the contents rectangle, with the label's horizontal alignment, and wraps it when word wrap is
 * on.
 */
#include "state/ui/SystemStateTextFieldCell.h"

#include <QPainter>

namespace tarvik {

SystemStateTextFieldCell::SystemStateTextFieldCell(QWidget* parent)
    : QLabel(parent) {}

SystemStateTextFieldCell::SystemStateTextFieldCell(const QString& text, QWidget* parent)
    : QLabel(text, parent) {}

int SystemStateTextFieldCell::textFlags() const {
    int flags = static_cast<int>(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    if (wordWrap()) {
        flags |= Qt::TextWordWrap;
    }
    return flags;
}

QRect SystemStateTextFieldCell::titleRect(const QRect& bounds) const {
    const QRect textBounds = fontMetrics().boundingRect(bounds, textFlags(), text());
    QRect title = bounds;
    // Example: bounds 84 high with text 40 high start the text 22 points below the top.
    title.setTop(bounds.top() + (bounds.height() - textBounds.height()) / 2);
    title.setHeight(textBounds.height());
    return title;
}

void SystemStateTextFieldCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect bounds = contentsRect();
    painter.drawText(titleRect(bounds), textFlags(), text());
}

} // namespace tarvik
