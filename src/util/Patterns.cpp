/*
 * Regex helpers and a digit scanner for reading numbers out of tool output.
 */
#include "util/Patterns.h"

#include <QRegularExpression>

#include <limits>

namespace tarvik {

QStringList matchAll(const QString& pattern, const QString& text) {
    const QRegularExpression re(pattern);
    QStringList matches;
    if (!re.isValid()) {
        return matches;
    }
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        matches.append(it.next().captured(0));
    }
    return matches;
}

QStringList extractNumbers(const QString& text) {
    // Matches "42", "1.5" and also "3."; no sign or exponent is taken, so "-2e3" gives "2" and
    // "3".
    static const QString numberPattern = QStringLiteral("\\d+\\.?\\d*");
    return matchAll(numberPattern, text);
}

qint64 leadingInteger(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    constexpr qint64 limit = std::numeric_limits<qint64>::max();
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9') {
            break;
        }
        const int digit = c.unicode() - u'0';
        // Before multiplying, the step checks whether value*10+digit would pass the limit and pins
        // it there: "99999999999999999999" yields the qint64 maximum, and with a minus sign its
        // negation, not the minimum.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return negative ? -value : value;
}

} // namespace tarvik
