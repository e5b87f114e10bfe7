/*
 * Builds the benchmark page's tab row: each title becomes a BenchTabButton placed by hand at a
 * fixed step, with a thin highlight bar under the selected tab. A click emits tabClicked with the
 * tab's index; the owner answers with select or selectAtOnce, which tint the chosen tab and move
 * the bar, animated or at once. Each new selection stops the animation still held in m_animation
 * first.
 */
#include "bench/ui/BenchTabBar.h"

#include "widgets/Colors.h"
#include "widgets/Fonts.h"

#include <QPainter>
#include <QPropertyAnimation>

namespace tarvik {

namespace {

constexpr int kLeftMargin = 24;
constexpr int kTabFontSize = 15;

// The underline: a bar of the highlight colour.
class LineView final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Fills its whole rect, so the bar's size comes entirely from the geometry the tab bar gives
    // it.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colors::highlight()); }
};

} // namespace

BenchTabButton::BenchTabButton(const QString& title, QWidget* parent)
    : QAbstractButton(parent) {
    setText(title);
    setFont(systemFont(kTabFontSize));
    setCursor(Qt::PointingHandCursor);
}

void BenchTabButton::setTintColor(const QColor& color) {
    m_tint = color;
    update();
}

QColor BenchTabButton::tintColor() const {
    // Read at paint time, so an unset tint follows palette changes.
    return m_tint.isValid() ? m_tint : palette().color(QPalette::WindowText);
}

QSize BenchTabButton::sizeHint() const {
    return {BenchTabBar::kTabWidth, BenchTabBar::kTabHeight};
}

void BenchTabButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(tintColor());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

BenchTabBar::BenchTabBar(const QStringList& titles, QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(kTabHeight + kLineHeight);
    for (int i = 0; i < titles.size(); ++i) {
        auto* tab = new BenchTabButton(titles.at(i), this);
        // Tabs are not in a layout; tab i sits at 24 + i * 96, so the third tab (i = 2) starts at
        // x 216.
        tab->setGeometry(kLeftMargin + i * kTabWidth, 0, kTabWidth, kTabHeight);
        connect(tab, &QAbstractButton::clicked, this, [this, i] { emit tabClicked(i); });
        m_tabs.append(tab);
    }
    // Keeps the left margin on both sides: three tabs need 48 + 288 = 336 pixels.
    setMinimumWidth(kLeftMargin * 2 + static_cast<int>(titles.size()) * kTabWidth);
    m_lineView = new LineView(this);
    m_lineView->setObjectName(QStringLiteral("lineView"));
    m_lineView->setGeometry(kLeftMargin, kTabHeight, kTabWidth, kLineHeight);
}

void BenchTabBar::tint(int index) {
    for (int i = 0; i < m_tabs.size(); ++i) {
        // An invalid QColor clears the tint, so every other tab returns to the palette text
        // colour.
        m_tabs.at(i)->setTintColor(i == index ? colors::highlight() : QColor());
    }
}

void BenchTabBar::select(int index) {
    if (index < 0 || index >= m_tabs.size()) {
        return;
    }
    tint(index);
    if (m_animation) {
        m_animation->stop(); // deletes itself once stopped
    }
    auto* animation = new QPropertyAnimation(m_lineView, "pos", this);
    animation->setDuration(kAnimationMilliseconds);
    // Starting from the bar's current position lets a selection made mid-animation continue from
    // wherever the bar stands.
    animation->setStartValue(m_lineView->pos());
    animation->setEndValue(QPoint(m_tabs.at(index)->x(), m_lineView->y()));
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void BenchTabBar::selectAtOnce(int index) {
    if (index < 0 || index >= m_tabs.size()) {
        return;
    }
    tint(index);
    if (m_animation) {
        m_animation->stop(); // deletes itself once stopped
    }
    // Only x changes; the bar keeps its y of kTabHeight.
    m_lineView->move(m_tabs.at(index)->x(), m_lineView->y());
}

} // namespace tarvik
