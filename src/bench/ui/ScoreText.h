#pragma once

#include <QColor>
#include <QString>

class QAbstractButton;
class QLabel;

namespace tarvik {

// The orange of score numbers: (254, 102, 0).
QColor scoreNumberColor();

// Rich text for a score display: `caption` in the label's own text colour (the system label
// colour, which follows the appearance) and `value` in the score orange. Both are escaped.
QString captionedScoreText(const QString& caption, const QString& value);

// What a label shows, without markup.
QString displayedText(const QLabel* label);

// A start or again button: its title in white on `background`.
void styleActionButton(QAbstractButton* button, const QColor& background);

// The green of the test panels' start and again buttons, and the one of the disk panel's and the
// result panel's again buttons.
QColor startButtonGreen();
QColor againButtonGreen();

} // namespace tarvik
