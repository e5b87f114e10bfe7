#pragma once

#include "monitor/DesktopNotifier.h"
#include "monitor/SensorMonitor.h"

#include <memory>

namespace tarvik {

struct Services;

// The application's sensor monitor: the one recorder over the platform's sources (its history in
// the local database, its settings in the defaults store), started at once, with each alert shown
// as a desktop notification. Made before the window and handed to the pages through
// Services::monitor.
class AppMonitor final {
public:
    explicit AppMonitor(const Services& services);
    ~AppMonitor();
    AppMonitor(const AppMonitor&) = delete;
    AppMonitor& operator=(const AppMonitor&) = delete;

    SensorMonitor& monitor() { return *m_monitor; }

private:
    std::unique_ptr<SensorMonitor> m_monitor;
    DesktopNotifier m_notifier;
};

} // namespace tarvik
