/*
 * Cleans names from clients by dropping format controls and line or paragraph separators, and
 * measures text length in Unicode code points rather than UTF-16 units.
 */
#include "server/NameText.h"

#include <QList>

namespace tarvik::server {

namespace {

// True exactly for the categories cleanName removes.
bool dropped(char32_t codePoint) {
    const QChar::Category category = QChar::category(codePoint);
    return category == QChar::Other_Format || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

} // namespace

QString cleanName(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Works in code points, so a character outside the BMP is judged by its category as one
    // character, not as two surrogates.
    const QList<uint> codePoints = text.toUcs4();
    for (uint codePoint : codePoints) {
        if (!dropped(char32_t(codePoint))) {
            const char32_t one[] = {char32_t(codePoint)};
            out += QString::fromUcs4(one, 1);
        }
    }
    return out;
}

qsizetype characterCount(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A valid surrogate pair counts once; a lone surrogate counts as one character on its own.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        }
        ++count;
    }
    return count;
}

} // namespace tarvik::server
