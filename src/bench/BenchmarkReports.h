#pragma once

#include "bench/BenchmarkTypes.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tarvik {

// Reading the benchmark tools' reports and turning their figures into scores. Pure functions.

inline constexpr double kCpuScoreFactor = 0.94;
inline constexpr double kMemoryFigureFactor = 1024.0;
inline constexpr double kMemoryScoreScale = 0.5133680072362928;

// 7-Zip benchmark reports of every version are read line by line. The totals line "Tot:" and the
// averages line "Avr:" hold, per half of the benchmark, usage, R/U and rating, from 7-Zip 21 on
// with the speed before them; the halves are split by "|" (p7zip 16.02 and 7-Zip 21 on) or by
// blanks only (p7zip 4.x, 7-Zip 9.20). A line counts only when every field after its label is a
// number and the count fits one of these shapes; a later counting line replaces an earlier one.
// `trace`, when given, gets each labelled line ("matched: [...]") and its numbers ("numbers: [...]").

// The rating of a 7z report's total line: the last of the first half's three (or, with the
// speed, four) numbers.
std::optional<double> totalLineRating(const QString& report, QStringList* trace = nullptr);

// The ratings of a 7z report's averages line, compressing and decompressing: the third and sixth
// of six numbers, or the fourth and eighth of eight (speed first in each half).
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
