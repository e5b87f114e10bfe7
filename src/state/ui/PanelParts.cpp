/*
 * Builds the pieces the overview panels share: the system colours, plain and title labels, the
 * separator, the state icon, and the column layout that stacks them. showStateLine is the only
 * part that changes after creation. It sets the text on every call, but rebinds the label's colour
 * and swaps the icon only when the level differs from the one stored on the label as the
 * stateLevel property.
 */
#include "state/ui/PanelParts.h"

#include "state/StateLines.h"
#include "widgets/Artwork.h"
#include "widgets/ColorView.h"
#include "widgets/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tarvik::panel {

const DynamicColor& separatorColor() {
    // A function-local static, so the colour is made on the first call and every caller shares the
    // same object.
    static const DynamicColor color(QStringLiteral("separatorColor"), QColor(0, 0, 0, 26), QColor(255, 255, 255, 26));
    return color;
}

const DynamicColor& systemGreen() {
    static const DynamicColor color(QStringLiteral("systemGreenColor"), QColor(52, 199, 89), QColor(48, 209, 88));
    return color;
}

const DynamicColor& systemOrange() {
    static const DynamicColor color(QStringLiteral("systemOrangeColor"), QColor(255, 149, 0), QColor(255, 159, 10));
    return color;
}

void showStateLine(QLabel* stateLabel, QLabel* stateImage, const StateLine& line, const DynamicColor& normalColor) {
    stateLabel->setText(line.text);
    // Binding a colour lasts for the label's life: bind again only when the level changes.
    const QVariant shown = stateLabel->property("stateLevel");
    // The stored level is compared as an int; a label with no property yet fails the check, so the
    // first call always binds.
    if (shown.isValid() && shown.toInt() == static_cast<int>(line.level)) {
        return;
    }
    stateLabel->setProperty("stateLevel", static_cast<int>(line.level));
    switch (line.level) {
    case StateLine::Level::normal:
        bindDynamicColor(stateLabel, QPalette::WindowText, normalColor);
        break;
    case StateLine::Level::warning:
        bindDynamicColor(stateLabel, QPalette::WindowText, systemOrange());
        break;
    case StateLine::Level::unknown:
        bindDynamicColor(stateLabel, QPalette::WindowText, colors::pageText());
        break;
    }
    // The icon depends only on the level, so it is swapped only on a level change as well; the
    // object name follows the image name.
    stateImage->setObjectName(line.imageName());
    stateImage->setPixmap(namedPixmap(line.imageName(), QSize(16, 16), stateImage->devicePixelRatioF()));
}

QLabel* makeLabel(const QString& text, int pointSize, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(systemFont(pointSize));
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAutoFillBackground(false);
    label->setFrameShape(QFrame::NoFrame);
    return label;
}

QLabel* makeTitleLabel(const QString& title, QWidget* parent) {
    QLabel* label = makeLabel(title, 13, parent);
    // The font that makeLabel set is replaced with the bold one of the same size.
    label->setFont(boldSystemFont(13));
    bindDynamicColor(label, QPalette::WindowText, colors::pageText());
    return label;
}

QWidget* makeSeparator(QWidget* parent) {
    auto* line = new ColorView(separatorColor(), parent);
    // Only the height is fixed; the width follows the layout.
    line->setFixedHeight(1);
    return line;
}

QLabel* makeStateImage(QWidget* parent) {
    auto* image = new QLabel(parent);
    image->setFixedSize(16, 16);
    // Shows the normal icon until the first showStateLine call, which always sets the icon because
    // the label has no stored level yet.
    image->setPixmap(namedPixmap(QStringLiteral("ico_state_normal"), QSize(16, 16), image->devicePixelRatioF()));
    return image;
}

QVBoxLayout* makeColumn(QWidget* panel, QLabel* title, QWidget* separator, QLabel* stateImage, QLabel* stateLabel) {
    auto* column = new QVBoxLayout(panel);
    // No top margin, so the title starts at the panel's top edge.
    column->setContentsMargins(kMargin, 0, kMargin, kMargin);
    column->setSpacing(0);
    title->setFixedHeight(kTitleHeight);
    column->addWidget(title);
    column->addWidget(separator);
    column->addSpacing(14);
    // The state row needs both widgets; if either is null, the row is left out entirely.
    if (stateImage != nullptr && stateLabel != nullptr) {
        auto* state = new QHBoxLayout;
        state->setSpacing(6);
        state->addWidget(stateImage);
        state->addWidget(stateLabel);
        state->addStretch(1);
        column->addLayout(state);
    }
    return column;
}

} // namespace tarvik::panel
