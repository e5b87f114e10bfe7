#pragma once

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

class QMovie;

namespace tarvik {

// An image view for named pictures (Artwork.h) that may be animated: it shows a still drawing, or
// an animated picture that plays while `animates` is on and rests on its current frame when off.
// The picture is centred and scaled down to fit, keeping its proportions.
class AnimatedImageView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnimatedImageView)

public:
    explicit AnimatedImageView(QWidget* parent = nullptr);
    ~AnimatedImageView() override;

    void setImageName(const QString& name);
    QString imageName() const { return m_name; }

    void setAnimates(bool animates);
    bool animates() const { return m_animates; }
    // Whether the picture shown has more than one frame.
    bool isAnimatedPicture() const;
    bool isPlaying() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updatePlayback();

    QString m_name;
    bool m_animates = false;
    QPointer<QMovie> m_movie;
};

} // namespace tarvik
