/*
 * Draws a named image rotated about the widget's centre. A looping QVariantAnimation supplies the
 * angle, and each new value triggers a repaint. Showing the widget starts or resumes the animation
 * and hiding pauses it, so the turn carries on from where it stopped. The painted image is cached
 * for the current square side and device pixel ratio.
 */
#include "state/ui/SpinningImageView.h"

#include "widgets/Artwork.h"

#include <QPainter>

namespace tarvik {

SpinningImageView::SpinningImageView(const QString& imageName, QWidget* parent)
    : QWidget(parent)
    , m_name(imageName) {
    m_rotation.setStartValue(0.0);
    m_rotation.setEndValue(360.0);
    m_rotation.setDuration(kTurnMilliseconds);
    // A loop count of -1 repeats the turn without end, and each loop starts again at 0 after 360.
    m_rotation.setLoopCount(-1);
    connect(&m_rotation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toReal();
        update();
    });
}

QSize SpinningImageView::sizeHint() const {
    const QSize natural = naturalImageSize(m_name);
    // An invalid natural size falls back to a 48 by 48 hint.
    return natural.isValid() ? natural : QSize(48, 48);
}

void SpinningImageView::showEvent(QShowEvent*) {
    if (m_rotation.state() == QAbstractAnimation::Paused) {
        m_rotation.resume();
    } else if (m_rotation.state() == QAbstractAnimation::Stopped) {
        m_rotation.start();
    }
}

void SpinningImageView::hideEvent(QHideEvent*) {
    if (m_rotation.state() == QAbstractAnimation::Running) {
        m_rotation.pause();
    }
}

void SpinningImageView::paintEvent(QPaintEvent*) {
    const int side = std::min(width(), height());
    if (side <= 0) {
        return;
    }
    // The drawing is rendered once per size, not on each of the sixty frames a second.
    if (m_image.isNull() || m_image.width() != qRound(side * devicePixelRatioF())) {
        m_image = namedImage(m_name, QSize(side, side), devicePixelRatioF());
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // Translating to the centre before rotating turns the image about its middle.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(m_angle);
    painter.drawImage(QRectF(-side / 2.0, -side / 2.0, side, side), m_image);
}

} // namespace tarvik
