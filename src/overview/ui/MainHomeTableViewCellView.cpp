/*
 * Paints one hardware table row itself instead of composing child widgets. setContent and
 * setSelected store the texts and state and schedule a repaint. paintEvent then draws, from them,
 * the separator or highlight, the tinted icon, the name, the elided value and the accessory. A
 * left press runs the onPressed callback, through which the owner reacts to the row.
 */
#include "overview/ui/MainHomeTableViewCellView.h"

#include "widgets/Artwork.h"
#include "widgets/Colors.h"
#include "widgets/Fonts.h"
#include "widgets/ImageTint.h"

#include <QMouseEvent>
#include <QPainter>

namespace tarvik {

namespace {

constexpr int kIconLeft = 16;
constexpr int kIconSize = 22;
constexpr int kNameLeft = 52;
constexpr int kNameWidth = 76;
// The value column starts where the name column ends, at 128.
constexpr int kValueLeft = kNameLeft + kNameWidth;
constexpr int kAccessorySize = 16;
constexpr int kAccessoryRight = 14;

// A hairline between rows, a shade off the page background.
const DynamicColor& separatorColor() {
    static const DynamicColor color(QStringLiteral("TRVKRowSeparator"), 234, 44, 46);
    return color;
}

} // namespace

MainHomeTableViewCellView::MainHomeTableViewCellView(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("MainHomeTableViewCellView"));
    // Only a selected row fills its rectangle, so the widget is not marked opaque and what lies
    // behind shows through the other rows.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMinimumHeight(kHeight);
}

void MainHomeTableViewCellView::setContent(const QString& icon, const QString& name, const QString& value) {
    m_icon = icon;
    m_name = name;
    m_value = value;
    // A value too long for the row is elided; the whole text stays one hover away.
    setToolTip(value);
    update();
}

void MainHomeTableViewCellView::setSelected(bool selected) {
    // Repaints only when the state changes.
    if (m_selected != selected) {
        m_selected = selected;
        update();
    }
}

void MainHomeTableViewCellView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect bounds = rect();
    const QColor content = m_selected ? QColor(Qt::white) : colors::pageText().resolve();
    if (m_selected) {
        painter.fillRect(bounds, colors::highlight());
    } else {
        painter.fillRect(QRect(bounds.left(), bounds.bottom(), bounds.width(), 1), separatorColor().resolve());
    }
    const qreal dpr = devicePixelRatioF();
    const int middle = bounds.top() + bounds.height() / 2;

    const QImage icon = tintedImage(namedImage(m_icon, {kIconSize, kIconSize}, dpr), content);
    painter.drawImage(QRect(kIconLeft, middle - kIconSize / 2, kIconSize, kIconSize), icon);

    painter.setPen(content);
    painter.setFont(systemFont(14));
    painter.drawText(QRect(kNameLeft, bounds.top(), kNameWidth, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     m_name);

    const int accessoryLeft = bounds.right() - kAccessoryRight - kAccessorySize;
    // In a row 400 wide, right() is 399, so the accessory starts at 399 - 14 - 16 = 369 and the
    // value gets 369 - 12 - 128 = 229 pixels; a row too narrow for that gets width 0.
    const QRect valueRect(kValueLeft, bounds.top(), std::max(0, accessoryLeft - 12 - kValueLeft), bounds.height());
    painter.setFont(systemFont(13));
    painter.drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(m_value, Qt::ElideRight, valueRect.width()));

    const QImage accessory =
        tintedImage(namedImage(QString::fromUtf8(kAccessoryImage), {kAccessorySize, kAccessorySize}, dpr), content);
    painter.drawImage(QRect(accessoryLeft, middle - kAccessorySize / 2, kAccessorySize, kAccessorySize), accessory);
}

void MainHomeTableViewCellView::mousePressEvent(QMouseEvent* event) {
    // Without a left button or a set callback, the press goes on to the base handling.
    if (event->button() == Qt::LeftButton && onPressed) {
        onPressed();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace tarvik
