#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace tarvik {

// What a channel of the monitor measures, and so its unit.
enum class ChannelKind {
    temperature, // degrees Celsius
    fan,         // revolutions per minute
    use,         // a fraction 0...1 (processor, memory, disk)
};

// The kind's name in exports and rules ("temperature", "fan", "use").
QString channelKindName(ChannelKind kind);

// A value with its unit as the interface shows it: "51℃", "1800 RPM" (the fan unit translated),
// "12%" for a use fraction.
QString channelValueText(ChannelKind kind, double value);

// The use channels, named as they are in every export.
inline constexpr const char* kProcessorUseChannel = "cpu";
inline constexpr const char* kMemoryUseChannel = "memory";
inline constexpr const char* kDiskUseChannel = "disk";

// A monitored channel: a temperature sensor by its catalogue name ("CPU_0_DIE"), a fan by its row
// name ("Fan00"), or one of the use channels.
struct Channel {
    QString name;
    ChannelKind kind = ChannelKind::temperature;
    friend bool operator==(const Channel&, const Channel&) = default;
};

struct ChannelValue {
    Channel channel;
    double value = 0;
    friend bool operator==(const ChannelValue&, const ChannelValue&) = default;
};

// One sample of every channel the machine answered at that moment; a channel it did not answer is
// absent, never 0.
struct MonitorSample {
    qint64 timeMs = 0; // milliseconds since the epoch, UTC
    std::vector<ChannelValue> values;

    std::optional<double> value(const QString& channel) const;
    friend bool operator==(const MonitorSample&, const MonitorSample&) = default;
};

// Minimum, average and maximum of one channel over a window; empty when it has no value there.
struct WindowStats {
    std::optional<double> minimum;
    std::optional<double> average;
    std::optional<double> maximum;
    int count = 0;
};

} // namespace tarvik
