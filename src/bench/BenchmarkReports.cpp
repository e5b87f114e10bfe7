/*
 * Reads 7-Zip and memory_profiler report text into numbers and turns those numbers into scores.
 * labelledLines does the line splitting shared by both 7z readers, which then pick ratings by the
 * count and shape of the numeric blocks. Unparsable or non-finite text reads as 0 through
 * toNumber.
 */
#include "bench/BenchmarkReports.h"

#include "util/Patterns.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

// Text that does not parse, or parses to infinity or NaN, gives 0.
double toNumber(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// The fields after `label` on each report line that starts with it, split into the blocks between
// "|"; a line with a field that is not a number gives no blocks.
QList<QList<QStringList>> labelledLines(const QString& report, QLatin1StringView label, QStringList* trace) {
    // Digits with at most one dot and no sign or exponent: "12.5" and "12." match, while "-3" and
    // ".5" do not.
    static const QRegularExpression number(QStringLiteral("^\\d+\\.?\\d*$"));
    QStringList matched;
    QStringList numbers;
    QList<QList<QStringList>> lines;
    for (const QStringView raw : QStringView(report).split(u'\n')) {
        const QStringView line = raw.trimmed();
        if (!line.startsWith(label)) {
            continue;
        }
        matched.append(line.toString());
        QList<QStringList> blocks;
        QStringList all;
        for (const QStringView block : line.mid(label.size()).split(u'|')) {
            static const QRegularExpression blanks(QStringLiteral("\\s+"));
            const QStringList fields = block.toString().split(blanks, Qt::SkipEmptyParts);
            const bool numeric =
                std::all_of(fields.begin(), fields.end(), [](const QString& f) { return number.match(f).hasMatch(); });
            // One non-numeric block empties the whole line's blocks. The line is still appended,
            // so callers skip it by its shape.
            if (!numeric) {
                blocks.clear();
                break;
            }
            all += fields;
            blocks.append(fields);
        }
        numbers.append(QStringLiteral("numbers: [") + all.join(QStringLiteral(", ")) + u']');
        lines.append(blocks);
    }
    if (trace != nullptr) {
        trace->append(QStringLiteral("matched: [") + matched.join(QStringLiteral(", ")) + u']');
        trace->append(numbers);
    }
    return lines;
}

} // namespace

std::optional<double> totalLineRating(const QString& report, QStringList* trace) {
    std::optional<double> rating;
    // Each counting line overwrites the rating, so the last one in the report wins.
    for (const QList<QStringList>& blocks : labelledLines(report, QLatin1StringView("Tot:"), trace)) {
        // Example: "Tot: 400 3500 14000" gives 14000, and with the speed first, four numbers give
        // the fourth.
        if (!blocks.isEmpty() && (blocks.first().size() == 3 || blocks.first().size() == 4)) {
            rating = toNumber(blocks.first().last());
        }
    }
    return rating;
}

std::optional<std::pair<double, double>> averagesLineRatings(const QString& report, QStringList* trace) {
    std::optional<std::pair<double, double>> ratings;
    for (const QList<QStringList>& blocks : labelledLines(report, QLatin1StringView("Avr:"), trace)) {
        // Halves split by "|": each has 3 or 4 numbers, and both have the same count.
        if (blocks.size() == 2) {
            const QStringList& c = blocks.at(0);
            const QStringList& d = blocks.at(1);
            if ((c.size() == 3 || c.size() == 4) && c.size() == d.size()) {
                ratings = std::make_pair(toNumber(c.last()), toNumber(d.last()));
            }
        } else if (blocks.size() == 1 && (blocks.first().size() == 6 || blocks.first().size() == 8)) {
            const QStringList& n = blocks.first();
            const qsizetype half = n.size() / 2;
            ratings = std::make_pair(toNumber(n.at(half - 1)), toNumber(n.at(n.size() - 1)));
        }
    }
    return ratings;
}

CpuScores cpuScores(const CpuPhaseResults& p) {
    CpuScores scores;
    // Example: 10000 + 12000 + 3000 = 25000, times 0.94 gives 23500.
    scores.multiCore = (p.muti7zZipOK + p.muti7zUnZipOK + p.muti7zAesScore) * kCpuScoreFactor;
    scores.singleCore = (p.single7zAesScore + p.single7zZipScore + p.single7zUnzipScore) * kCpuScoreFactor;
    return scores;
}

std::optional<double> memoryFigure(const QString& report) {
    const QStringList numbers = extractNumbers(report);
    if (numbers.isEmpty()) {
        return std::nullopt;
    }
    // Starting at 0 keeps the figure from going below 0.
    double largest = 0.0;
    for (const QString& number : numbers) {
        largest = std::max(largest, toNumber(number));
    }
    return largest;
}

std::optional<qint64> memoryScore(double readFigure, double writeFigure) {
    const double score =
        std::round((readFigure * kMemoryFigureFactor + writeFigure * kMemoryFigureFactor) * kMemoryScoreScale);
    // 2^63 is the first double past the integer range.
    if (!std::isfinite(score) || std::fabs(score) >= 9223372036854775808.0) {
        return std::nullopt;
    }
    return static_cast<qint64>(score);
}

QString formatScore(double score) {
    // No decimals; the value is rounded by the C library, so 15770.665 gives "15771".
    return QString::asprintf("%.0f", score);
}

} // namespace tarvik
