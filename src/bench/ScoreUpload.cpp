#include "bench/ScoreUpload.h"

#include "api/ConnectionState.h"
#include "util/UserDefaults.h"

namespace tarvik {

namespace {

// Figures after the specified fields that let the server check a score against what it was
// computed from: the memory run's read and write figures (GB/s), and with the all-test upload the
// single-core score and the overall score the result panel shows (disk + memory + the rounded
// sum of the two CPU scores).
void addCheckFigures(Parameters& parameters, const RunOutcome& outcome, const UserDefaults& defaults) {
    if (outcome.kind == BenchmarkKind::memory && outcome.memory) {
        parameters.insert(QStringLiteral("memread"), QString::number(outcome.memory->readFigure, 'f', 6));
        parameters.insert(QStringLiteral("memwrite"), QString::number(outcome.memory->writeFigure, 'f', 6));
    } else if (outcome.kind == BenchmarkKind::disk) {
        const double multi = defaults.real(QStringLiteral("CPU_TOTAL_SCORE"), 0);
        const double single = defaults.real(QStringLiteral("CPU_SIGNLE_SCORE"), 0);
        const qint64 cpuShown = scoreText(multi + single).toLongLong();
        const qint64 overall = qint64(defaults.real(QStringLiteral("HDD_TOTAL_SCORE"), 0)) +
                               qint64(defaults.real(QStringLiteral("MEM_TOTAL_SCORE"), 0)) + cpuShown;
        parameters.insert(QStringLiteral("singlecore"), scoreText(single));
        parameters.insert(QStringLiteral("totalscore"), QString::number(overall));
    }
}

} // namespace

namespace {

// The conditions summary is short by design; a bound keeps a long kernel or device name from
// growing the upload.
constexpr qsizetype kConditionsMaxLength = 200;

std::optional<Parameters> specifiedParameters(const RunOutcome& outcome, const UserDefaults& defaults,
                                              const RequestStamp& stamp, const SigningKeys& signing) {
    switch (outcome.kind) {
    case BenchmarkKind::cpu:
        if (outcome.cpu) {
            return cpuScoreParameters(stamp, defaults, outcome.cpu->singleCoreScore, outcome.cpu->multiCoreScore,
                                      signing);
        }
        break;
    case BenchmarkKind::memory:
        if (outcome.memory) {
            Parameters parameters = memoryScoreParameters(stamp, defaults, outcome.memory->score, signing);
            addCheckFigures(parameters, outcome, defaults);
            return parameters;
        }
        break;
    case BenchmarkKind::disk:
        // The disk run has stored HDD_TOTAL_SCORE; the upload reads it back with the other totals.
        if (outcome.disk) {
            Parameters parameters = allTestScoreParameters(stamp, defaults, signing);
            addCheckFigures(parameters, outcome, defaults);
            return parameters;
        }
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<Parameters> scoreUploadParameters(const RunOutcome& outcome, const UserDefaults& defaults,
                                                const RequestStamp& stamp, const SigningKeys& signing) {
    if (outcome.status != RunStatus::completed) {
        return std::nullopt;
    }
    std::optional<Parameters> parameters = specifiedParameters(outcome, defaults, stamp, signing);
    // The run's grade and conditions ride along, outside the specified signature.
    if (parameters && outcome.assessment) {
        parameters->insert(QStringLiteral("grade"), outcome.assessment->grade);
        parameters->insert(QStringLiteral("conditions"), outcome.assessment->conditions.left(kConditionsMaxLength));
    }
    return parameters;
}

bool sendScoreUpload(const RunOutcome& outcome, const UserDefaults& defaults, MDRequest::SuccessHandler success,
                     MDRequest::FailureHandler failure) {
    return sendScoreUpload(outcome, defaults, MDRequest::splitHandler(std::move(success), std::move(failure)));
}

bool sendScoreUpload(const RunOutcome& outcome, const UserDefaults& defaults, MDRequest::ReplyHandler handler) {
    if (outcome.status != RunStatus::completed) {
        return false;
    }
    const std::optional<Parameters> parameters =
        scoreUploadParameters(outcome, defaults, RequestStamp::now(Common::deviceIdentifier()));
    if (!parameters) {
        return false;
    }
    // The ranking page reloads on its next showing once the server has taken a score.
    MDRequest::postScore(*parameters, [handler = std::move(handler)](const MDRequest::Reply& reply) {
        if (reply.kind == MDRequest::Reply::Kind::accepted) {
            ConnectionState::instance().noteScoreUploaded();
        }
        if (handler) {
            handler(reply);
        }
    });
    return true;
}

} // namespace tarvik
