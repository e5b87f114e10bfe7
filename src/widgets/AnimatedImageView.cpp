/*
 * Shows a named picture either as a still drawing or, when the resource has more than one frame,
 * as a QMovie owned by the view. setImageName replaces the movie and then runs updatePlayback,
 * which starts or pauses it according to m_animates; setAnimates only re-runs that step. Every new
 * frame triggers a repaint, and paintEvent draws either the movie's current frame or a still
 * rendered at the fitted size.
 */
#include "widgets/AnimatedImageView.h"

#include "widgets/Artwork.h"

#include <QMovie>
#include <QPainter>

namespace tarvik {

AnimatedImageView::AnimatedImageView(QWidget* parent)
    : QWidget(parent) {}

AnimatedImageView::~AnimatedImageView() = default;

void AnimatedImageView::setImageName(const QString& name) {
    m_name = name;
    // Deleting through the QPointer also clears it, so nothing reads a stale movie if the new name
    // yields none.
    delete m_movie;
    QMovie* movie = namedMovie(name, this);
    // A single-frame or unreadable file is dropped here and painted as a still through namedImage
    // instead.
    if (movie != nullptr && movie->isValid() && movie->frameCount() > 1) {
        m_movie = movie;
        connect(movie, &QMovie::frameChanged, this, qOverload<>(&QWidget::update));
        // Loads the first frame so currentPixmap has something to paint before playback starts, or
        // while it stays off.
        movie->jumpToFrame(0);
    } else {
        delete movie;
    }
    updatePlayback();
    update();
}

void AnimatedImageView::setAnimates(bool animates) {
    m_animates = animates;
    updatePlayback();
}

bool AnimatedImageView::isAnimatedPicture() const {
    return !m_movie.isNull();
}

bool AnimatedImageView::isPlaying() const {
    return !m_movie.isNull() && m_movie->state() == QMovie::Running;
}

void AnimatedImageView::updatePlayback() {
    if (m_movie.isNull()) {
        return;
    }
    if (m_animates && m_movie->state() != QMovie::Running) {
        m_movie->start();
    } else if (!m_animates && m_movie->state() == QMovie::Running) {
        m_movie->setPaused(true);
    }
}

QSize AnimatedImageView::sizeHint() const {
    const QSize natural = naturalImageSize(m_name);
    return natural.isValid() ? natural : QSize(0, 0);
}

void AnimatedImageView::paintEvent(QPaintEvent*) {
    if (m_name.isEmpty()) {
        return;
    }
    const QSize natural = naturalImageSize(m_name);
    if (natural.isEmpty()) {
        return;
    }
    // Only shrinks: a 200x100 picture in a 100x100 view becomes 100x50 at (0, 25); one that fits
    // keeps its natural size.
    const QSize fitted = natural.width() <= width() && natural.height() <= height()
                             ? natural
                             : natural.scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_movie.isNull()) {
        painter.drawPixmap(target, m_movie->currentPixmap());
    } else {
        painter.drawImage(target, namedImage(m_name, fitted, devicePixelRatioF()));
    }
}

} // namespace tarvik
