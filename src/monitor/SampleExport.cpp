/*
 * Turns monitor samples into export text and reads the CSV form back. sampleJson builds one object
 * per sample with its time and three groups by channel kind; sampleJsonLine and samplesNdjson
 * chain those objects into newline-delimited JSON. samplesCsv makes two passes, first fixing the
 * columns and then writing a row per sample, while samplesFromCsv parses that layout again and
 * takes each channel's kind from channelKindOf. exportSamples picks the writer by format, and both
 * writers print values with QString::number at seven significant digits.
 */
#include "monitor/SampleExport.h"

#include "monitor/AlertRule.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>

namespace tarvik {

namespace {

// sampleJson uses this key both to create the three groups and to file each value into one of
// them.
QString groupOf(ChannelKind kind) {
    switch (kind) {
    case ChannelKind::temperature:
        return QStringLiteral("temperatures");
    case ChannelKind::fan:
        return QStringLiteral("fans");
    case ChannelKind::use:
        return QStringLiteral("use");
    }
    // Reached only if `kind` holds a value outside the three enumerators.
    return {};
}

// Channel names are catalogue names and "FanNN", but a cell is quoted whenever CSV needs it.
QString csvCell(const QString& text) {
    // A cell with no comma, quote, CR or LF is written as it is. Otherwise inner quotes are
    // doubled and the whole cell is wrapped in quotes, so a"b becomes "a""b".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) {
        return text;
    }
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

// The match is exact and case-sensitive, so "CSV" gives nothing.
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
    // A sample at 0 ms becomes "1970-01-01T00:00:00.000Z", UTC with the trailing Z.
    return QDateTime::fromMSecsSinceEpoch(timeMs, Qt::UTC).toString(Qt::ISODateWithMs);
}

QJsonObject sampleJson(const MonitorSample& sample) {
    QHash<QString, QJsonObject> groups;
    // The groups are created before any value, so a sample with no fans still writes "fans":{}.
    for (ChannelKind kind : {ChannelKind::temperature, ChannelKind::fan, ChannelKind::use}) {
        groups.insert(groupOf(kind), QJsonObject());
    }
    for (const ChannelValue& entry : sample.values) {
        // Seven significant digits, all a kept 32-bit value holds: 0.12, not 0.119999997.
        groups[groupOf(entry.channel.kind)].insert(entry.channel.name, QString::number(entry.value, 'g', 7).toDouble());
    }
    // QJsonObject keeps its keys sorted, so the hash's iteration order does not change the output.
    QJsonObject object{{QStringLiteral("time"), sampleTimeText(sample.timeMs)}};
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        object.insert(it.key(), it.value());
    }
    return object;
}

QByteArray sampleJsonLine(const MonitorSample& sample) {
    // Compact output has no inner newlines, so each sample takes exactly one line.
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
    // The first pass fixes every column, because a channel first seen in a late sample still needs
    // a header cell and an empty cell in each earlier row.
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
        // Cells start empty, so a channel this sample lacks leaves nothing between its commas,
        // e.g. "time,,51".
        QStringList cells(columns.size() + 1);
        cells[0] = sampleTimeText(sample.timeMs);
        for (const ChannelValue& entry : sample.values) {
            // The first pass put every name into columnOf, so this lookup never falls back to the
            // default 0.
            cells[columnOf.value(entry.channel.name) + 1] = QString::number(entry.value, 'g', 7);
        }
        text += cells.join(u',').toUtf8() + "\r\n";
    }
    return text;
}

std::optional<std::vector<MonitorSample>> samplesFromCsv(const QByteArray& text, QString* error) {
    // Records the reason when `error` is non-null and returns nullopt, which converts to the
    // function's optional result.
    const auto fail = [error](const QString& why) {
        if (error != nullptr) {
            *error = why;
        }
        return std::nullopt;
    };
    // Splitting on LF and then chopping a trailing CR accepts both CRLF lines, as samplesCsv
    // writes them, and plain LF lines.
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
    }
    // Trailing empty lines, such as the one after the final CRLF, are dropped so they are not
    // taken for rows with the wrong cell count.
    while (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    if (lines.isEmpty() || !lines.first().startsWith("time")) {
        return fail(QStringLiteral("the first line is not a header starting with \"time\""));
    }
    const QList<QByteArray> header = lines.first().split(',');
    std::vector<Channel> channels;
    // Cell 0 is the time. Each later header cell becomes a channel whose kind is taken from its
    // name alone.
    for (qsizetype i = 1; i < header.size(); ++i) {
        const QString name = QString::fromUtf8(header[i]);
        channels.push_back(Channel{name, channelKindOf(name)});
    }
    std::vector<MonitorSample> samples;
    for (qsizetype row = 1; row < lines.size(); ++row) {
        const QList<QByteArray> cells = lines[row].split(',');
        if (cells.size() != header.size()) {
            return fail(QStringLiteral("line %1 has %2 cells, the header %3").arg(row + 1).arg(cells.size()).arg(header.size()));
        }
        const QDateTime time = QDateTime::fromString(QString::fromUtf8(cells[0]), Qt::ISODateWithMs);
        if (!time.isValid()) {
            return fail(QStringLiteral("line %1: '%2' is not a time").arg(row + 1).arg(QString::fromUtf8(cells[0])));
        }
        MonitorSample sample{time.toMSecsSinceEpoch(), {}};
        for (qsizetype i = 1; i < cells.size(); ++i) {
            // An empty cell means the sample lacked that channel, so it is left out rather than
            // read as 0.
            if (cells[i].isEmpty()) {
                continue;
            }
            bool ok = false;
            const double value = cells[i].toDouble(&ok);
            if (!ok) {
                return fail(QStringLiteral("line %1: '%2' is not a number").arg(row + 1).arg(QString::fromUtf8(cells[i])));
            }
            sample.values.push_back(ChannelValue{channels[size_t(i - 1)], value});
        }
        samples.push_back(std::move(sample));
    }
    return samples;
}

QByteArray exportSamples(const std::vector<MonitorSample>& samples, ExportFormat format) {
    // Every format other than csv is written as NDJSON.
    return format == ExportFormat::csv ? samplesCsv(samples) : samplesNdjson(samples);
}

} // namespace tarvik
