#pragma once

#include "bench/BenchmarkTypes.h"

#include <QJsonObject>
#include <QTextStream>

#include <vector>

namespace tarvik::cli {

// "completed", "cancelled" or "failed".
QString statusName(RunStatus status);

// One run as JSON: "benchmark", "status", "reason" unless completed, and the run's scores (the
// disk run's with its six figures and the table's two columns).
QJsonObject benchJson(const RunOutcome& outcome);
// The all-test sequence as one JSON object: "benchmark" = "all", "status", "reason" unless
// completed, and one member per run that ran ("cpu", "memory", "disk").
QJsonObject allTestJson(RunStatus status, const QString& reason, const std::vector<RunOutcome>& outcomes);

// A completed run's scores as the benchmark page labels them (the disk run with its table).
void printBenchText(const RunOutcome& outcome, QTextStream& out);
// "grade: degraded (on battery)", the change against the previous valid run, the history id.
void printAssessment(const RunAssessment& assessment, QTextStream& out);

} // namespace tarvik::cli
