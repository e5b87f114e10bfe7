#pragma once

#include <QImage>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

namespace tarvik {

// A named image turning about its centre: one full turn (0 to 2π) a second, repeated without end,
// always forwards. The speed is fixed; it does not follow anything it stands for. The turning
// pauses while the view is hidden, where nobody sees it, and goes on from there when shown.
class SpinningImageView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpinningImageView)

public:
    static constexpr int kTurnMilliseconds = 1000;

    SpinningImageView(const QString& imageName, QWidget* parent = nullptr);

    QString imageName() const { return m_name; }
    // The angle drawn now, in degrees (0 to 360).
    qreal angle() const { return m_angle; }
    const QVariantAnimation& rotation() const { return m_rotation; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString m_name;
    qreal m_angle = 0;
    QImage m_image;
    QVariantAnimation m_rotation;
};

} // namespace tarvik
