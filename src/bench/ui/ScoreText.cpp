/*
 * Shared helpers for score displays and action buttons: markup for a captioned score, plain text
 * read back from a label, and the button style and greens.
 */
#include "bench/ui/ScoreText.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTextDocumentFragment>

namespace tarvik {

QColor scoreNumberColor() {
    return QColor(254, 102, 0);
}

QString captionedScoreText(const QString& caption, const QString& value) {
    // Escaping both parts keeps a "<" or "&" in caption or value from being read as markup; only
    // the span added here is markup.
    return caption.toHtmlEscaped() + QStringLiteral("<span style=\"color:") + scoreNumberColor().name() +
           QStringLiteral(";\">") + value.toHtmlEscaped() + QStringLiteral("</span>");
}

QString displayedText(const QLabel* label) {
    if (label->textFormat() == Qt::PlainText) {
        return label->text();
    }
    // Any format other than PlainText, including AutoText, goes through the HTML parser, so tags
    // and entities are removed.
    return QTextDocumentFragment::fromHtml(label->text()).toPlainText();
}

void styleActionButton(QAbstractButton* button, const QColor& background) {
    // darker(115) divides the brightness by 1.15: a value of 208 becomes about 181.
    const QColor pressed = background.darker(115);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background-color: %1; border: none;"
                                         " border-radius: 4px; padding: 0 24px; min-height: 36px; }"
                                         "QPushButton:pressed { background-color: %2; }")
                              .arg(background.name(), pressed.name()));
    button->setCursor(Qt::PointingHandCursor);
}

QColor startButtonGreen() {
    return QColor(35, 208, 114);
}

QColor againButtonGreen() {
    return QColor(40, 207, 116);
}

} // namespace tarvik
