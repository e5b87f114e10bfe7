#pragma once

#include "widgets/ColorView.h"

#include <QFlags>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace tarvik {

class AnimatedImageView;

// One panel of the benchmark page, its parts in a centred column: title, picture, hint, the
// result area (score labels, the disk table, and whatever a panel adds there), progress bar, and
// the start and again buttons in the same place. Which parts exist is given at construction; each
// panel class (BenchPanels.h) shows and hides its own. The parts are named for lookups by
// objectName: `<prefix>TitleLabel`, `<prefix>ImageView`, `<prefix>HintLabel`,
// `<prefix>ProgressView`, `<prefix>StartButton` and `<prefix>AgainButton`.
class TestPanelView : public ColorView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TestPanelView)

public:
    enum Part {
        title = 0x1,
        hint = 0x2,
        progress = 0x4,
        again = 0x8,
    };
    Q_DECLARE_FLAGS(Parts, Part)

    TestPanelView(const QString& prefix, const QString& titleText, Parts parts, QWidget* parent = nullptr);

    // A score label in the system font of `pointSize`, showing rich text, centred.
    static QLabel* makeScoreLabel(const QString& objectName, int pointSize, QWidget* parent);
    // Such a label added to the result area.
    QLabel* addScoreLabel(const QString& objectName, int pointSize);
    // Any other view of the result area, centred.
    void addResultView(QWidget* view);
    // A line under the progress bar (over the buttons), as wide as the panel's column.
    void addStatusView(QWidget* view);

protected:
    QLabel* titleLabel = nullptr;
    AnimatedImageView* imageView = nullptr;
    QLabel* hintLabel = nullptr;
    QProgressBar* progressView = nullptr;
    QPushButton* startButton = nullptr;
    QPushButton* againButton = nullptr;

private:
    QVBoxLayout* m_column = nullptr;
    QVBoxLayout* m_resultArea = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TestPanelView::Parts)

} // namespace tarvik
