#include "state/ui/PanelParts.h"

#include "app/Artwork.h"
#include "app/ColorView.h"
#include "app/Fonts.h"

#include <QLabel>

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

} // namespace tarvik::panel
