#pragma once

#include "api/MDRequest.h"
#include "api/UploadParameters.h"
#include "bench/BenchmarkTypes.h"

#include <optional>

namespace tarvik {

class UserDefaults;

// The score upload that follows a completed run: the CPU upload after a CPU run, the memory
// upload after a memory run, and after a disk run (alone or ending the all-test run) the all-test
// upload of the stored CPU, graphics, memory and disk totals. Nothing for a run that did not
// complete: a cancelled or failed run uploads nothing. A graded run adds "grade" and "conditions"
// (a short summary) beside the specified fields, which keep their values and signature.
std::optional<Parameters> scoreUploadParameters(const RunOutcome& outcome, const UserDefaults& defaults,
                                                const RequestStamp& stamp,
                                                const SigningKeys& signing = SigningKeys::fromEnvironment());

// Sends that upload for this machine (a fresh stamp with its device identifier) with
// MDRequest::postScore. The page calls it from its finish handlers once a run's result is shown,
// the CLI after each completed run. Returns at once; a handler runs later on the main thread.
// Gives false, sending nothing, for an outcome that did not complete.
bool sendScoreUpload(const RunOutcome& outcome, const UserDefaults& defaults, MDRequest::SuccessHandler success = {},
                     MDRequest::FailureHandler failure = {});
// The same with the whole reply (accepted, refused or failed with its cause) to one handler.
bool sendScoreUpload(const RunOutcome& outcome, const UserDefaults& defaults, MDRequest::ReplyHandler handler);

} // namespace tarvik
