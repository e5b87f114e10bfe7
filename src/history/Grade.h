#pragma once

#include "history/GradeTable.h"
#include "history/RunConditions.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvik {

enum class GradeLevel { valid, degraded, invalid };

// "valid", "degraded" or "invalid"; and back (nothing for another text).
QString gradeLevelName(GradeLevel level);
std::optional<GradeLevel> gradeLevelFromName(const QString& name);

// A result's grade with the reasons, in plain words, for everything below valid.
struct Grade {
    GradeLevel level = GradeLevel::valid;
    QStringList reasons;
};

// What a disk run's figures tell the grade.
struct DiskReadFigures {
    std::optional<double> sequentialReadBytesPerSecond;
    std::optional<LatencyPercentiles> read4k64;
};

// Grades a finished run from its pre-flight, its per-second series and (disk) its read figures.
Grade gradeRun(const PreFlight& preFlight, const std::vector<RunSample>& samples,
               const std::optional<DiskReadFigures>& disk = std::nullopt,
               const GradeThresholds& thresholds = kGradeThresholds);

// The poor conditions found before a run, in plain words; empty when conditions are good.
// A stored reason or warning ("throttled 3 times") as the interface says it; the stored text
// itself (which the history and the JSON keep) never changes. A text of no known form comes back
// as it is.
QString reasonText(const QString& stored);
QStringList reasonTexts(const QStringList& stored);

QStringList preFlightWarnings(const PreFlight& preFlight, const GradeThresholds& thresholds = kGradeThresholds);

// A short line of the conditions for uploads and lists: e.g. "ac; others 2 %; load 0.31; 2 cpu;
// governor performance; vm KVM; kernel 6.1.0-18-amd64".
QString conditionsSummary(const PreFlight& preFlight);

} // namespace tarvik
