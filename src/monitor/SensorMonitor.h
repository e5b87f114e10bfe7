#pragma once

#include "monitor/AlertRule.h"
#include "monitor/MonitorSettings.h"
#include "monitor/Recorder.h"

#include <QObject>

namespace tarvik {

class UserDefaults;

// The application's one recorder with its alerts: every sample is checked against the rules in
// force for the channels seen so far (the user's, else the defaults of their kind), and each
// crossing and clearing is announced once. The window owns it; the pages reach it through Services.
class SensorMonitor final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SensorMonitor)

public:
    // `defaults` (not owned) holds the settings; nullptr keeps them in memory.
    SensorMonitor(std::unique_ptr<Recorder> recorder, UserDefaults* defaults, QObject* parent = nullptr);

    Recorder& recorder() { return *m_recorder; }
    const Recorder& recorder() const { return *m_recorder; }
    const MonitorSettings::AlertChoice& alertChoice() const { return m_choice; }
    // Saves the user's choice and applies it from the next sample on.
    void setAlertChoice(const MonitorSettings::AlertChoice& choice);
    // The rules in force now.
    const std::vector<AlertRule>& rules() const { return m_watch.rules(); }

signals:
    void alert(const tarvik::AlertEvent& event);

private:
    void check(const MonitorSample& sample);
    void applyRules();

    std::unique_ptr<Recorder> m_recorder;
    UserDefaults* m_defaults;
    MonitorSettings::AlertChoice m_choice;
    AlertWatch m_watch;
    size_t m_channelsSeen = 0;
};

} // namespace tarvik
