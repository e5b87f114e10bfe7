/*
 * Checks the sample export formats, the metrics exposition text, listen address parsing and the
 * metrics HTTP server. Two fixed samples drive the export tests. The later one has only the fan
 * channel, so it exercises how a missing channel comes out: as an absent key in NDJSON and as an
 * empty cell in CSV. CSV is also read back through samplesFromCsv, which must reject malformed
 * text with a message. The last test serves kSample on a free loopback port and runs an external
 * Python script that fetches /metrics and an unknown path, parses the body with the Prometheus
 * client parser and prints what it found as JSON.
 */
#include "monitor/MetricsServer.h"
#include "monitor/MetricsText.h"
#include "monitor/SampleExport.h"

#include "support/EventWait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

// One channel of each kind, with values exact in binary (51.5, 0.125), so double equality holds
// after a round trip through text.
const MonitorSample kSample{
    1'765'620'000'500,
    {{{QStringLiteral("CPU_0_DIE"), ChannelKind::temperature}, 51.5},
     {{QStringLiteral("Fan00"), ChannelKind::fan}, 1800},
     {{QStringLiteral("cpu"), ChannelKind::use}, 0.125}}};
// Two seconds after kSample and with only the fan, so the die and cpu columns are gaps in this
// row.
const MonitorSample kLater{1'765'620'002'500, {{{QStringLiteral("Fan00"), ChannelKind::fan}, 1750}}};

} // namespace

TEST(SampleExport, NdjsonLinesAreEachAWholeObject) {
    const QByteArray text = samplesNdjson({kSample, kLater});
    const QList<QByteArray> lines = text.split('\n');
    // Two objects plus the empty piece after the final newline give three parts.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].isEmpty()) << "the text ends with a newline";
    QJsonParseError error{};
    const QJsonObject first = QJsonDocument::fromJson(lines[0], &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << lines[0].toStdString();
    // The millisecond part of the epoch time is kept: the trailing 500 ms shows as .500 before the
    // Z.
    EXPECT_EQ(first.value(QStringLiteral("time")).toString(), QStringLiteral("2025-12-13T10:00:00.500Z"));
    EXPECT_EQ(first.value(QStringLiteral("temperatures")).toObject().value(QStringLiteral("CPU_0_DIE")).toDouble(), 51.5);
    EXPECT_EQ(first.value(QStringLiteral("fans")).toObject().value(QStringLiteral("Fan00")).toInt(), 1800);
    EXPECT_EQ(first.value(QStringLiteral("use")).toObject().value(QStringLiteral("cpu")).toDouble(), 0.125);
    const QJsonObject second = QJsonDocument::fromJson(lines[1], &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    // toObject on a missing key also yields an empty object, so this passes whether the key is
    // absent or written as an empty object.
    EXPECT_TRUE(second.value(QStringLiteral("temperatures")).toObject().isEmpty()) << "absent stays absent";
}

TEST(SampleExport, CsvHasAColumnPerChannelAndEmptyCellsForGaps) {
    // After the time column come the channel names, here in the order kSample lists them. Lines
    // end in CRLF, and the later sample's missing channels are empty cells, not 0.
    EXPECT_EQ(samplesCsv({kSample, kLater}),
              "time,CPU_0_DIE,Fan00,cpu\r\n"
              "2025-12-13T10:00:00.500Z,51.5,1800,0.125\r\n"
              "2025-12-13T10:00:02.500Z,,1750,\r\n");
    // With no samples, only the header line remains.
    EXPECT_EQ(samplesCsv({}), "time\r\n");
    // The CSV carries only channel names, so this equality (kinds included) needs the kinds
    // recovered from the names: Fan00 as fan, cpu as use.
    EXPECT_EQ(samplesFromCsv(samplesCsv({kSample, kLater})), (std::vector<MonitorSample>{kSample, kLater}));
    // Each bad input fails one way: empty text, a first column not named time, an unparseable
    // time, a non-numeric cell, and a row with more cells than the header. These use LF line ends,
    // unlike the CRLF the writer produces.
    for (const char* bad : {"", "when,CPU_0_DIE\n", "time,CPU_0_DIE\nyesterday,40\n", "time,CPU_0_DIE\n2025-12-13T10:00:00Z,warm\n",
                            "time,CPU_0_DIE\n2025-12-13T10:00:00Z,40,41\n"}) {
        QString error;
        EXPECT_FALSE(samplesFromCsv(bad, &error)) << bad;
        EXPECT_FALSE(error.isEmpty());
    }
    // Only exact names are accepted; "json" is not taken for ndjson.
    EXPECT_EQ(exportFormatFromName(QStringLiteral("ndjson")), ExportFormat::ndjson);
    EXPECT_FALSE(exportFormatFromName(QStringLiteral("json")));
}

TEST(MetricsText, EscapesLabelValues) {
    // In plain characters the input is a"b\c, a newline, then d. The quote, the backslash and the
    // newline each gain a backslash, the newline becoming the two characters \n.
    EXPECT_EQ(escapeLabelValue(QStringLiteral("a\"b\\c\nd")), QStringLiteral("a\\\"b\\\\c\\nd"));
    // With no sample the TYPE lines are still written, but no labelled series lines.
    const QByteArray empty = metricsText(std::nullopt);
    EXPECT_TRUE(empty.contains("# TYPE tarvik_temperature_celsius gauge"));
    EXPECT_FALSE(empty.contains("tarvik_temperature_celsius{"));
}

TEST(ListenAddress, ParsesLoopbackAddressesAndRefusesTheRest) {
    const auto v4 = ListenAddress::parse(QStringLiteral("127.0.0.1:9101"));
    ASSERT_TRUE(v4);
    EXPECT_EQ(v4->address, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(v4->port, 9101);
    EXPECT_EQ(ListenAddress::parse(QStringLiteral("[::1]:80"))->address, QHostAddress(QHostAddress::LocalHostIPv6));
    // A bare port means IPv4 loopback.
    EXPECT_EQ(ListenAddress::parse(QStringLiteral("9200"))->address, QHostAddress(QHostAddress::LocalHost));
    // Refused in turn: empty text, no host, a host name, no colon, port 0, a port above 65535, an
    // octet above 255, and an empty port.
    for (const char* bad : {"", ":9101", "localhost:9101", "127.0.0.19101", "127.0.0.1:0", "127.0.0.1:70000",
                            "300.1.1.1:80", "127.0.0.1:"}) {
        EXPECT_FALSE(ListenAddress::parse(QString::fromLatin1(bad))) << bad;
    }
}

// A real HTTP client (Python's) fetches /metrics over loopback and parses it with Prometheus' own
// text parser; the families and samples it found come back as JSON.
TEST(MetricsServer, ServesAnExpositionPrometheusParses) {
    // The lambda supplies the exposition body, built from kSample.
    MetricsServer server([] { return metricsText(kSample); });
    QString error;
    // Port 0 lets the system choose a free port; server.port() then reports it to the script.
    ASSERT_TRUE(server.listen(ListenAddress{QHostAddress(QHostAddress::LocalHost), 0}, &error)) << error.toStdString();
    const QString script = QStringLiteral(R"(
import json, sys, urllib.request, urllib.error
from prometheus_client.parser import text_string_to_metric_families
base = "http://127.0.0.1:%s" % sys.argv[1]
with urllib.request.urlopen(base + "/metrics") as reply:
    ctype = reply.headers["Content-Type"]
    text = reply.read().decode("utf-8")
found = {}
for family in text_string_to_metric_families(text):
    for s in family.samples:
        found[s.name + json.dumps(s.labels, sort_keys=True)] = s.value
try:
    urllib.request.urlopen(base + "/other")
    missing = 200
except urllib.error.HTTPError as e:
    missing = e.code
print(json.dumps({"contentType": ctype, "samples": found, "missing": missing}))
)");
    QProcess python;
    // Debian's own interpreter, which has the python3-prometheus-client package.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, QString::number(server.port())});
    // The script's non-zero exit shows its stderr in the failure message below.
    ASSERT_TRUE(test::waitUntil([&python] { return python.state() == QProcess::NotRunning; }));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject result = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    EXPECT_EQ(result.value(QStringLiteral("contentType")).toString(), QString::fromLatin1(kMetricsContentType));
    EXPECT_EQ(result.value(QStringLiteral("missing")).toInt(), 404);
    const QJsonObject samples = result.value(QStringLiteral("samples")).toObject();
    // Each key is a sample name followed by its labels as sorted-key JSON with json.dumps' default
    // separators, hence the space after the colon.
    EXPECT_EQ(samples.value(QStringLiteral("tarvik_temperature_celsius{\"sensor\": \"CPU_0_DIE\"}")).toDouble(), 51.5);
    EXPECT_EQ(samples.value(QStringLiteral("tarvik_fan_rpm{\"fan\": \"Fan00\"}")).toDouble(), 1800);
    EXPECT_EQ(samples.value(QStringLiteral("tarvik_use_ratio{\"resource\": \"cpu\"}")).toDouble(), 0.125);
    // The timestamp gauge is in seconds: 1'765'620'000'500 ms becomes 1'765'620'000.5, and having
    // no labels prints as {}.
    EXPECT_EQ(samples.value(QStringLiteral("tarvik_sample_timestamp_seconds{}")).toDouble(), 1'765'620'000.5);
}
