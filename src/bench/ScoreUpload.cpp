#include "bench/ScoreUpload.h"

#include "util/UserDefaults.h"

namespace tarvik {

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
            return memoryScoreParameters(stamp, defaults, outcome.memory->score, signing);
        }
        break;
    case BenchmarkKind::disk:
        // The disk run has stored HDD_TOTAL_SCORE; the upload reads it back with the other totals.
        if (outcome.disk) {
            return allTestScoreParameters(stamp, defaults, signing);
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
    MDRequest::postScore(*parameters, std::move(handler));
    return true;
}

} // namespace tarvik
