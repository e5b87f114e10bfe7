#include "server/ModelsPage.h"

#include "server/RankPage.h"

#include <QDateTime>

namespace tarvik::server {

namespace {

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

const std::pair<Board, const char*> kColumns[] = {
    {Board::Overall, "综合"}, {Board::CpuMulti, "处理器多核"}, {Board::CpuSingle, "处理器单核"},
    {Board::Memory, "内存"},  {Board::Disk, "硬盘"},
};

} // namespace

QByteArray renderModelsPage(const ModelPage& page, qint64 pageNumber, qint64 pageCount) {
    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
                           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                           "<title>Tarvik 处理器型号统计</title>\n<style>");
    html += QString::fromLatin1(kStyle);
    html += QStringLiteral("</style>\n</head>\n<body>\n<h1>处理器型号统计</h1>\n<div class=\"meta\">");
    html += QStringLiteral("%1 个型号 · 每台设备的最佳成绩 · 中位数（第 10 – 90 百分位）").arg(page.total);
    if (page.refreshedAt > 0) {
        html +=
            QStringLiteral(" · 更新于 ") +
            QDateTime::fromSecsSinceEpoch(page.refreshedAt, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"));
    }
    html += QStringLiteral("</div>\n");
    if (page.models.isEmpty()) {
        html += QStringLiteral("<p>暂无统计</p>\n");
    } else {
        html += QStringLiteral("<table>\n<tr><th>型号</th><th>设备</th>");
        for (const auto& [board, title] : kColumns) {
            html += QStringLiteral("<th>") + QString::fromUtf8(title) + QStringLiteral("</th>");
        }
        html += QStringLiteral("</tr>\n");
        for (const ModelStatistics& model : page.models) {
            html += QStringLiteral("<tr><td>") + escapeHtml(model.processor) + QStringLiteral("</td><td>") +
                    QString::number(model.devices) + QStringLiteral("</td>");
            for (const auto& [board, title] : kColumns) {
                const auto it = model.boards.constFind(board);
                if (it == model.boards.cend()) {
                    html += QStringLiteral("<td>–</td>");
                    continue;
                }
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
    if (pageNumber > 1) {
        html += QStringLiteral("<a href=\"?page=%1\">上一页</a>").arg(pageNumber - 1);
    }
    if (pageNumber < pageCount) {
        html += QStringLiteral("<a href=\"?page=%1\">下一页</a>").arg(pageNumber + 1);
    }
    html += QStringLiteral("</nav>\n</body>\n</html>\n");
    return html.toUtf8();
}

} // namespace tarvik::server
