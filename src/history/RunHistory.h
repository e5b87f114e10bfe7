#pragma once

#include "history/Grade.h"
#include "history/HistoryDatabase.h"
#include "history/RunConditions.h"

#include <QJsonObject>

#include <functional>
#include <optional>
#include <vector>

namespace tarvik {

// One completed run as the history keeps it.
struct RunRecord {
    qint64 id = 0;
    BenchmarkKind kind = BenchmarkKind::cpu;
    QString startedAt; // ISO 8601, UTC
    double durationSeconds = 0;
    // The figure comparisons use: the multi-core score, the memory score, the disk total.
    double score = 0;
    // Every figure of the run (docs/history-json.md lists them per kind).
    QJsonObject figures;
    PreFlight preFlight;
    Grade grade;
    std::vector<RunSample> samples;
};

// The completed runs in the local database: added whole in one transaction (so a run killed
// before it is added leaves nothing), listed newest first, compared with the last valid one.
class RunHistory final {
public:
    // Brings the runs tables to the current schema; false with `error` when it cannot.
    static bool prepare(HistoryDatabase& database, QString* error);

    explicit RunHistory(HistoryDatabase& database);

    // Adds the run with its samples; gives its id, or nothing with `error`.
    std::optional<qint64> add(const RunRecord& record, QString* error);
    // Newest first; of one kind when given; at most `limit` (0: all). Samples are not loaded.
    std::vector<RunRecord> list(std::optional<BenchmarkKind> kind = std::nullopt, int limit = 0) const;
    // One run with its samples.
    std::optional<RunRecord> find(qint64 id) const;
    // The newest valid run of `kind` older than run `beforeId` (any run when 0).
    std::optional<RunRecord> previousValid(BenchmarkKind kind, qint64 beforeId = 0) const;

private:
    std::vector<RunRecord> query(const char* sql, const std::function<void(void*)>& bind) const;

    HistoryDatabase& m_database;
};

std::optional<BenchmarkKind> benchmarkKindFromName(const QString& name);

} // namespace tarvik
