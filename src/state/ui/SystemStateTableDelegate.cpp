/*
 * Paints table cells itself. Column 0 gets the cached icon and a narrowed text area. Every
 * column's text is drawn in the page colour at 14 points, centred vertically as one block, with
 * the model's horizontal alignment. The icon pixmap is rendered again only when it is null or the
 * painting device's pixel ratio differs from the cached one.
 */
#include "state/ui/SystemStateTableDelegate.h"

#include "widgets/Artwork.h"
#include "widgets/Colors.h"
#include "widgets/Fonts.h"

#include <QFontMetrics>
#include <QPainter>

#include <utility>

namespace tarvik {

SystemStateTableDelegate::SystemStateTableDelegate(QString iconName, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_iconName(std::move(iconName)) {}

const QPixmap& SystemStateTableDelegate::icon(qreal devicePixelRatio) const {
    // A change of screen ratio, say from 1 to 2, renders the 20-point icon again at the new ratio.
    if (m_icon.isNull() || m_iconRatio != devicePixelRatio) {
        m_icon = namedPixmap(m_iconName, QSize(kIconSize, kIconSize), devicePixelRatio);
        m_iconRatio = devicePixelRatio;
    }
    return m_icon;
}

void SystemStateTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    QRect bounds = option.rect;
    painter->save();
    if (index.column() == 0) {
        const QRect iconRect(bounds.left() + kIconLeft, bounds.top() + (bounds.height() - kIconSize) / 2, kIconSize,
                             kIconSize);
        painter->drawPixmap(iconRect, icon(painter->device()->devicePixelRatioF()));
        // With a cell starting at x 0, the icon spans 16 to 35 and the text starts at 46. The text
        // area ends 8 points before the cell's right edge.
        bounds.setLeft(iconRect.right() + 1 + kIconSpacing);
        bounds.setRight(option.rect.right() - kNameRight);
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFont font = systemFont(14);
    painter->setFont(font);
    painter->setPen(colors::pageText().resolve());
    const int flags =
        (index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine;
    // The block's top half of the spare height below the cell's top, as the page's text fields do.
    const QRect textBounds = QFontMetrics(font).boundingRect(bounds, flags, text);
    QRect textRect = bounds;
    textRect.setTop(bounds.top() + (bounds.height() - textBounds.height()) / 2);
    textRect.setHeight(textBounds.height());
    painter->drawText(textRect, flags, text);
    painter->restore();
}

} // namespace tarvik
