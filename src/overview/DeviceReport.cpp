/*
 * Builds the report's parameters from the hardware source and the stored defaults, then posts them
 * with MDRequest::postConfig, passing the handler on.
 */
#include "overview/DeviceReport.h"

#include "api/UploadParameters.h"

namespace tarvik {

void sendDeviceReport(HardwareInfoSource& hardware, const UserDefaults& defaults, MDRequest::ReplyHandler handler) {
    MDRequest::postConfig(deviceReportParameters(hardware, defaults), std::move(handler));
}

} // namespace tarvik
