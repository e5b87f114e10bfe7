/*
 * Links the recorder's `sampled` signal to check. check first rebuilds the rules when the
 * recorder's channel count has changed, then feeds the sample to the AlertWatch and emits `alert`
 * once for each event. The rules come from MonitorSettings::rulesFor for the current choice and
 * the channels seen so far.
 */
#include "monitor/SensorMonitor.h"

#include "util/UserDefaults.h"

namespace tarvik {

SensorMonitor::SensorMonitor(std::unique_ptr<Recorder> recorder, UserDefaults* defaults, QObject* parent)
    : QObject(parent)
    , m_recorder(std::move(recorder))
    , m_defaults(defaults) {
    if (m_defaults != nullptr) {
        // Without defaults, the choice starts default-constructed.
        m_choice = MonitorSettings::alertChoice(*m_defaults);
    }
    connect(m_recorder.get(), &Recorder::sampled, this, &SensorMonitor::check);
}

void SensorMonitor::setAlertChoice(const MonitorSettings::AlertChoice& choice) {
    m_choice = choice;
    if (m_defaults != nullptr) {
        MonitorSettings::saveAlertChoice(*m_defaults, choice);
    }
    applyRules();
}

void SensorMonitor::applyRules() {
    // Rules that stay keep their state, so changing one threshold does not re-raise the others.
    const std::vector<AlertRule> wanted = MonitorSettings::rulesFor(m_choice, m_recorder->memory().channels());
    std::vector<bool> raised;
    for (const AlertRule& rule : wanted) {
        bool was = false;
        // A wanted rule starts raised only if an equal rule is in force and raised. A changed
        // threshold makes the rule unequal, so it starts cleared.
        for (size_t i = 0; i < m_watch.rules().size(); ++i) {
            was = was || (m_watch.rules()[i] == rule && m_watch.isRaised(i));
        }
        raised.push_back(was);
    }
    m_watch.setRules(wanted, raised);
    // check compares against this count to spot new channels.
    m_channelsSeen = m_recorder->memory().channels().size();
}

void SensorMonitor::check(const MonitorSample& sample) {
    // A newly seen channel changes the count, so the rules for it are in force before this sample
    // is judged.
    if (m_recorder->memory().channels().size() != m_channelsSeen) {
        applyRules();
    }
    for (const AlertEvent& event : m_watch.feed(sample)) {
        emit alert(event);
    }
}

} // namespace tarvik
