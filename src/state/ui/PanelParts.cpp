#include "state/ui/PanelParts.h"

#include "widgets/Artwork.h"
#include "widgets/ColorView.h"
#include "widgets/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tarvik::panel {

const DynamicColor& separatorColor() {
    static const DynamicColor color(QStringLiteral("separatorColor"), QColor(0, 0, 0, 26), QColor(255, 255, 255, 26));
    return color;
}

const DynamicColor& systemGreen() {
    static const DynamicColor color(QStringLiteral("systemGreenColor"), QColor(52, 199, 89), QColor(48, 209, 88));
    return color;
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
    label->setFont(boldSystemFont(13));
    bindDynamicColor(label, QPalette::WindowText, colors::pageText());
    return label;
}

QWidget* makeSeparator(QWidget* parent) {
    auto* line = new ColorView(separatorColor(), parent);
    line->setFixedHeight(1);
    return line;
}

QLabel* makeStateImage(QWidget* parent) {
    auto* image = new QLabel(parent);
    image->setFixedSize(16, 16);
    image->setPixmap(namedPixmap(QStringLiteral("ico_state_normal"), QSize(16, 16), image->devicePixelRatioF()));
    return image;
}

QVBoxLayout* makeColumn(QWidget* panel, QLabel* title, QWidget* separator, QLabel* stateImage, QLabel* stateLabel) {
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(kMargin, 0, kMargin, kMargin);
    column->setSpacing(0);
    title->setFixedHeight(kTitleHeight);
    column->addWidget(title);
    column->addWidget(separator);
    column->addSpacing(14);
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
