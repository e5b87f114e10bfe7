#pragma once

#include "widgets/Colors.h"

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace tarvik {

struct StateLine;

// Pieces the three overview panels share: the title, the separator line under it, and the state
// line with its icon.
namespace panel {

inline constexpr int kMargin = 20;
inline constexpr int kTitleHeight = 36;

// The separator line under a panel title: black or white at one tenth, as the system draws it.
const DynamicColor& separatorColor();
// The system green of the usage panel's state line.
const DynamicColor& systemGreen();

// `title` in the bold system font of 13 points in the page text colour.
QLabel* makeTitleLabel(const QString& title, QWidget* parent);
// A one-point line in the separator colour.
QWidget* makeSeparator(QWidget* parent);
// The 16-point state icon "ico_state_normal".
QLabel* makeStateImage(QWidget* parent);
// Shows `line` in the state label and its level's icon beside it; a normal line takes
// `normalColor`, a warning the system orange, an unknown state the page text colour.
void showStateLine(QLabel* stateLabel, QLabel* stateImage, const StateLine& line, const DynamicColor& normalColor);
// The system orange of a warning state line.
const DynamicColor& systemOrange();
// A plain label: clear background, no border, not editable.
QLabel* makeLabel(const QString& text, int pointSize, QWidget* parent);
// The panel's column: the title (kTitleHeight high), the line under it and, when `stateImage` is
// given, the state line with its icon; the panel adds its own content below.
QVBoxLayout* makeColumn(QWidget* panel, QLabel* title, QWidget* separator, QLabel* stateImage = nullptr,
                        QLabel* stateLabel = nullptr);

} // namespace panel
} // namespace tarvik
