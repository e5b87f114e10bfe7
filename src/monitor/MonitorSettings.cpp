/*
 * Reads and writes the monitor's entries in the defaults store, bounding numbers into the ranges
 * the recorder takes, and merges the user's alert rules with each channel's default rule into the
 * list of rules in force.
 */
#include "monitor/MonitorSettings.h"

#include "util/UserDefaults.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tarvik::MonitorSettings {

namespace {

const QString kInterval = QStringLiteral("monitorIntervalSeconds");
const QString kRetention = QStringLiteral("monitorRetentionDays");
const QString kRules = QStringLiteral("monitorAlertRules");
const QString kOff = QStringLiteral("monitorAlertsOff");

} // namespace

RecorderOptions recorderOptions(const UserDefaults& defaults) {
    RecorderOptions options;
    const double seconds = defaults.real(kInterval, 2.0);
    // A non-finite value keeps the 2-second default of RecorderOptions; otherwise 0.25 is raised
    // to 500 ms and 1.2345 rounds to 1235 ms.
    if (std::isfinite(seconds)) {
        options.interval = std::chrono::milliseconds(qint64(std::llround(std::clamp(seconds, 0.5, 60.0) * 1000)));
    }
    // Out-of-range day counts are clamped, not refused: 0 gives 1 day, 1000 gives 365.
    options.retention = std::chrono::days(std::clamp<qint64>(defaults.integer(kRetention, 7), 1, 365));
    return options;
}

AlertChoice alertChoice(const UserDefaults& defaults) {
    AlertChoice choice;
    for (const QString& text : defaults.stringList(kRules)) {
        // Texts that parse() refuses are skipped without notice.
        if (const auto rule = AlertRule::parse(text)) {
            // One rule per channel: a later entry stands over an earlier one.
            std::erase_if(choice.rules, [&rule](const AlertRule& kept) { return kept.channel == rule->channel; });
            choice.rules.push_back(*rule);
        }
    }
    choice.off = defaults.stringList(kOff);
    return choice;
}

bool saveAlertChoice(UserDefaults& defaults, const AlertChoice& choice) {
    QStringList texts;
    for (const AlertRule& rule : choice.rules) {
        texts.append(rule.text());
    }
    // The off list is written only if the rules were, and the result is true only when both writes
    // succeed.
    return defaults.setStringList(kRules, texts) && defaults.setStringList(kOff, choice.off);
}

std::vector<AlertRule> rulesFor(const AlertChoice& choice, const std::vector<Channel>& channels) {
    std::vector<AlertRule> rules;
    for (const Channel& channel : channels) {
        const size_t before = rules.size();
        // Rules come out in the order of `channels`; a user rule whose channel is not among them
        // is left out.
        std::copy_if(choice.rules.begin(), choice.rules.end(), std::back_inserter(rules),
                     [&channel](const AlertRule& rule) { return rule.channel == channel.name; });
        // The off list and the defaults flag only withhold the default: a channel with a user rule
        // keeps it even when it is listed as off.
        if (rules.size() == before && choice.defaults && !choice.off.contains(channel.name)) {
            if (const auto rule = defaultRule(channel)) {
                rules.push_back(*rule);
            }
        }
    }
    return rules;
}

} // namespace tarvik::MonitorSettings
