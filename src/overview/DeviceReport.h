#pragma once

#include "api/MDRequest.h"

namespace tarvik {

class HardwareInfoSource;
class UserDefaults;

// Sends the device report (the board id, the first screen's name and the component names the
// hardware overview stored) to the scoring server's configuration endpoint. `handler` runs once,
// on the main thread, with the server's reply. The home page sends it after loading and ignores
// the reply; `tarvik-cli overview --send-report` waits for it and prints it.
void sendDeviceReport(HardwareInfoSource& hardware, const UserDefaults& defaults, MDRequest::ReplyHandler handler);

} // namespace tarvik
