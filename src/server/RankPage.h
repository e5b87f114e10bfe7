#pragma once

#include "server/Records.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tarvik::server {

enum class RankTheme {
    Light,
    Night,
};

// The number of devices each board lists.
inline constexpr int kRankBoardLength = 10;

// Escapes text for HTML element content and quoted attribute values.
QString escapeHtml(const QString& text);

// The language of the server's pages: Chinese, or English for a client that prefers it.
enum class PageLanguage {
    Chinese,
    English,
};

// The language an Accept-Language header asks for: English when an "en" range weighs more than
// every "zh" range (the first of equals wins), Chinese otherwise, without the header included.
PageLanguage pageLanguageFor(const QByteArray& acceptLanguage);

// The ranking as one UTF-8 HTML page. The application shows it magnified 0.25 in an 890 x 570
// view, a 3560 x 2280 viewport, so wide viewports get large type; ordinary widths read as usual.
QByteArray renderRankPage(const Ranking& ranking, RankTheme theme, const QDateTime& generatedAt,
                          PageLanguage language = PageLanguage::Chinese);

} // namespace tarvik::server
