#pragma once

#include <QPixmap>
#include <QString>
#include <QStyledItemDelegate>

namespace tarvik {

// Draws the cells of a system state table as the page's text fields: the page text colour at 14
// points, the text block centred vertically in the 42-point row. The name column starts with the
// table's 20-point icon 16 points in, the name 10 points after it (left-aligned, 8 points kept free
// on the right); the value columns centre their text.
class SystemStateTableDelegate final : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemStateTableDelegate)

public:
    static constexpr int kIconSize = 20;
    static constexpr int kIconLeft = 16;
    static constexpr int kIconSpacing = 10;
    static constexpr int kNameRight = 8;

    explicit SystemStateTableDelegate(QString iconName, QObject* parent = nullptr);

    const QString& iconName() const { return m_iconName; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const QPixmap& icon(qreal devicePixelRatio) const;

    QString m_iconName;
    mutable QPixmap m_icon; // the icon drawn at m_iconRatio
    mutable qreal m_iconRatio = 0;
};

} // namespace tarvik
