#pragma once

#include "bench/RunWatcher.h"
#include "history/RunHistory.h"
#include "history/SensorProbe.h"

#include <chrono>
#include <functional>
#include <memory>

namespace tarvik {

struct ConditionsRecorderOptions {
    // Refuse to start a run when the pre-flight finds poor conditions.
    bool strict = false;
    std::chrono::milliseconds preFlightWindow{3000};
    std::chrono::milliseconds sampleInterval{1000};
};

// The run conditions bound to the benchmark runs: before each run the pre-flight (reported with
// preFlightFinished, and a refusal under the strict policy), during it one sampler, after it the
// grade, the comparison with the previous valid run of the kind and, for a completed run only,
// one record in the history database. A history that cannot be written is logged; the run's
// stored keys and upload do not depend on it.
class ConditionsRecorder final : public RunWatcher {
public:
    using SensorProbeFactory = std::function<std::shared_ptr<SensorProbe>()>;

    ConditionsRecorder(QString databasePath, std::shared_ptr<RunConditionsSource> source, SensorProbeFactory sensors,
                       ConditionsRecorderOptions options = {});

    // The running platform's readers, its SMC driver and the default database path.
    static std::shared_ptr<ConditionsRecorder> forPlatform(ConditionsRecorderOptions options = {});

    std::unique_ptr<RunWatch> begin(BenchmarkKind kind, const QString& homePath, BenchmarkObserver& observer,
                                    const std::function<bool()>& cancelled) override;

private:
    QString m_databasePath;
    std::shared_ptr<RunConditionsSource> m_source;
    SensorProbeFactory m_sensors;
    ConditionsRecorderOptions m_options;
};

// The figures a completed run keeps in the history (docs/history-json.md), and its headline score.
QJsonObject runFigures(const RunOutcome& outcome);
double headlineScore(const RunOutcome& outcome);

// "比上次 +3.2 %": the change of `score` against `previous`; nothing when there is no previous score.
std::optional<double> changePercent(double score, double previous);
QString changeText(double percent);

} // namespace tarvik
