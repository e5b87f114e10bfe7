#pragma once

#include "widgets/Colors.h"

#include <QWidget>

namespace tarvik {

// A plain view filled with a dynamic colour, resolved at every paint so that it follows the
// appearance: page backgrounds, panels, bar tracks.
class ColorView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColorView)

public:
    explicit ColorView(const DynamicColor& color, QWidget* parent = nullptr);

    void setColor(const DynamicColor& color);
    const DynamicColor& color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DynamicColor m_color;
};

} // namespace tarvik
