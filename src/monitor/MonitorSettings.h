#pragma once

#include "monitor/AlertRule.h"
#include "monitor/Recorder.h"

#include <QStringList>

namespace tarvik {

class UserDefaults;

// The monitor's settings in the defaults store:
//   "monitorIntervalSeconds"  real, the sampling interval (2; 0.5 to 60 taken)
//   "monitorRetentionDays"    integer, how long the history keeps samples (7; 1 to 365 taken)
//   "monitorAlertRules"       list of rule texts set by the user ("CPU_0_DIE>85", "Fan00<300")
//   "monitorAlertsOff"        list of channels whose alert the user turned off
namespace MonitorSettings {

RecorderOptions recorderOptions(const UserDefaults& defaults);

struct AlertChoice {
    std::vector<AlertRule> rules; // the user's own (the settings keep one per channel)
    QStringList off;              // channels without any alert
    // Whether channels without a rule of the user's get the default of their kind (always, for
    // the settings; `tarvik-cli monitor --alert` turns it off).
    bool defaults = true;
};
AlertChoice alertChoice(const UserDefaults& defaults);
bool saveAlertChoice(UserDefaults& defaults, const AlertChoice& choice);

// The rules in force for `channels`: the user's rules of a channel, else none when the user turned
// its alert off or the choice takes no defaults, else the default of its kind.
std::vector<AlertRule> rulesFor(const AlertChoice& choice, const std::vector<Channel>& channels);

} // namespace MonitorSettings

} // namespace tarvik
