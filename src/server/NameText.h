#pragma once

#include <QString>

namespace tarvik::server {

// Names from clients as the server keeps and shows them: without bidirectional and other format
// control characters (Unicode category Cf: overrides, isolates, marks, zero-width characters),
// which would reorder or hide the text around them on a page, and without line or paragraph
// separators.
QString cleanName(const QString& text);

// The length of a text in characters (Unicode code points), not UTF-16 units: an emoji counts once.
qsizetype characterCount(const QString& text);

} // namespace tarvik::server
