#pragma once

#include "bench/BenchmarkTypes.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tarvik {

// Reading the benchmark tools' reports and turning their figures into scores. Pure functions.

inline const QString kTotalLinePattern = QStringLiteral("Tot:\\s*[0-9]*\\s*[0-9]*\\s*([0-9]*)");
inline const QString kAveragesLinePattern =
    QStringLiteral("Avr:\\s*[0-9]*\\s*[0-9]*\\s*([0-9]*)\\s*\\|\\s*[0-9]*\\s*[0-9]*\\s*([0-9]*)");
inline constexpr double kCpuScoreFactor = 0.94;
inline constexpr double kMemoryFigureFactor = 1024.0;
inline constexpr double kMemoryScoreScale = 0.5133680072362928;

// The numbers of every line that `pattern` selects in a 7z report; only lines with exactly
// `required` numbers count, and a later one replaces an earlier one. Appends each matched line
// and its numbers to `trace` when given. Nothing when no line counts.
std::optional<QStringList> reportLineNumbers(const QString& report, const QString& pattern, int required,
                                             QStringList* trace = nullptr);

// The rating of a 7z report's total line: the third of its three numbers.
std::optional<double> totalLineRating(const QString& report, QStringList* trace = nullptr);

// The ratings of a 7z report's averages line: its third (compressing) and sixth (decompressing)
// of six numbers.
std::optional<std::pair<double, double>> averagesLineRatings(const QString& report, QStringList* trace = nullptr);

struct CpuScores {
    double multiCore = 0;
    double singleCore = 0;
};

// Multi-core: (muti7zZipOK + muti7zUnZipOK + muti7zAesScore) x 0.94; single-core:
// (single7zAesScore + single7zZipScore + single7zUnzipScore) x 0.94.
CpuScores cpuScores(const CpuPhaseResults& phases);

// A memory_profiler figure: the largest number anywhere in its report; nothing when the report
// holds no number.
std::optional<double> memoryFigure(const QString& report);

// (read x 1024 + write x 1024) x 0.5133680072362928, rounded half away from zero; nothing when
// that is not a finite number within the integer range.
std::optional<qint64> memoryScore(double readFigure, double writeFigure);

// A score as the result displays and the uploads write it: "%.0f".
QString formatScore(double score);

} // namespace tarvik
