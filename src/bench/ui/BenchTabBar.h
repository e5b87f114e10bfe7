#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class QPropertyAnimation;

namespace tarvik {

// A tab of the benchmark page: its title drawn in its tint, which is the system text colour (the
// palette's, so it follows the appearance) unless a colour is set.
class BenchTabButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BenchTabButton)

public:
    explicit BenchTabButton(const QString& title, QWidget* parent = nullptr);

    // An invalid colour means the system text colour.
    void setTintColor(const QColor& color);
    QColor tintColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_tint;
};

// The row of tabs with the underline (`lineView`) below the selected one.
class BenchTabBar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BenchTabBar)

public:
    static constexpr int kTabWidth = 96;
    static constexpr int kTabHeight = 44;
    static constexpr int kLineHeight = 2;
    static constexpr int kAnimationMilliseconds = 500;

    BenchTabBar(const QStringList& titles, QWidget* parent = nullptr);

    BenchTabButton* tab(int index) const { return m_tabs.value(index); }
    QWidget* lineView() const { return m_lineView; }

    // Tints every tab in the system text colour and the selected one in the highlight, and moves
    // the underline to its left edge over half a second.
    void select(int index);
    // The same without the animation (the page's first state).
    void selectAtOnce(int index);

signals:
    void tabClicked(int index);

private:
    void tint(int index);

    QList<BenchTabButton*> m_tabs;
    QWidget* m_lineView = nullptr;
    QPointer<QPropertyAnimation> m_animation;
};

} // namespace tarvik
