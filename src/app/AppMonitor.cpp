#include "app/AppMonitor.h"

#include "platform/Services.h"
#include "util/Logging.h"
#include "util/UserDefaults.h"

#include <QTimer>

namespace tarvik {

AppMonitor::AppMonitor(const Services& services) {
    QString error;
    std::shared_ptr<HistoryDatabase> history = HistoryDatabase::open(HistoryDatabase::defaultPath(), &error);
    if (!history) {
        qCWarning(lcMonitor).noquote() << "the sensor history is kept in memory only:" << error;
    }
    UserDefaults* defaults = services.defaults != nullptr ? services.defaults : &UserDefaults::standard();
    auto recorder = std::make_unique<Recorder>(std::make_unique<PlatformSampleSource>(services),
                                               MonitorSettings::recorderOptions(*defaults), std::move(history));
    m_monitor = std::make_unique<SensorMonitor>(std::move(recorder), defaults);
    QObject::connect(m_monitor.get(), &SensorMonitor::alert, &m_notifier, [this](const AlertEvent& event) {
        m_notifier.notify(event.rule.channel, alertSummary(event), alertBody(event),
                          event.raised ? DesktopNotifier::Urgency::critical : DesktopNotifier::Urgency::normal);
    });
    Recorder& recorder_ = m_monitor->recorder();
    recorder_.start();
    // The first sample once the event loop runs; the timer takes the rest.
    QTimer::singleShot(0, &recorder_, [&recorder_] { recorder_.sampleNow(); });
}

AppMonitor::~AppMonitor() = default;

} // namespace tarvik
