/*
 * Defines threshold alerts on monitor channels and the hysteresis that keeps them from flapping. A
 * channel's name decides its kind, and the kind gives the default band. `AlertRule::parse` reads
 * "NAME>VALUE" or "NAME<VALUE", `crosses` decides when an alert is raised and `clears` when it
 * ends. `AlertWatch` keeps one raised flag per rule, indexed like the rules, and `feed` turns each
 * sample into raise and clear events.
 */
#include "monitor/AlertRule.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>

namespace tarvik {

namespace {

void setError(QString* error, const QString& text) {
    if (error != nullptr) {
        *error = text;
    }
}

} // namespace

ChannelKind channelKindOf(const QString& channel) {
    if (channel == QLatin1String(kProcessorUseChannel) || channel == QLatin1String(kMemoryUseChannel) ||
        channel == QLatin1String(kDiskUseChannel)) {
        return ChannelKind::use;
    }
    static const QRegularExpression fan(QStringLiteral("^Fan\\d\\d$"));
    // Exactly "Fan" plus two digits is a fan; every name that is neither a use channel nor a fan
    // is treated as a temperature.
    return fan.match(channel).hasMatch() ? ChannelKind::fan : ChannelKind::temperature;
}

// The band is how far back past the threshold a value must go before an alert clears, in the
// channel's own unit.
double defaultBand(ChannelKind kind) {
    switch (kind) {
    case ChannelKind::temperature:
        return 3;
    case ChannelKind::fan:
        return 100;
    case ChannelKind::use:
        return 0.05;
    }
    return 0;
}

std::optional<AlertRule> defaultRule(const Channel& channel) {
    // Only temperature channels get a rule by default: above 90, clearing below 87 with the band
    // of 3.
    if (channel.kind != ChannelKind::temperature) {
        return std::nullopt;
    }
    return AlertRule{channel.name, AlertRule::Direction::above, 90, defaultBand(channel.kind)};
}

std::optional<AlertRule> AlertRule::parse(const QString& text, QString* error) {
    static const QRegularExpression pattern(QStringLiteral("^\\s*([A-Za-z0-9_]+)\\s*([<>])\\s*(\\S+)\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch()) {
        setError(error, QCoreApplication::translate("Monitor", "'%1' 不是 NAME>VALUE 或 NAME<VALUE 的形式").arg(text));
        return std::nullopt;
    }
    bool ok = false;
    const double threshold = match.captured(3).toDouble(&ok);
    // The finiteness check rejects values such as "inf" and "nan", which would otherwise parse as
    // numbers.
    if (!ok || !std::isfinite(threshold)) {
        setError(error, QCoreApplication::translate("Monitor", "'%1' 不是数字").arg(match.captured(3)));
        return std::nullopt;
    }
    AlertRule rule;
    rule.channel = match.captured(1);
    rule.direction = match.captured(2) == QLatin1String(">") ? Direction::above : Direction::below;
    rule.threshold = threshold;
    // The band is not part of the text, so it always comes from the channel kind. For example,
    // "Fan01<500" gets a band of 100 and clears above 600.
    rule.band = defaultBand(channelKindOf(rule.channel));
    return rule;
}

QString AlertRule::text() const {
    // Written without the band, in the same form `parse` accepts, so the text parses back to an
    // equal rule.
    return channel + (direction == Direction::above ? u'>' : u'<') + QString::number(threshold);
}

bool AlertRule::crosses(double value) const {
    return direction == Direction::above ? value > threshold : value < threshold;
}

// With an above rule at 90 and a band of 3, the alert raised at 90.5 stays raised at 88 and clears
// only below 87.
bool AlertRule::clears(double value) const {
    return direction == Direction::above ? value < threshold - band : value > threshold + band;
}

QString alertSummary(const AlertEvent& event) {
    const QString value = channelValueText(channelKindOf(event.rule.channel), event.value);
    if (!event.raised) {
        return QCoreApplication::translate("Monitor", "%1 已恢复：%2").arg(event.rule.channel, value);
    }
    return (event.rule.direction == AlertRule::Direction::above ? QCoreApplication::translate("Monitor", "%1 过高：%2")
                                                                : QCoreApplication::translate("Monitor", "%1 过低：%2"))
        .arg(event.rule.channel, value);
}

QString alertBody(const AlertEvent& event) {
    return QCoreApplication::translate("Monitor", "阈值 %1")
        .arg(channelValueText(channelKindOf(event.rule.channel), event.rule.threshold));
}

AlertWatch::AlertWatch(std::vector<AlertRule> rules) {
    setRules(std::move(rules));
}

// Raised states are matched to rules by position. Missing flags are filled with false and extra
// ones are dropped, so `m_raised` always has one flag per rule.
void AlertWatch::setRules(std::vector<AlertRule> rules, std::vector<bool> raised) {
    m_rules = std::move(rules);
    m_raised = std::move(raised);
    m_raised.resize(m_rules.size(), false);
}

std::vector<AlertEvent> AlertWatch::feed(const MonitorSample& sample) {
    std::vector<AlertEvent> events;
    for (size_t i = 0; i < m_rules.size(); ++i) {
        const auto value = sample.value(m_rules[i].channel);
        // A sample without this channel leaves the rule's state unchanged instead of clearing it.
        if (!value) {
            continue;
        }
        // Each sample moves a rule at most one step, so one event per rule per sample at most, and
        // a clear can only follow a raise.
        if (!m_raised[i] && m_rules[i].crosses(*value)) {
            m_raised[i] = true;
            events.push_back(AlertEvent{m_rules[i], *value, sample.timeMs, true});
        } else if (m_raised[i] && m_rules[i].clears(*value)) {
            m_raised[i] = false;
            events.push_back(AlertEvent{m_rules[i], *value, sample.timeMs, false});
        }
    }
    return events;
}

} // namespace tarvik
