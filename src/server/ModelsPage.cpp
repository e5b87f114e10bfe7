/*
 * Builds one page of the model statistics as a complete HTML document in one QString and returns
 * it as UTF-8. Every visible string goes through the say helper, which picks the Chinese or
 * English text for the requested language. The header gives the model count and, when known, the
 * refresh time. The table has one row per model on the page and one cell per entry of kColumns.
 * The nav holds links to the neighbouring page numbers through a "page" query parameter.
 */
#include "server/ModelsPage.h"

#include "server/RankPage.h"

#include <QDateTime>

namespace tarvik::server {

namespace {

// Inserted with fromLatin1, so this text must stay ASCII; the color-scheme declaration lets the
// browser choose light or dark colours by itself.
constexpr const char* kStyle = R"css(
:root { color-scheme: light dark; --accent: #fe6600; --muted: #6b7280; --line: #e6e8eb; }
body { margin: 0; padding: 1rem 1.25rem; line-height: 1.35;
       font-family: "Noto Sans CJK SC", "PingFang SC", "Microsoft YaHei", "Helvetica Neue", Arial, sans-serif; }
h1 { font-size: 1.6rem; margin: 0 0 .2rem; }
.meta { color: var(--muted); font-size: .85rem; margin-bottom: .8rem; }
table { border-collapse: collapse; width: 100%; }
th, td { padding: .25rem .5rem; border-top: 1px solid var(--line); text-align: right; white-space: nowrap; }
th:first-child, td:first-child { text-align: left; white-space: normal; }
td b { color: var(--accent); font-variant-numeric: tabular-nums; }
td small { color: var(--muted); font-variant-numeric: tabular-nums; }
nav { margin-top: .8rem; display: flex; gap: 1rem; }
)css";

// One statistics column: the board whose figures it shows and its heading in each language.
struct Column {
    Board board;
    const char* chinese;
    const char* english;
};

// Both the header loop and the per-model loop walk this array, so its order fixes the order of the
// headings and of the cells under them.
const Column kColumns[] = {
    {Board::Overall, "综合", "Overall"},  {Board::CpuMulti, "处理器多核", "CPU multi-core"},
    {Board::CpuSingle, "处理器单核", "CPU single-core"}, {Board::Memory, "内存", "Memory"},
    {Board::Disk, "硬盘", "Disk"},
};

} // namespace

QByteArray renderModelsPage(const ModelPage& page, qint64 pageNumber, qint64 pageCount, PageLanguage language) {
    const bool chinese = language == PageLanguage::Chinese;
    // Both arguments are UTF-8 literals; only the one for the page's language is converted.
    const auto say = [chinese](const char* inChinese, const char* inEnglish) {
        return chinese ? QString::fromUtf8(inChinese) : QString::fromUtf8(inEnglish);
    };
    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n"
                           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                           "<title>%2</title>\n<style>")
                .arg(say("zh-CN", "en"), say("Tarvik 处理器型号统计", "Tarvik processor models"));
    html += QString::fromLatin1(kStyle);
    html += QStringLiteral("</style>\n</head>\n<body>\n<h1>%1</h1>\n<div class=\"meta\">")
                .arg(say("处理器型号统计", "Processor models"));
    html += say("%1 个型号 · 每台设备的最佳成绩 · 中位数（第 10 – 90 百分位）",
                "%1 models · each device's best result · median (10th – 90th percentile)")
                .arg(page.total);
    // A refresh time of zero or less is taken as unknown and left out; otherwise the seconds since
    // the epoch are shown in UTC, e.g. 86400 gives "1970-01-02 00:00 UTC".
    if (page.refreshedAt > 0) {
        html += say(" · 更新于 %1", " · updated %1")
                    .arg(QDateTime::fromSecsSinceEpoch(page.refreshedAt, Qt::UTC)
                             .toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'")));
    }
    html += QStringLiteral("</div>\n");
    // With no models the whole table is replaced by a single notice.
    if (page.models.isEmpty()) {
        html += QStringLiteral("<p>%1</p>\n").arg(say("暂无统计", "No statistics yet"));
    } else {
        html += QStringLiteral("<table>\n<tr><th>%1</th><th>%2</th>").arg(say("型号", "Model"), say("设备", "Devices"));
        for (const Column& column : kColumns) {
            html += QStringLiteral("<th>") + say(column.chinese, column.english) + QStringLiteral("</th>");
        }
        html += QStringLiteral("</tr>\n");
        for (const ModelStatistics& model : page.models) {
            // The processor name comes from a client and is escaped before it enters the markup;
            // the device count is a number and needs no escaping.
            html += QStringLiteral("<tr><td>") + escapeHtml(model.processor) + QStringLiteral("</td><td>") +
                    QString::number(model.devices) + QStringLiteral("</td>");
            for (const Column& column : kColumns) {
                // A board with no figures for this model gets a dash, so every row keeps one cell
                // per column.
                const auto it = model.boards.constFind(column.board);
                if (it == model.boards.cend()) {
                    html += QStringLiteral("<td>–</td>");
                    continue;
                }
                // Median in bold, then the 10th to 90th percentile range in small text, e.g.
                // median 5200, p10 4800, p90 5600 gives "<b>5200</b> <small>(4800 –
                // 5600)</small>".
                html += QStringLiteral("<td><b>%1</b> <small>(%2 – %3)</small></td>")
                            .arg(it->median)
                            .arg(it->p10)
                            .arg(it->p90);
            }
            html += QStringLiteral("</tr>\n");
        }
        html += QStringLiteral("</table>\n");
    }
    html += QStringLiteral("<nav>");
    // Previous appears only after page 1 and next only before pageCount; with pageNumber 1 and
    // pageCount 1 (or 0) the nav stays empty.
    if (pageNumber > 1) {
        html += QStringLiteral("<a href=\"?page=%1\">%2</a>").arg(pageNumber - 1).arg(say("上一页", "Previous page"));
    }
    if (pageNumber < pageCount) {
        html += QStringLiteral("<a href=\"?page=%1\">%2</a>").arg(pageNumber + 1).arg(say("下一页", "Next page"));
    }
    html += QStringLiteral("</nav>\n</body>\n</html>\n");
    return html.toUtf8();
}

} // namespace tarvik::server
