/*
 * Writes the exposition family by family from the kFamilies table: a HELP and TYPE header for
 * each, then one line per reading of the sample whose channel kind matches, in the sample's own
 * order, and last the timestamp family. Label values pass through escapeLabelValue and numbers
 * through number().
 */
#include "monitor/MetricsText.h"

namespace tarvik {

namespace {

struct Family {
    ChannelKind kind;
    const char* name;
    const char* label;
    const char* help;
};

// The order of this table is the order of the families in the output.
constexpr Family kFamilies[] = {
    {ChannelKind::temperature, "tarvik_temperature_celsius", "sensor", "Temperature of a sensor in degrees Celsius."},
    {ChannelKind::fan, "tarvik_fan_rpm", "fan", "Actual speed of a fan in revolutions per minute."},
    {ChannelKind::use, "tarvik_use_ratio", "resource", "Share in use of the processor, memory or disk (0 to 1)."},
};

// Values are kept as 32-bit floats: seven significant digits are all they hold.
QByteArray number(double value) {
    // 'g' with 7 digits drops trailing zeros: 51.0 becomes "51", 0.123456789 becomes "0.1234568".
    return QByteArray::number(value, 'g', 7);
}

} // namespace

QString escapeLabelValue(const QString& value) {
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\') {
            escaped += QStringLiteral("\\\\");
        } else if (c == u'"') {
            escaped += QStringLiteral("\\\"");
        } else if (c == u'\n') {
            escaped += QStringLiteral("\\n");
        } else {
            escaped += c;
        }
    }
    return escaped;
}

QByteArray metricsText(const std::optional<MonitorSample>& sample) {
    QByteArray text;
    for (const Family& family : kFamilies) {
        text += QByteArray("# HELP ") + family.name + ' ' + family.help + '\n';
        text += QByteArray("# TYPE ") + family.name + " gauge\n";
        // Without a sample the headers are still written, so the endpoint names its families
        // before the first reading.
        if (!sample) {
            continue;
        }
        for (const ChannelValue& entry : sample->values) {
            if (entry.channel.kind == family.kind) {
                text += QByteArray(family.name) + '{' + family.label + "=\"" + escapeLabelValue(entry.channel.name).toUtf8() +
                        "\"} " + number(entry.value) + '\n';
            }
        }
    }
    text += "# HELP tarvik_sample_timestamp_seconds Time of the latest sample, seconds since the epoch.\n"
            "# TYPE tarvik_sample_timestamp_seconds gauge\n";
    if (sample) {
        // Milliseconds become seconds with three decimals: a timeMs of 12345 gives "12.345".
        text += "tarvik_sample_timestamp_seconds " + QByteArray::number(double(sample->timeMs) / 1000.0, 'f', 3) + '\n';
    }
    return text;
}

} // namespace tarvik
