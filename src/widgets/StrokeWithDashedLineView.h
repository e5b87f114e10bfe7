#pragma once

#include <QRectF>
#include <QWidget>

namespace tarvik {

// A view framed by a dashed line: 1 pixel wide, five drawn and five skipped, colour
// (221, 221, 221), along its bounds inset by 1 on each side. Its own background is its palette's.
class StrokeWithDashedLineView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StrokeWithDashedLineView)

public:
    explicit StrokeWithDashedLineView(QWidget* parent = nullptr);

    // The rectangle the dashed line follows: the bounds inset by 1.
    QRectF strokeRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tarvik
