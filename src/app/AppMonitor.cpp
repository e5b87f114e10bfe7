/*
 * Builds and starts the sensor monitoring. It opens the history database, creates a Recorder that
 * samples through the platform services with options from the user defaults, and hands the
 * recorder to a SensorMonitor. Alerts are forwarded as desktop notifications, and recording starts
 * last.
 */
#include "app/AppMonitor.h"

#include "platform/Services.h"
#include "util/Logging.h"
#include "util/UserDefaults.h"

namespace tarvik {

AppMonitor::AppMonitor(const Services& services) {
    QString error;
    std::shared_ptr<HistoryDatabase> history = HistoryDatabase::open(HistoryDatabase::defaultPath(), &error);
    // A database that cannot be opened is not fatal: the null history is passed on and the failure
    // is logged.
    if (!history) {
        qCWarning(lcMonitor).noquote() << "the sensor history is kept in memory only:" << error;
    }
    // Without defaults among the services, the standard user defaults are used.
    UserDefaults* defaults = services.defaults != nullptr ? services.defaults : &UserDefaults::standard();
    auto recorder = std::make_unique<Recorder>(std::make_unique<PlatformSampleSource>(services),
                                               MonitorSettings::recorderOptions(*defaults), std::move(history));
    m_monitor = std::make_unique<SensorMonitor>(std::move(recorder), defaults);
    // The notifier is the connection's context, so the connection ends when the notifier is
    // destroyed.
    QObject::connect(m_monitor.get(), &SensorMonitor::alert, &m_notifier, [this](const AlertEvent& event) {
        m_notifier.notify(event.rule.channel, alertSummary(event), alertBody(event),
                          event.raised ? DesktopNotifier::Urgency::critical : DesktopNotifier::Urgency::normal);
    });
    // Recording starts only after the alert connection exists.
    m_monitor->recorder().start();
}

AppMonitor::~AppMonitor() = default;

} // namespace tarvik
