#pragma once

#include "api/MDRequest.h"

#include <functional>

namespace tarvik {

// How a front end without a window (the CLI) waits for a request to the scoring server: `send`
// starts the request with the handler it is given, and the reply is awaited in a local event loop
// on the calling (main) thread. The client ends every request by its deadline, so this returns by
// then at the latest. Without an application object nothing can be sent: a failed reply.
MDRequest::Reply waitForReply(const std::function<void(MDRequest::ReplyHandler)>& send);

// The reply in one line for the user: "accepted (code 1)", "refused (code 2: "msg")" or
// "failed: <cause>".
QString describeReply(const MDRequest::Reply& reply);

} // namespace tarvik
