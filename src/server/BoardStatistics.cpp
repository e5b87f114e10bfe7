/*
 * Computes and stores score percentiles for a board. spreadOf summarises an ascending score list
 * with nearest-rank percentiles. cutPoints samples the list into a short list, which formatCuts
 * and parseCuts turn into comma-separated text and back. percentileBelow then places one score
 * against those cut points. Nothing here sorts, so every input must already be ascending.
 */
#include "server/BoardStatistics.h"

#include <QStringList>

#include <algorithm>

namespace tarvik::server {

namespace {

// The nearest-rank percentile: the smallest score with at least p % of the scores at or below it.
qint64 nearestRank(const std::vector<qint64>& sorted, int percent) {
    const std::size_t n = sorted.size();
    // The rank is ceil(n * p / 100), at least 1. With n = 5, the 10th, 50th and 90th percentiles
    // take ranks 1, 3 and 5, that is sorted[0], sorted[2] and sorted[4].
    const std::size_t rank = std::max<std::size_t>(1, (n * std::size_t(percent) + 99) / 100);
    return sorted[std::min(n, rank) - 1];
}

} // namespace

ScoreSpread spreadOf(const std::vector<qint64>& sorted) {
    if (sorted.empty()) {
        return {};
    }
    return ScoreSpread{qint64(sorted.size()), nearestRank(sorted, 10), nearestRank(sorted, 50),
                       nearestRank(sorted, 90)};
}

QList<qint64> cutPoints(const std::vector<qint64>& sorted, int count) {
    QList<qint64> cuts;
    const std::size_t n = sorted.size();
    if (n == 0 || count <= 0) {
        return cuts;
    }
    // Asking for more cut points than there are scores gives one cut per score.
    const std::size_t points = std::min(n, std::size_t(count));
    cuts.reserve(qsizetype(points));
    for (std::size_t k = 0; k < points; ++k) {
        // With n = 10 and 4 points, the indices are 0, 2, 5 and 7.
        cuts.append(sorted[k * n / points]);
    }
    return cuts;
}

double percentileBelow(const QList<qint64>& cuts, qint64 score) {
    if (cuts.isEmpty()) {
        return -1;
    }
    // lower_bound counts the cuts strictly below the score. For cuts {10, 20, 30, 40} and score
    // 25, the count is 2, giving 50.0; a score equal to a cut does not count that cut.
    const auto below = std::lower_bound(cuts.begin(), cuts.end(), score) - cuts.begin();
    return 100.0 * double(below) / double(cuts.size());
}

QString formatCuts(const QList<qint64>& cuts) {
    QString text;
    text.reserve(cuts.size() * 8);
    for (qsizetype i = 0; i < cuts.size(); ++i) {
        if (i > 0) {
            text += u',';
        }
        text += QString::number(cuts[i]);
    }
    return text;
}

QList<qint64> parseCuts(const QString& text) {
    QList<qint64> cuts;
    // Empty pieces are skipped and unparseable pieces are dropped without notice; the order of the
    // rest is kept but not checked.
    for (const auto& part : QStringView(text).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 value = part.toLongLong(&ok);
        if (ok) {
            cuts.append(value);
        }
    }
    return cuts;
}

} // namespace tarvik::server
