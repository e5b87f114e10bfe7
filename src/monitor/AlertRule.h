#pragma once

#include "monitor/Sample.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarvik {

// A threshold on one channel: "CPU_0_DIE>90" alerts when the channel rises above 90,
// "Fan00<300" when it falls below 300. The alert clears only once the value is back past the
// threshold by the hysteresis band, so a value hovering at the threshold gives one alert, not one
// per sample.
struct AlertRule {
    enum class Direction { above, below };

    QString channel;
    Direction direction = Direction::above;
    double threshold = 0;
    double band = 0;

    // Parses "NAME>VALUE" or "NAME<VALUE" (blanks around the parts allowed); the band is the
    // default of the channel's kind. Nothing, with `error` set, for anything else.
    static std::optional<AlertRule> parse(const QString& text, QString* error = nullptr);
    // The rule as parse() reads it.
    QString text() const;
    // Whether `value` is past the threshold, and whether it is back past the band.
    bool crosses(double value) const;
    bool clears(double value) const;

    friend bool operator==(const AlertRule&, const AlertRule&) = default;
};

// The kind a channel name belongs to: the use channels, "Fan<NN>", else a temperature.
ChannelKind channelKindOf(const QString& channel);
// The hysteresis band of a kind: 3 degrees, 100 rpm, 0.05 of use.
double defaultBand(ChannelKind kind);
// The rule a channel gets unless the user sets another: temperatures above 90 degrees; fans and
// use have none (a fan may stand still at idle, and full use is what a benchmark is for).
std::optional<AlertRule> defaultRule(const Channel& channel);

struct AlertEvent {
    AlertRule rule;
    double value = 0;
    qint64 timeMs = 0;
    bool raised = true; // false when the alert cleared
};

// The desktop notification of an event: "CPU_0_DIE 过高：91℃" and "阈值 90℃" (translated), or
// "… 已恢复：…" when it cleared.
QString alertSummary(const AlertEvent& event);
QString alertBody(const AlertEvent& event);

// Follows the rules over samples: one raised event when a channel crosses its threshold, one
// cleared event when it is back past the band. A sample without the channel leaves its state.
class AlertWatch final {
public:
    explicit AlertWatch(std::vector<AlertRule> rules = {});
    // New rules, none raised; or with the raised state of each given.
    void setRules(std::vector<AlertRule> rules, std::vector<bool> raised = {});
    const std::vector<AlertRule>& rules() const { return m_rules; }
    std::vector<AlertEvent> feed(const MonitorSample& sample);
    bool isRaised(size_t rule) const { return m_raised.at(rule); }

private:
    std::vector<AlertRule> m_rules;
    std::vector<bool> m_raised;
};

} // namespace tarvik
