/*
 * Draws and wires the three title-bar discs. The hover view holds the buttons in a row, and each
 * button's click closes, minimises or toggles the maximised state of the top-level window. The
 * hover view tracks whether the pointer is over it, and each button asks the group for that state
 * when painting. So all three symbols appear together and disappear together, whichever disc is
 * under the pointer.
 */
#include "app/TitleBarButtons.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace tarvik {

namespace {

constexpr int kDiameter = 12;
// The group is 3 × 12 + 2 × 8 = 52 pixels wide and 12 high.
constexpr int kSpacing = 8;

QColor discColor(TitleBarButton::Kind kind) {
    switch (kind) {
    case TitleBarButton::Kind::close:
        return QColor(255, 95, 87);
    case TitleBarButton::Kind::miniaturize:
        return QColor(254, 188, 46);
    case TitleBarButton::Kind::zoom:
        return QColor(40, 200, 64);
    }
    // Only a value outside Kind reaches here and gets an invalid colour.
    return {};
}

} // namespace

TitleBarButton::TitleBarButton(Kind kind, TitleBarHoverView* group)
    : QAbstractButton(group)
    , m_kind(kind)
    , m_group(group) {
    // Clicking a disc never takes keyboard focus away from the page.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    setCursor(Qt::ArrowCursor);
    // Both tables are indexed by the Kind value, so their order must stay close, miniaturize,
    // zoom.
    static const char* const names[] = {"closeButton", "miniaturizeButton", "zoomButton"};
    setObjectName(QString::fromLatin1(names[static_cast<int>(kind)]));
    // QT_TRANSLATE_NOOP only marks the texts for extraction; the translation happens at run time
    // on the next line.
    static const char* const tips[] = {QT_TRANSLATE_NOOP("Frame", "关闭"), QT_TRANSLATE_NOOP("Frame", "最小化"),
                                       QT_TRANSLATE_NOOP("Frame", "缩放")};
    setToolTip(QCoreApplication::translate("Frame", tips[static_cast<int>(kind)]));
}

bool TitleBarButton::showsSymbol() const {
    return m_group->mouseInside();
}

QSize TitleBarButton::sizeHint() const {
    return {kDiameter, kDiameter};
}

void TitleBarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = discColor(m_kind);
    // A pressed disc is drawn 15 percent darker.
    if (isDown()) {
        fill = fill.darker(115);
    }
    // The half-pixel inset keeps the 0.8-pixel outline inside the 12-pixel widget, so antialiasing
    // is not clipped.
    const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(fill.darker(120), 0.8));
    painter.setBrush(fill);
    painter.drawEllipse(disc);
    if (!showsSymbol()) {
        return;
    }
    painter.setPen(QPen(QColor(0, 0, 0, 150), 1.2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = disc.center();
    // The symbol's half-length is 12 × 0.22 = 2.64 pixels; the minus and plus strokes are 0.5
    // longer on each end, reaching 3.14.
    const qreal r = kDiameter * 0.22;
    switch (m_kind) {
    case Kind::close:
        painter.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
        painter.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
        break;
    case Kind::miniaturize:
        painter.drawLine(c + QPointF(-r - 0.5, 0), c + QPointF(r + 0.5, 0));
        break;
    case Kind::zoom:
        painter.drawLine(c + QPointF(-r - 0.5, 0), c + QPointF(r + 0.5, 0));
        painter.drawLine(c + QPointF(0, -r - 0.5), c + QPointF(0, r + 0.5));
        break;
    }
}

TitleBarHoverView::TitleBarHoverView(QWidget* parent)
    : QWidget(parent)
    , m_close(new TitleBarButton(TitleBarButton::Kind::close, this))
    , m_miniaturize(new TitleBarButton(TitleBarButton::Kind::miniaturize, this))
    , m_zoom(new TitleBarButton(TitleBarButton::Kind::zoom, this)) {
    setObjectName(QStringLiteral("titleBarButtons"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    layout->addWidget(m_close);
    layout->addWidget(m_miniaturize);
    layout->addWidget(m_zoom);
    // The fixed size matches the three discs and two gaps, so the layout never stretches them.
    setFixedSize(3 * kDiameter + 2 * kSpacing, kDiameter);

    // window() is the top-level widget, so the buttons act on the main window from wherever they
    // sit.
    connect(m_close, &QAbstractButton::clicked, this, [this] { window()->close(); });
    connect(m_miniaturize, &QAbstractButton::clicked, this, [this] { window()->showMinimized(); });
    connect(m_zoom, &QAbstractButton::clicked, this, [this] {
        QWidget* w = window();
        // Zoom toggles: from maximised back to normal, otherwise to maximised.
        w->isMaximized() ? w->showNormal() : w->showMaximized();
    });
}

void TitleBarHoverView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setMouseInside(true);
}

void TitleBarHoverView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setMouseInside(false);
}

// All three buttons repaint, because each one's symbol depends on the group's state and not on its
// own hover.
void TitleBarHoverView::setMouseInside(bool inside) {
    m_mouseInside = inside;
    m_close->update();
    m_miniaturize->update();
    m_zoom->update();
}

} // namespace tarvik
