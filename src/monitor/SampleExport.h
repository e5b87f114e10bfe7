#pragma once

#include "monitor/Sample.h"

#include <QByteArray>
#include <QJsonObject>

#include <optional>
#include <vector>

namespace tarvik {

enum class ExportFormat { csv, ndjson };
std::optional<ExportFormat> exportFormatFromName(const QString& name); // "csv" or "ndjson"

// One sample as one JSON object: {"time": ISO 8601 UTC with milliseconds, "temperatures": {name:
// degrees}, "fans": {name: rpm}, "use": {"cpu"|"memory"|"disk": fraction}}. Absent channels are
// left out; the three groups are always there.
QJsonObject sampleJson(const MonitorSample& sample);
// sampleJson as one compact line ending in a newline: the NDJSON of the export and of
// `sensors --watch --json`.
QByteArray sampleJsonLine(const MonitorSample& sample);

// The samples as CSV (RFC 4180): a header "time" then one column per channel in the order first
// seen across the samples, a row per sample, an empty cell where a sample lacks the channel.
QByteArray samplesCsv(const std::vector<MonitorSample>& samples);
QByteArray samplesNdjson(const std::vector<MonitorSample>& samples);
QByteArray exportSamples(const std::vector<MonitorSample>& samples, ExportFormat format);

// Reads CSV as samplesCsv writes it (a channel's kind from its name, as alert rules tell it).
// Nothing, with `error` set, when the header is not "time,..." or a row has a bad time, a bad
// number or a wrong number of cells.
std::optional<std::vector<MonitorSample>> samplesFromCsv(const QByteArray& text, QString* error = nullptr);

// The time of a sample as the exports write it ("2026-12-13T10:00:02.000Z").
QString sampleTimeText(qint64 timeMs);

} // namespace tarvik
