#pragma once

#include "widgets/ColorView.h"

#include <optional>

namespace tarvik {

// A use bar: the track, and inside it the filled part (made on first use), as wide as the track
// times the fraction shown and as high as the track. The fraction is kept, so the fill follows
// when the track is resized.
class UseBarView final : public ColorView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UseBarView)

public:
    explicit UseBarView(QWidget* parent = nullptr);

    // Fills `fraction` of the track; a fraction of 0 or less (or none at all) fills nothing.
    void setFraction(float fraction);
    std::optional<float> fraction() const { return m_fraction; }
    // The filled part; nullptr until the first fraction is set.
    QWidget* fill() const { return m_fill; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutFill();

    ColorView* m_fill = nullptr;
    std::optional<float> m_fraction;
};

} // namespace tarvik
