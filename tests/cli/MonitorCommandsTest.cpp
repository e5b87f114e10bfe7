/*
 * Tests the sensors --watch, monitor and export commands against a scripted SMC driver that
 * answers only the CPU die key, reading from a queue of temperatures. Watch output is checked line
 * by line as JSON, monitor is checked for alert crossings and the commands it runs, and export
 * reads back the samples that monitor stored. The export test writes its own samples straight into
 * the MonitorStore of the default history database and checks the time window and the refusal of
 * bad options.
 */
#include "InEnglish.h"
#include "cli/Command.h"
#include "history/HistoryDatabase.h"
#include "monitor/MonitorStore.h"
#include "smc/FourCharCode.h"

#include "support/Fixtures.h"
#include "support/SMCFakes.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <deque>

using namespace tarvik;

namespace {

struct Outcome {
    int status;
    QString out;
    QString err;
};

// Runs the CLI with string-backed streams and returns the status together with both outputs.
Outcome run(Services& services, const QStringList& arguments) {
    QString out, err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int status = cli::runCli(arguments, services, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return {status, out, err};
}

// An SMC with one sensor, the CPU die, reading the given temperatures one after the other (the last
// one from then on), and no fans.
SMCDriverOpener dieReading(std::vector<double> celsius) {
    // The queue is shared, so every driver this opener hands out, and every request, reads from
    // the same sequence.
    auto values = std::make_shared<std::deque<double>>(celsius.begin(), celsius.end());
    return [values]() -> SMCExpected<std::shared_ptr<SMCDriver>> {
        return std::shared_ptr<SMCDriver>(
            std::make_shared<test::ScriptedSMCDriver>([values](quint32, const SMCParamStruct& request) {
                SMCParamStruct answer;
                // Any key other than the CPU die's is answered with result 132, so the commands
                // see only that one sensor.
                if (request.key != fourCharCode("TC0F")) {
                    answer.result = 132; // not found
                    return test::answerWith(answer);
                }
                // The value at the front is read, but it is removed only while others remain
                // behind it, so the last value repeats from then on.
                const double value = values->front();
                if (values->size() > 1) {
                    values->pop_front();
                }
                // The temperature is encoded as a signed value with 8 fractional bits, high byte
                // first: 50 °C gives 12800, that is 0x3200, which goes out as bytes 0x32 and 0x00.
                const auto whole = static_cast<qint16>(value * 256);
                answer.bytes[0] = quint8(quint16(whole) >> 8);
                answer.bytes[1] = quint8(whole & 0xff);
                return test::answerWith(answer);
            }));
    };
}

} // namespace

TEST(SensorsWatch, EveryLineIsOneJsonObject) {
    Services services;
    // Three samples at 0.05 s intervals read 50, 51 and 52 in turn.
    services.openSMCDriver = dieReading({50, 51, 52});
    const Outcome watch = run(services, {QStringLiteral("sensors"), QStringLiteral("--watch"), QStringLiteral("--json"),
                                         QStringLiteral("--interval"), QStringLiteral("0.05"), QStringLiteral("--count"),
                                         QStringLiteral("3")});
    ASSERT_EQ(watch.status, 0) << watch.err.toStdString();
    const QStringList lines = watch.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << watch.out.toStdString();
    for (int i = 0; i < 3; ++i) {
        QJsonParseError error{};
        const QJsonObject line = QJsonDocument::fromJson(lines[i].toUtf8(), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << lines[i].toStdString();
        // The command reports key TC0F as CPU_0_DIE, and line i carries 50 + i.
        EXPECT_EQ(line.value(QStringLiteral("temperatures")).toObject().value(QStringLiteral("CPU_0_DIE")).toDouble(),
                  50 + i);
        EXPECT_TRUE(line.value(QStringLiteral("fans")).toObject().isEmpty());
    }

    // With an empty opener the SMC cannot be opened.
    services.openSMCDriver = {};
    const test::InEnglish english;
    const Outcome noSmc = run(services, {QStringLiteral("sensors"), QStringLiteral("--watch"), QStringLiteral("--json"),
                                        QStringLiteral("--count"), QStringLiteral("1")});
    ASSERT_EQ(noSmc.status, 0);
    EXPECT_TRUE(noSmc.err.contains(QStringLiteral("cannot open the SMC")));
    EXPECT_EQ(noSmc.out.count(u'\n'), 1) << "the problem stays on standard error";
    // Even without an SMC, the watch still prints one JSON line, and that line has four members.
    EXPECT_EQ(QJsonDocument::fromJson(noSmc.out.toUtf8()).object().size(), 4);
}

TEST(SensorsWatch, RefusesBadOptions) {
    Services services;
    // Each of these must fail with status 2 and print nothing on standard output: a zero interval,
    // an interval that is not a number, a negative count, and an unknown option.
    for (const QStringList& bad : {QStringList{QStringLiteral("--interval"), QStringLiteral("0")},
                                   QStringList{QStringLiteral("--interval"), QStringLiteral("soon")},
                                   QStringList{QStringLiteral("--count"), QStringLiteral("-1")},
                                   QStringList{QStringLiteral("--colour")}}) {
        const Outcome outcome = run(services, QStringList{QStringLiteral("sensors"), QStringLiteral("--watch")} + bad);
        EXPECT_EQ(outcome.status, 2) << bad.join(u' ').toStdString();
        EXPECT_TRUE(outcome.out.isEmpty());
    }
}

TEST(MonitorCommand, RunsTheCommandOncePerCrossingAndRecords) {
    test::TempTree tree;
    const QString log = tree.path(QStringLiteral("alerts.log"));
    Services services;
    // 85 below, 91 and 92 one crossing, 80 cleared (below 90 - 3), 95 a second crossing.
    services.openSMCDriver = dieReading({85, 91, 92, 89, 80, 95, 96});
    // The command appends the alert's state, sensor, value and threshold from its environment to
    // the log, then prints some chatter, which must not reach the CLI's standard output.
    const Outcome monitor = run(
        services, {QStringLiteral("monitor"), QStringLiteral("--alert"), QStringLiteral("CPU_0_DIE>90"),
                   QStringLiteral("--interval"), QStringLiteral("0.05"), QStringLiteral("--count"), QStringLiteral("7"),
                   QStringLiteral("--json"), QStringLiteral("--exec"),
                   QStringLiteral("echo \"$TARVIK_ALERT_STATE $TARVIK_ALERT_SENSOR $TARVIK_ALERT_VALUE "
                                  "$TARVIK_ALERT_THRESHOLD\" >> '%1'; echo chatter")
                       .arg(log)});
    ASSERT_EQ(monitor.status, 0) << monitor.err.toStdString();

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList runs = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    runs.sort(); // the commands run side by side
    // Values appear as the command saw them: the crossing readings 91 and 95, the clearing reading
    // 80, and the threshold 90.
    EXPECT_EQ(runs, (QStringList{QStringLiteral("cleared CPU_0_DIE 80 90"), QStringLiteral("raised CPU_0_DIE 91 90"),
                                 QStringLiteral("raised CPU_0_DIE 95 90")}));

    const QStringList events = monitor.out.split(u'\n', Qt::SkipEmptyParts);
    // The three events are raised, cleared and raised, so the second is the clearing.
    ASSERT_EQ(events.size(), 3) << "the commands' own output stays off standard output: " << monitor.out.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(events[1].toUtf8()).object().value(QStringLiteral("state")).toString(),
              QStringLiteral("cleared"));

    // The samples went into the sensor history, which export reads back.
    const Outcome exported = run(services, {QStringLiteral("export"), QStringLiteral("--window"), QStringLiteral("1h"),
                                            QStringLiteral("--format"), QStringLiteral("csv")});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    const QStringList rows = exported.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The heading plus at least the seven samples taken by monitor.
    ASSERT_GE(rows.size(), 8);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("time,CPU_0_DIE")));
}

TEST(ExportCommand, WritesNdjsonToAFileAndRefusesBadWindows) {
    QString error;
    auto database = HistoryDatabase::open(HistoryDatabase::defaultPath(), &error);
    ASSERT_TRUE(database && MonitorStore::prepare(*database, &error)) << error.toStdString();
    {
        MonitorStore store(*database);
        // One sample from a minute ago, at 30, and one from three hours ago, at 20, both on the
        // temperature key TA0P.
        store.add(MonitorSample{QDateTime::currentMSecsSinceEpoch() - 60'000,
                                {{{QStringLiteral("TA0P"), ChannelKind::temperature}, 30}}});
        store.add(MonitorSample{QDateTime::currentMSecsSinceEpoch() - 3 * 3600'000,
                                {{{QStringLiteral("TA0P"), ChannelKind::temperature}, 20}}});
    }
    test::TempTree tree;
    Services services;
    const QString file = tree.path(QStringLiteral("out.ndjson"));
    // With --output, the NDJSON goes to the file and nothing goes to standard output.
    const Outcome written = run(services, {QStringLiteral("export"), QStringLiteral("--window"), QStringLiteral("10m"),
                                           QStringLiteral("--format"), QStringLiteral("ndjson"), QStringLiteral("--output"),
                                           file});
    ASSERT_EQ(written.status, 0) << written.err.toStdString();
    EXPECT_TRUE(written.out.isEmpty());
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    bool sawRecent = false;
    // Every non-empty line is one JSON object; the blank piece after the final newline is skipped.
    for (const QByteArray& line : text.readAll().split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        const QJsonObject sample = QJsonDocument::fromJson(line).object();
        const double value = sample.value(QStringLiteral("temperatures")).toObject().value(QStringLiteral("TA0P")).toDouble();
        EXPECT_NE(value, 20) << "three hours back lies outside a 10-minute window";
        sawRecent = sawRecent || value == 30;
    }
    EXPECT_TRUE(sawRecent);

    // Each of these must fail with status 2: no window at all, a window that is not a duration, an
    // unreadable --from, and an unknown format.
    for (const QStringList& bad : {QStringList{}, QStringList{QStringLiteral("--window"), QStringLiteral("ten")},
                                   QStringList{QStringLiteral("--from"), QStringLiteral("yesterday")},
                                   QStringList{QStringLiteral("--window"), QStringLiteral("1h"), QStringLiteral("--format"),
                                               QStringLiteral("xml")}}) {
        EXPECT_EQ(run(services, QStringList{QStringLiteral("export")} + bad).status, 2) << bad.join(u' ').toStdString();
    }
}
