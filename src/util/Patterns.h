#pragma once

#include <QString>
#include <QStringList>

namespace tarvik {

// All non-overlapping matches of `pattern` over `text`, left to right, as whole-match texts.
// The pattern is compiled with no options; a pattern that does not compile gives no matches.
QStringList matchAll(const QString& pattern, const QString& text);

// matchAll with "\d+\.?\d*": the decimal numbers of a tool's report, in order.
QStringList extractNumbers(const QString& text);

// The value of the run of decimal digits at the start of `text`, after optional white space and
// an optional sign; 0 when there are no leading digits. Saturates instead of overflowing.
qint64 leadingInteger(const QString& text);

} // namespace tarvik
