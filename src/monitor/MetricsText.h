#pragma once

#include "monitor/Sample.h"

#include <QByteArray>

#include <optional>

namespace tarvik {

// The readings of `sample` in the Prometheus text exposition format (version 0.0.4):
//   tarvik_temperature_celsius{sensor="CPU_0_DIE"} 51
//   tarvik_fan_rpm{fan="Fan00"} 1800
//   tarvik_use_ratio{resource="cpu"} 0.12
// each family with its HELP and TYPE (gauge), and tarvik_sample_timestamp_seconds, the time of the
// sample. Without a sample only the families' headers are written.
QByteArray metricsText(const std::optional<MonitorSample>& sample);

// The text as a label value: backslash, double quote and line feed escaped.
QString escapeLabelValue(const QString& value);

// The content type the exposition is served with.
inline constexpr const char* kMetricsContentType = "text/plain; version=0.0.4; charset=utf-8";

} // namespace tarvik
