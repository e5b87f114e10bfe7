/*
 * Renders the public ranking as a page of five boards, each an HTML table of the best entries, in
 * Chinese or English and in a light or night theme. Also holds helpers other pages share: HTML
 * escaping and choosing the page language from an Accept-Language header. renderRankPage writes
 * the head, the style and the header, then hands each board to appendBoard. Client names pass
 * through cleanName, displayName and escapeHtml before they enter the markup.
 */
#include "server/RankPage.h"

#include "server/NameText.h"

#include <optional>

namespace tarvik::server {

namespace {

// Colours: light follows the application's light pages (grey page, white cards, orange scores);
// night is a dark grey with the same accent lifted for contrast.
constexpr const char* kStyle = R"css(
:root { --bg: #f5f6f8; --card: #ffffff; --text: #1f2329; --muted: #6b7280; --line: #e6e8eb;
        --accent: #fe6600; --top: #23d072; --shadow: rgba(15, 23, 42, .06); }
:root.night { --bg: #14161a; --card: #1f2228; --text: #e8eaed; --muted: #9aa0a6; --line: #2f333b;
              --accent: #ff8c42; --top: #2fd981; --shadow: rgba(0, 0, 0, .35); }
html { font-size: 16px; background: var(--bg); color-scheme: light; }
:root.night { color-scheme: dark; }
/* The application's view: 3560 CSS pixels wide at a quarter of their size. */
@media (min-width: 2400px) { html { font-size: 48px; } }
body { margin: 0; padding: 1rem 1.25rem; background: var(--bg); color: var(--text); line-height: 1.35;
       font-family: "Noto Sans CJK SC", "PingFang SC", "Microsoft YaHei", "Helvetica Neue", Arial, sans-serif; }
header { display: flex; flex-wrap: wrap; align-items: baseline; justify-content: space-between; gap: .25rem 1rem;
         margin-bottom: .8rem; }
h1 { font-size: 1.8rem; margin: 0; letter-spacing: .02em; }
h1 span { color: var(--accent); }
.meta { color: var(--muted); font-size: .85rem; }
main { display: grid; grid-template-columns: repeat(auto-fit, minmax(min(100%, 19rem), 1fr)); gap: .8rem; }
@media (min-width: 1000px) { main { grid-template-columns: repeat(3, minmax(0, 1fr)); }
                            section.featured { grid-row: span 2; } }
section { background: var(--card); border-radius: .5rem; padding: .6rem .9rem .7rem; min-width: 0;
          box-shadow: 0 .1rem .4rem var(--shadow); }
h2 { font-size: 1.1rem; margin: 0 0 .3rem; display: flex; align-items: baseline; justify-content: space-between; gap: .5rem; }
h2 small { font-size: .7rem; font-weight: normal; color: var(--muted); white-space: nowrap; }
table { width: 100%; border-collapse: collapse; table-layout: fixed; }
td { padding: .16rem 0; border-top: 1px solid var(--line); white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
td.rank { width: 1.7rem; color: var(--muted); font-variant-numeric: tabular-nums; }
tr:first-child td.rank { color: var(--top); font-weight: bold; }
td.score { width: 4.6rem; text-align: right; color: var(--accent); font-weight: bold; font-variant-numeric: tabular-nums; }
p.empty { color: var(--muted); margin: .4rem 0; }
)css";

// What one board needs: its headings in both languages, the entries it points into (held by the
// Ranking), the most rows to show, and whether it takes the featured cell that spans two grid rows
// on wide screens.
struct BoardView {
    const char* chineseTitle;
    const char* englishTitle;
    const QList<RankEntry>* entries;
    int length;
    bool featured;
};

// Trademark marks and the "CPU" before the clock say nothing in a ranking and push the model out
// of the narrow columns: "Intel(R) Core(TM) i7-8700B CPU @ 3.20GHz" shows as
// "Intel Core i7-8700B @ 3.20GHz". The full name stays in the cell's tooltip.
QString displayName(const QString& name) {
    // Cleaning comes first so a format character hidden inside "(R)" or "(TM)" cannot keep the
    // mark from being removed.
    QString shown = cleanName(name);
    shown.remove(QStringLiteral("(R)"), Qt::CaseInsensitive);
    shown.remove(QStringLiteral("(TM)"), Qt::CaseInsensitive);
    // Only " CPU @ " with a space on each side is shortened; "CPU" elsewhere in a name stays.
    shown.replace(QStringLiteral(" CPU @ "), QStringLiteral(" @ "));
    // Trims both ends and collapses runs of whitespace, such as those left where a mark stood
    // between two spaces.
    shown = shown.simplified();
    // A name left empty by the cleaning shows as "Unknow", the same word used for an empty
    // tooltip.
    return shown.isEmpty() ? QStringLiteral("Unknow") : shown;
}

void appendBoard(QString& html, const BoardView& board, PageLanguage language) {
    html += board.featured ? QStringLiteral("<section class=\"featured\">") : QStringLiteral("<section>");
    // The Chinese page names each board in both languages; the English page in English only.
    html += language == PageLanguage::Chinese
                ? QStringLiteral("<h2>%1<small>%2</small></h2>")
                      .arg(QString::fromUtf8(board.chineseTitle), QString::fromUtf8(board.englishTitle))
                : QStringLiteral("<h2>%1</h2>").arg(QString::fromUtf8(board.englishTitle));
    // An empty board closes its section here and returns, so no empty table is written.
    if (board.entries->isEmpty()) {
        html += language == PageLanguage::Chinese ? QStringLiteral("<p class=\"empty\">暂无成绩</p></section>\n")
                                                  : QStringLiteral("<p class=\"empty\">No results yet</p></section>\n");
        return;
    }
    html += QStringLiteral("<table>");
    // At most the board's length, fewer when the list is shorter: length 10 with 4 entries shows 4
    // rows.
    const int count = std::min<qsizetype>(board.length, board.entries->size());
    for (int i = 0; i < count; ++i) {
        const RankEntry& entry = board.entries->at(i);
        // Names are cleaned as they arrive; rows stored before that are cleaned here.
        const QString full =
            escapeHtml(entry.processor.isEmpty() ? QStringLiteral("Unknow") : cleanName(entry.processor));
        const QString shown = escapeHtml(displayName(entry.processor));
        // Concatenated, not arg()-chained: a client's text may itself contain "%1".
        html += QStringLiteral("<tr><td class=\"rank\">") + QString::number(i + 1) +
                QStringLiteral("</td><td class=\"name\" title=\"") + full + QStringLiteral("\">") + shown +
                QStringLiteral("</td><td class=\"score\">") + QString::number(entry.score) +
                QStringLiteral("</td></tr>");
    }
    html += QStringLiteral("</table></section>\n");
}

} // namespace

// Replaces the five characters with a meaning in HTML with entity references, so the result fits
// inside elements and inside single- or double-quoted attributes alike. The reserve adds an eighth
// for the longer entities.
QString escapeHtml(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        // Works per UTF-16 unit; surrogates never match a case and pass through unchanged.
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// English is chosen only when the header weighs it above Chinese, or equally with English listed
// first; an empty header, one without English, or any other case gives Chinese.
PageLanguage pageLanguageFor(const QByteArray& acceptLanguage) {
    std::optional<double> chinese;
    std::optional<double> english;
    bool englishFirst = false;
    for (const QByteArray& item : acceptLanguage.split(',')) {
        // Only the q parameter is read; a tag without one weighs 1, and a q value that fails to
        // parse weighs 0.
        const QList<QByteArray> parts = item.split(';');
        const QByteArray tag = parts.first().trimmed().toLower();
        double weight = 1.0;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QByteArray parameter = parts[i].trimmed();
            if (parameter.startsWith("q=")) {
                bool ok = false;
                weight = parameter.mid(2).toDouble(&ok);
                weight = ok ? weight : 0.0;
            }
        }
        const auto is = [&tag](const char* language) {
            // Matches the bare language or any subtag of it: "zh", "zh-cn" and "zh-hant-tw", but
            // not "zhx".
            return tag == language || tag.startsWith(QByteArray(language) + '-');
        };
        // For a language listed more than once, the highest weight is kept.
        if (is("zh") && (!chinese || weight > *chinese)) {
            chinese = weight;
        } else if (is("en") && (!english || weight > *english)) {
            // Records whether English was first seen before any Chinese tag.
            englishFirst = englishFirst || !chinese;
            english = weight;
        }
    }
    // English absent, or refused with "en;q=0", always gives Chinese.
    if (!english || *english <= 0) {
        return PageLanguage::Chinese;
    }
    // "en-US,en;q=0.9,zh-CN;q=0.8" gives English (1 > 0.8); "zh;q=0.5,en;q=0.5" ties with Chinese
    // first and gives Chinese.
    if (!chinese || *english > *chinese || (*english == *chinese && englishFirst)) {
        return PageLanguage::English;
    }
    return PageLanguage::Chinese;
}

QByteArray renderRankPage(const Ranking& ranking, RankTheme theme, const QDateTime& generatedAt,
                          PageLanguage language) {
    // The night class on the html element switches the style's colour variables to the night set,
    // and the color-scheme meta tag follows it.
    const bool night = theme == RankTheme::Night;
    const bool chinese = language == PageLanguage::Chinese;
    QString html;
    html.reserve(16 * 1024);
    // The four-argument arg fills %1 to %4 in one pass, so they may appear in any order in the
    // template and substituted text is not scanned again.
    html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"%3\"%1>\n<head>\n<meta charset=\"utf-8\">\n"
                           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                           "<meta name=\"color-scheme\" content=\"%2\">\n"
                           "<title>%4</title>\n<style>")
                .arg(night ? QStringLiteral(" class=\"night\"") : QString(),
                     night ? QStringLiteral("dark") : QStringLiteral("light"),
                     chinese ? QStringLiteral("zh-CN") : QStringLiteral("en"),
                     chinese ? QStringLiteral("Tarvik 排行榜") : QStringLiteral("Tarvik Ranking"));
    html += QString::fromLatin1(kStyle);
    // Converted to UTC before formatting so the "UTC" label holds whatever time spec generatedAt
    // carries.
    const QString updated = generatedAt.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"));
    html += chinese ? QStringLiteral("</style>\n</head>\n<body>\n<header><h1><span>Tarvik</span> 排行榜</h1>"
                                     "<div class=\"meta\">每台设备的最佳成绩 · %1 台设备 · 更新于 %2</div></header>\n<main>\n")
                          .arg(ranking.devices)
                          .arg(updated)
                    : QStringLiteral("</style>\n</head>\n<body>\n<header><h1><span>Tarvik</span> Ranking</h1>"
                                     "<div class=\"meta\">Each device's best result · %1 devices · updated %2</div>"
                                     "</header>\n<main>\n")
                          .arg(ranking.devices)
                          .arg(updated);
    // Their order here is their order on the page; the overall board is featured and shows twice
    // as many rows as the others.
    const BoardView boards[] = {
        {"综合成绩", "Overall", &ranking.allTest, 2 * kRankBoardLength, true},
        {"处理器多核", "CPU multi-core", &ranking.cpuMulti, kRankBoardLength, false},
        {"处理器单核", "CPU single-core", &ranking.cpuSingle, kRankBoardLength, false},
        {"内存", "Memory", &ranking.memory, kRankBoardLength, false},
        {"硬盘", "Disk", &ranking.disk, kRankBoardLength, false},
    };
    for (const BoardView& board : boards) {
        appendBoard(html, board, language);
    }
    html += QStringLiteral("</main>\n</body>\n</html>\n");
    return html.toUtf8();
}

} // namespace tarvik::server
