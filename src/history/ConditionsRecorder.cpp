/*
 * Records the conditions around a benchmark run and keeps completed runs in the run history.
 * ConditionsRecorder holds the database path, a shared run-conditions source, a sensor-probe
 * factory and options. For each run, begin creates a RecorderWatch that measures pre-flight
 * conditions at once, may refuse the run in strict mode, and otherwise starts a RunSampler. The
 * run's log lines pass through logged, which can pick up the 7-Zip version; finish stops the
 * sampler, grades the run, compares it with the previous valid run, stores it and attaches the
 * assessment to the outcome. runFigures, headlineScore, changePercent and changeText turn an
 * outcome into stored figures, one score and a change against the last run.
 */
#include "history/ConditionsRecorder.h"

#include "bench/BenchmarkRun.h"
#include "bench/BenchmarkTexts.h"
#include "history/Grade.h"
#include "history/PreFlightProbe.h"
#include "history/RunSampler.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

namespace tarvik {

namespace {

// An absent latency becomes an empty object; the request count is stored as a double.
QJsonObject latencyJson(const std::optional<LatencyPercentiles>& latency) {
    if (!latency) {
        return {};
    }
    return QJsonObject{{QStringLiteral("p50Us"), latency->p50},
                       {QStringLiteral("p99Us"), latency->p99},
                       {QStringLiteral("p999Us"), latency->p999},
                       {QStringLiteral("requests"), double(latency->requests)}};
}

// Version tag for the tools this program runs itself: memory runs get the profiler name and any
// other kind the disk-run name; cpu runs never call it.
QString ownToolVersion(BenchmarkKind kind) {
    const QString version = QStringLiteral(TARVIK_VERSION);
    return kind == BenchmarkKind::memory ? QStringLiteral("Tarvik memory_profiler ") + version
                                         : QStringLiteral("Tarvik disk run ") + version;
}

// One is made per run; the constructor does all the pre-flight work before begin returns.
class RecorderWatch final : public RunWatch {
public:
    RecorderWatch(BenchmarkKind kind, QString databasePath, std::shared_ptr<RunConditionsSource> source,
                  std::shared_ptr<SensorProbe> sensors, const ConditionsRecorderOptions& options,
                  const QString& homePath, BenchmarkObserver& observer, const std::function<bool()>& cancelled)
        : m_kind(kind)
        , m_databasePath(std::move(databasePath))
        , m_observer(observer) {
        PreFlightOptions preFlightOptions;
        preFlightOptions.kind = kind;
        preFlightOptions.window = options.preFlightWindow;
        preFlightOptions.cancelled = cancelled;
        // Only disk runs name a work folder, the .TRVK directory under the home path.
        if (kind == BenchmarkKind::disk) {
            preFlightOptions.workFolder = homePath + QStringLiteral("/.TRVK");
        }
        // CPU runs leave the tool version empty so that logged can fill it from the 7-Zip header.
        if (kind != BenchmarkKind::cpu) {
            preFlightOptions.toolVersion = ownToolVersion(kind);
        }
        observer.logged(QStringLiteral("%1 benchmark: measuring the conditions").arg(benchmarkTitle(kind)));
        m_preFlight = takePreFlight(*source, sensors.get(), preFlightOptions);
        m_warnings = preFlightWarnings(m_preFlight);
        observer.logged(QStringLiteral("conditions: ") + conditionsSummary(m_preFlight));
        for (const QString& warning : m_warnings) {
            observer.logged(QStringLiteral("poor conditions: ") + warning);
        }
        observer.preFlightFinished(kind, m_warnings);
        // In strict mode any warning refuses the run: m_refusal is set and no sampler starts, so
        // finish gets no samples.
        if (options.strict && !m_warnings.isEmpty()) {
            m_refusal =
                QStringLiteral("conditions are poor (") + m_warnings.join(QStringLiteral("; ")) + QStringLiteral(")");
            return;
        }
        m_startedAt = QDateTime::currentDateTimeUtc();
        m_sampler = std::make_unique<RunSampler>(std::move(source), std::move(sensors), options.sampleInterval);
        m_sampler->start();
    }

    QString refusal() const override { return m_refusal; }

    void logged(const QString& line) override {
        // Only the first matching line counts; once a version is known, later lines are ignored.
        if (!m_preFlight.toolVersion.isEmpty()) {
            return;
        }
        // Static so the pattern is compiled once; it captures a line-leading 7-Zip header up to
        // the first colon, and the header must contain a dotted number such as 1.2.
        static const QRegularExpression header(QStringLiteral("^\\s*(7-Zip[^:\\n]*\\d+\\.\\d+[^:\\n]*)"),
                                               QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = header.match(line);
        if (match.hasMatch()) {
            m_preFlight.toolVersion = match.captured(1).trimmed();
        }
    }

    void finish(RunOutcome& outcome) override {
        // The sampler is stopped for every outcome, before deciding whether anything is recorded.
        const std::vector<RunSample> samples = m_sampler ? m_sampler->stop() : std::vector<RunSample>{};
        if (outcome.status != RunStatus::completed) {
            return; // a run that did not complete adds nothing
        }
        RunRecord record;
        record.kind = m_kind;
        record.startedAt = m_startedAt.toString(Qt::ISODateWithMs);
        // Duration counted from the start of sampling, so 12345 ms gives 12.345 seconds.
        record.durationSeconds = double(m_startedAt.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
        record.score = headlineScore(outcome);
        record.figures = runFigures(outcome);
        record.preFlight = m_preFlight;
        record.samples = samples;
        std::optional<DiskReadFigures> disk;
        // Disk read figures are passed to the grade only when the outcome has disk results.
        if (outcome.disk) {
            disk =
                DiskReadFigures{outcome.disk->requests.sequentialReadBytesPerSecond, outcome.disk->requests.read4k64};
        }
        record.grade = gradeRun(m_preFlight, samples, disk);

        RunAssessment assessment;
        assessment.grade = gradeLevelName(record.grade.level);
        assessment.reasons = record.grade.reasons;
        assessment.warnings = m_warnings;
        assessment.conditions = conditionsSummary(m_preFlight);

        QString error;
        // If opening or preparing the database fails, error holds the reason and the run is graded
        // but not stored.
        std::unique_ptr<HistoryDatabase> database = HistoryDatabase::open(m_databasePath, &error);
        if (database && RunHistory::prepare(*database, &error)) {
            RunHistory history(*database);
            // The previous valid run of the same kind is read before this record is added, so the
            // run is never compared with itself.
            if (const auto previous = history.previousValid(m_kind)) {
                assessment.changePercent = changePercent(record.score, previous->score);
            }
            if (const auto id = history.add(record, &error)) {
                assessment.historyId = *id;
            }
        }
        // Logs why the run was not kept; error carries the message from whichever step failed.
        if (assessment.historyId == 0) {
            m_observer.logged(QStringLiteral("run history not kept: ") + error);
        }
        m_observer.logged(QStringLiteral("%1 result graded %2%3")
                              .arg(benchmarkTitle(m_kind), assessment.grade,
                                   assessment.reasons.isEmpty()
                                       ? QString()
                                       : QStringLiteral(": ") + assessment.reasons.join(QStringLiteral("; "))));
        // The assessment goes back to the caller through the outcome, even when history was not
        // kept.
        outcome.assessment = assessment;
    }

private:
    const BenchmarkKind m_kind;
    const QString m_databasePath;
    BenchmarkObserver& m_observer;
    PreFlight m_preFlight;
    QStringList m_warnings;
    QString m_refusal;
    QDateTime m_startedAt;
    std::unique_ptr<RunSampler> m_sampler;
};

} // namespace

ConditionsRecorder::ConditionsRecorder(QString databasePath, std::shared_ptr<RunConditionsSource> source,
                                       SensorProbeFactory sensors, ConditionsRecorderOptions options)
    : m_databasePath(std::move(databasePath))
    , m_source(std::move(source))
    , m_sensors(std::move(sensors))
    , m_options(options) {}

// Builds a recorder from the environment's sysroot: the default database path, the platform's
// run-conditions source, and a factory that makes a new SMC sensor probe on each call.
std::shared_ptr<ConditionsRecorder> ConditionsRecorder::forPlatform(ConditionsRecorderOptions options) {
    const Sysroot root = Sysroot::fromEnvironment();
    return std::make_shared<ConditionsRecorder>(
        HistoryDatabase::defaultPath(), platformRunConditions(root),
        [root] { return std::make_shared<SmcSensorProbe>(platformSMCDriverOpener(root)); }, options);
}

std::unique_ptr<RunWatch> ConditionsRecorder::begin(BenchmarkKind kind, const QString& homePath,
                                                    BenchmarkObserver& observer,
                                                    const std::function<bool()>& cancelled) {
    // Without a factory a null probe is passed on to the pre-flight and the sampler.
    return std::make_unique<RecorderWatch>(kind, m_databasePath, m_source, m_sensors ? m_sensors() : nullptr, m_options,
                                           homePath, observer, cancelled);
}

// Keys from each present result go into one flat object; absent results add nothing.
QJsonObject runFigures(const RunOutcome& outcome) {
    QJsonObject figures;
    if (outcome.cpu) {
        const CpuResult& cpu = *outcome.cpu;
        figures.insert(QStringLiteral("multiCoreScore"), cpu.multiCoreScore);
        figures.insert(QStringLiteral("singleCoreScore"), cpu.singleCoreScore);
        figures.insert(QStringLiteral("phases"),
                       QJsonObject{{QStringLiteral("single7zAesScore"), cpu.phases.single7zAesScore},
                                   {QStringLiteral("muti7zAesScore"), cpu.phases.muti7zAesScore},
                                   {QStringLiteral("single7zUnzipScore"), cpu.phases.single7zUnzipScore},
                                   {QStringLiteral("single7zZipScore"), cpu.phases.single7zZipScore},
                                   {QStringLiteral("muti7zZipOK"), cpu.phases.muti7zZipOK},
                                   {QStringLiteral("muti7zUnZipOK"), cpu.phases.muti7zUnZipOK}});
    }
    if (outcome.memory) {
        figures.insert(QStringLiteral("readGBps"), outcome.memory->readFigure);
        figures.insert(QStringLiteral("writeGBps"), outcome.memory->writeFigure);
        figures.insert(QStringLiteral("score"), double(outcome.memory->score));
    }
    if (outcome.disk) {
        const DiskResult& disk = *outcome.disk;
        figures.insert(QStringLiteral("totalScore"), double(disk.totalScore));
        figures.insert(QStringLiteral("readScore"), double(disk.readScore));
        figures.insert(QStringLiteral("writeScore"), double(disk.writeScore));
        figures.insert(QStringLiteral("table"),
                       QJsonObject{{QStringLiteral("write"), QJsonArray::fromStringList(disk.writeInfo)},
                                   {QStringLiteral("read"), QJsonArray::fromStringList(disk.readInfo)}});
        const DiskRequestFigures& requests = disk.requests;
        if (requests.sequentialReadBytesPerSecond) {
            // Bytes per second are divided by 1e6, so 3500000000 gives 3500, matching the units
            // note.
            figures.insert(QStringLiteral("sequentialReadMBps"), *requests.sequentialReadBytesPerSecond / 1e6);
        }
        if (requests.sequentialWriteBytesPerSecond) {
            figures.insert(QStringLiteral("sequentialWriteMBps"), *requests.sequentialWriteBytesPerSecond / 1e6);
        }
        QJsonObject latency;
        // Pointers into requests let one loop write each phase that has figures; the "latency" key
        // appears only when at least one phase does.
        const std::pair<const char*, const std::optional<LatencyPercentiles>*> phases[] = {
            {"write4k", &requests.write4k},
            {"read4k", &requests.read4k},
            {"write4k64", &requests.write4k64},
            {"read4k64", &requests.read4k64}};
        for (const auto& [name, value] : phases) {
            if (*value) {
                latency.insert(QString::fromLatin1(name), latencyJson(*value));
            }
        }
        if (!latency.isEmpty()) {
            figures.insert(QStringLiteral("latency"), latency);
        }
        figures.insert(QStringLiteral("units"),
                       QStringLiteral("MBps: 10^6 bytes per second; latency: microseconds per request"));
    }
    return figures;
}

// Picks one score in the order cpu, memory, disk; an outcome with none of them scores 0.
double headlineScore(const RunOutcome& outcome) {
    if (outcome.cpu) {
        return outcome.cpu->multiCoreScore;
    }
    if (outcome.memory) {
        return double(outcome.memory->score);
    }
    if (outcome.disk) {
        return double(outcome.disk->totalScore);
    }
    return 0;
}

std::optional<double> changePercent(double score, double previous) {
    // The negated comparison also rejects a NaN previous; a previous of 0 or less, or a non-finite
    // score, gives no change. For example, 110 against 100 gives 10.
    if (!(previous > 0) || !std::isfinite(score)) {
        return std::nullopt;
    }
    return (score / previous - 1.0) * 100.0;
}

QString changeText(double percent) {
    // One decimal, the sign always shown; a change that rounds to zero reads "+0.0".
    const double rounded = std::round(percent * 10.0) / 10.0;
    // For example, -0.04 rounds to -0.0, which is not below zero, so it reads "+0.0"; 12.345 reads
    // "+12.3".
    const QString signedFigure = (rounded < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                                 QString::number(std::fabs(rounded), 'f', 1);
    // Translated in the Bench context, so the wording follows the chosen language.
    return QCoreApplication::translate("Bench", "比上次 %1 %").arg(signedFigure);
}

} // namespace tarvik
