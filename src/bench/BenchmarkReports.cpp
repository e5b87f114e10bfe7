#include "bench/BenchmarkReports.h"

#include "util/Patterns.h"

#include <cmath>

namespace tarvik {

namespace {

double toNumber(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace

std::optional<QStringList> reportLineNumbers(const QString& report, const QString& pattern, int required,
                                             QStringList* trace) {
    std::optional<QStringList> taken;
    const QStringList lines = matchAll(pattern, report);
    if (trace != nullptr) {
        trace->append(QStringLiteral("matched: [") + lines.join(QStringLiteral(", ")) + u']');
    }
    for (const QString& line : lines) {
        const QStringList numbers = extractNumbers(line);
        if (trace != nullptr) {
            trace->append(QStringLiteral("numbers: [") + numbers.join(QStringLiteral(", ")) + u']');
        }
        if (numbers.size() == required) {
            taken = numbers;
        }
    }
    return taken;
}

std::optional<double> totalLineRating(const QString& report, QStringList* trace) {
    const auto numbers = reportLineNumbers(report, kTotalLinePattern, 3, trace);
    if (!numbers) {
        return std::nullopt;
    }
    return toNumber(numbers->at(2));
}

std::optional<std::pair<double, double>> averagesLineRatings(const QString& report, QStringList* trace) {
    const auto numbers = reportLineNumbers(report, kAveragesLinePattern, 6, trace);
    if (!numbers) {
        return std::nullopt;
    }
    return std::make_pair(toNumber(numbers->at(2)), toNumber(numbers->at(5)));
}

CpuScores cpuScores(const CpuPhaseResults& p) {
    CpuScores scores;
    scores.multiCore = (p.muti7zZipOK + p.muti7zUnZipOK + p.muti7zAesScore) * kCpuScoreFactor;
    scores.singleCore = (p.single7zAesScore + p.single7zZipScore + p.single7zUnzipScore) * kCpuScoreFactor;
    return scores;
}

std::optional<double> memoryFigure(const QString& report) {
    const QStringList numbers = extractNumbers(report);
    if (numbers.isEmpty()) {
        return std::nullopt;
    }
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
    return QString::asprintf("%.0f", score);
}

} // namespace tarvik
