#include "monitor/SampleExport.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>

namespace tarvik {

namespace {

QString groupOf(ChannelKind kind) {
    switch (kind) {
    case ChannelKind::temperature:
        return QStringLiteral("temperatures");
    case ChannelKind::fan:
        return QStringLiteral("fans");
    case ChannelKind::use:
        return QStringLiteral("use");
    }
    return {};
}

// Channel names are catalogue names and "FanNN", but a cell is quoted whenever CSV needs it.
QString csvCell(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) {
        return text;
    }
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

std::optional<ExportFormat> exportFormatFromName(const QString& name) {
    if (name == QLatin1String("csv")) {
        return ExportFormat::csv;
    }
    if (name == QLatin1String("ndjson")) {
        return ExportFormat::ndjson;
    }
    return std::nullopt;
}

QString sampleTimeText(qint64 timeMs) {
    return QDateTime::fromMSecsSinceEpoch(timeMs, Qt::UTC).toString(Qt::ISODateWithMs);
}

QJsonObject sampleJson(const MonitorSample& sample) {
    QHash<QString, QJsonObject> groups;
    for (ChannelKind kind : {ChannelKind::temperature, ChannelKind::fan, ChannelKind::use}) {
        groups.insert(groupOf(kind), QJsonObject());
    }
    for (const ChannelValue& entry : sample.values) {
        // Seven significant digits, all a kept 32-bit value holds: 0.12, not 0.119999997.
        groups[groupOf(entry.channel.kind)].insert(entry.channel.name, QString::number(entry.value, 'g', 7).toDouble());
    }
    QJsonObject object{{QStringLiteral("time"), sampleTimeText(sample.timeMs)}};
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        object.insert(it.key(), it.value());
    }
    return object;
}

QByteArray sampleJsonLine(const MonitorSample& sample) {
    return QJsonDocument(sampleJson(sample)).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray samplesNdjson(const std::vector<MonitorSample>& samples) {
    QByteArray text;
    for (const MonitorSample& sample : samples) {
        text += sampleJsonLine(sample);
    }
    return text;
}

QByteArray samplesCsv(const std::vector<MonitorSample>& samples) {
    QStringList columns;
    QHash<QString, int> columnOf;
    for (const MonitorSample& sample : samples) {
        for (const ChannelValue& entry : sample.values) {
            if (!columnOf.contains(entry.channel.name)) {
                columnOf.insert(entry.channel.name, int(columns.size()));
                columns.append(entry.channel.name);
            }
        }
    }
    QStringList header{QStringLiteral("time")};
    for (const QString& column : columns) {
        header.append(csvCell(column));
    }
    QByteArray text = header.join(u',').toUtf8() + "\r\n";
    for (const MonitorSample& sample : samples) {
        QStringList cells(columns.size() + 1);
        cells[0] = sampleTimeText(sample.timeMs);
        for (const ChannelValue& entry : sample.values) {
            cells[columnOf.value(entry.channel.name) + 1] = QString::number(entry.value, 'g', 7);
        }
        text += cells.join(u',').toUtf8() + "\r\n";
    }
    return text;
}

QByteArray exportSamples(const std::vector<MonitorSample>& samples, ExportFormat format) {
    return format == ExportFormat::csv ? samplesCsv(samples) : samplesNdjson(samples);
}

} // namespace tarvik
