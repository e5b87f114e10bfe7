/*
 * Implements three commands on the sensor recorder. sensors --watch prints each sample; monitor
 * records samples, raises alerts, and can serve metrics and run shell commands; export reads a
 * time range back out of the history database. The two sampling commands share the option checks
 * and sampleUntilDone, which runs a local event loop until the sample count is reached or a signal
 * arrives. Monitor builds everything (database, rules, metrics server, alert handler) before
 * sampling starts. After sampling stops, it waits up to ten seconds for --exec children still
 * running. Exit status is 0 on success, 1 on failure, 2 on usage errors, and 130 after Ctrl-C.
 */
#include "cli/MonitorCommands.h"

#include "util/Interrupt.h"
#include "cli/Options.h"
#include "monitor/AlertRule.h"
#include "monitor/MetricsServer.h"
#include "monitor/MetricsText.h"
#include "monitor/Recorder.h"
#include "monitor/SensorMonitor.h"
#include "monitor/SampleExport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>

#include <unistd.h>

#include <cmath>

namespace tarvik::cli {

namespace {

// Exit statuses: 2 for bad arguments, 1 for a database, listen or write failure, and 130 (128 plus
// SIGINT) after Ctrl-C.
constexpr int kUsageError = 2;
constexpr int kFailure = 1;
constexpr int kInterrupted = 130;
// Bounds accepted for --interval, in seconds: 0.05 gives a sample every 50 ms, 3600 one per hour.
constexpr double kShortestIntervalSeconds = 0.05;
constexpr double kLongestIntervalSeconds = 3600;
// How long the monitor waits, when it stops, for --exec commands still running.
constexpr int kExecDrainMilliseconds = 10000;

std::optional<std::chrono::milliseconds> intervalOption(const QCommandLineParser& parser,
                                                        const QCommandLineOption& option, const QString& command,
                                                        QTextStream& err) {
    // Without --interval the period is 2 s.
    if (!parser.isSet(option)) {
        return std::chrono::seconds(2);
    }
    bool ok = false;
    const double seconds = parser.value(option).toDouble(&ok);
    // Written as a negated range test so that a NaN, which fails every comparison, is also
    // refused.
    if (!ok || !(seconds >= kShortestIntervalSeconds && seconds <= kLongestIntervalSeconds)) {
        err << "tarvik-cli " << command << ": "
            << QCoreApplication::translate("Cli", "--interval 接受 %1 到 %2 秒")
                   .arg(kShortestIntervalSeconds)
                   .arg(kLongestIntervalSeconds)
            << '\n';
        return std::nullopt;
    }
    // llround rounds to the nearest millisecond, so 0.0504 s becomes 50 ms.
    return std::chrono::milliseconds(qint64(std::llround(seconds * 1000)));
}

// --count: 0 (the default) for no limit.
std::optional<int> countOption(const QCommandLineParser& parser, const QCommandLineOption& option,
                               const QString& command, QTextStream& err) {
    if (!parser.isSet(option)) {
        // Absent means 0, which sampleUntilDone reads as no limit; an explicit 0 is refused below,
        // so only leaving the option out gives that.
        return 0;
    }
    bool ok = false;
    const int count = parser.value(option).toInt(&ok);
    if (!ok || count < 1) {
        err << "tarvik-cli " << command << ": "
            << QCoreApplication::translate("Cli", "--count 接受样本的个数，为 1 或更大的整数") << '\n';
        return std::nullopt;
    }
    return count;
}

QString sampleLine(const MonitorSample& sample) {
    // The sample's local time as HH:mm:ss, then each channel as its name and formatted value, with
    // two spaces between fields.
    QStringList parts{QDateTime::fromMSecsSinceEpoch(sample.timeMs).toString(QStringLiteral("HH:mm:ss"))};
    for (const ChannelValue& entry : sample.values) {
        parts.append(entry.channel.name + u' ' + channelValueText(entry.channel.kind, entry.value));
    }
    return parts.join(QStringLiteral("  "));
}

// Samples through the platform's sources until `count` samples were taken (0: no limit) or a
// signal came; `each` gets every sample. Gives the exit status: 0, or 130 after Ctrl-C.
int sampleUntilDone(Recorder& recorder, int count, const std::function<void(const MonitorSample&)>& each) {
    QEventLoop loop;
    int taken = 0;
    int status = 0;
    // The guard lives only as long as the loop. Its callback quits the loop and sets 130 for
    // SIGINT and 0 for SIGTERM, so SIGTERM ends the command as a normal finish.
    InterruptGuard guard([&loop, &status](int signal) {
        status = signal == SIGINT ? kInterrupted : 0;
        loop.quit();
    });
    QObject::connect(&recorder, &Recorder::sampled, &loop, [&](const MonitorSample& sample) {
        each(sample);
        // `taken` only counts when there is a limit. With count 3, the third sample reaches `each`
        // and then quits the loop.
        if (count > 0 && ++taken >= count) {
            loop.quit();
        }
    });
    // Starting after the connection is made lets a sample emitted as soon as sampling begins reach
    // the handler. Stopping after exec returns ends sampling before the guard restores the earlier
    // handlers.
    recorder.start();
    loop.exec();
    recorder.stop();
    return status;
}

// The platform's readings; when the SMC cannot be opened, says `withoutSmc` on `err` with the
// reason for %1.
std::unique_ptr<PlatformSampleSource> platformSource(Services& services, const QString& command,
                                                     const QString& withoutSmc, QTextStream& err) {
    auto source = std::make_unique<PlatformSampleSource>(services);
    // A missing SMC is not fatal: the warning is printed and the source is still returned and
    // used.
    if (const auto problem = source->smcProblem()) {
        err << "tarvik-cli " << command << ": " << withoutSmc.arg(problem->description()) << '\n';
    }
    return source;
}

std::shared_ptr<HistoryDatabase> openMonitorHistory(const QString& command, QTextStream& err) {
    QString error;
    // Opens the history at the default path and prepares it for MonitorStore. Either failure
    // prints the error and gives null, which callers turn into exit status 1.
    std::shared_ptr<HistoryDatabase> database = HistoryDatabase::open(HistoryDatabase::defaultPath(), &error);
    if (!database || !MonitorStore::prepare(*database, &error)) {
        err << "tarvik-cli " << command << ": "
            << QCoreApplication::translate("Cli", "无法打开传感器历史：%1").arg(error) << '\n';
        return nullptr;
    }
    return database;
}

// Parses "90s", "10m", "1h", "24h", "7d" (a bare number is seconds).
std::optional<qint64> windowMilliseconds(const QString& text) {
    // One to seven digits and an optional unit; surrounding whitespace is trimmed, but none is
    // allowed between number and unit. "90" gives 90000 ms and "7d" gives 7 × 86400000 = 604800000
    // ms. "0m" matches but gives nullopt. Seven digits of days stay far inside qint64.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,7})([smhd]?)$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const qint64 amount = match.captured(1).toLongLong();
    const QString unit = match.captured(2);
    const qint64 scale = unit == u"d" ? 86'400'000 : unit == u"h" ? 3'600'000 : unit == u"m" ? 60'000 : 1000;
    return amount > 0 ? std::optional<qint64>(amount * scale) : std::nullopt;
}

std::optional<qint64> timeOption(const QString& text) {
    // Tries ISO 8601 with milliseconds first, then plain ISO 8601. Qt reads a time without an
    // offset as local time.
    QDateTime time = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!time.isValid()) {
        time = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    }
    return time.isValid() ? std::optional<qint64>(time.toMSecsSinceEpoch()) : std::nullopt;
}

} // namespace

// Both options are parsed and checked before the recorder is built, so a usage error opens no
// sensor source.
int watchSensors(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) {
    const QString command = QStringLiteral("sensors");
    QCommandLineParser parser;
    const QCommandLineOption watch(QStringLiteral("watch"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption interval(QStringLiteral("interval"), QString(), QStringLiteral("seconds"));
    const QCommandLineOption count(QStringLiteral("count"), QString(), QStringLiteral("samples"));
    parser.addOptions({watch, json, interval, count});
    if (!parseCommandOptions(parser, command, arguments, err)) {
        return kUsageError;
    }
    const auto period = intervalOption(parser, interval, command, err);
    // Both values are parsed before either is checked, so a command with two bad values reports
    // both.
    const auto samples = countOption(parser, count, command, err);
    if (!period || !samples) {
        return kUsageError;
    }
    RecorderOptions options;
    options.interval = *period;
    // Watching keeps no history: a few samples in memory, nothing in the database.
    options.memorySpan = *period * 2;
    // No database is given to this recorder, unlike monitor's.
    Recorder recorder(
        platformSource(services, command,
                       QCoreApplication::translate("Cli", "无法打开 SMC（%1）；各行只有使用率数据"), err),
        options);
    const bool asJson = parser.isSet(json);
    return sampleUntilDone(recorder, *samples, [&](const MonitorSample& sample) {
        if (asJson) {
            out << sampleJsonLine(sample);
        } else {
            out << sampleLine(sample) << '\n';
        }
        // Each line is flushed at once so a reader on a pipe sees it without waiting for the
        // buffer to fill.
        out.flush();
    });
}

QString MonitorCommand::summary() const {
    return QCoreApplication::translate("Cli", "记录传感器、发出警报并提供 /metrics");
}

QString MonitorCommand::usage() const {
    return QCoreApplication::translate(
        "Cli", "用法：tarvik-cli monitor [--interval S] [--alert RULE]... [--exec CMD] [--listen ADDR]\n"
               "                         [--count N] [--json] [--no-record]\n"
               "  每 S 秒（默认 2 秒）采样一次传感器、风扇以及处理器、内存和硬盘的使用率，\n"
               "  除非给出 --no-record，否则存入本地传感器历史（保留 7 天）。\n"
               "  --alert NAME>VALUE 或 NAME<VALUE（可重复）：通道越过该值时发出警报；\n"
               "        回到阈值另一侧并超出一个区间（3 度、100 rpm、使用率 0.05）后解除。\n"
               "        不给 --alert 时，每个温度传感器高于 90 度即报警。名称同 'sensors --watch'。\n"
               "  --exec CMD：每次警报和每次解除都用 /bin/sh 运行 CMD，其环境中带有\n"
               "        TARVIK_ALERT_SENSOR、TARVIK_ALERT_VALUE、TARVIK_ALERT_THRESHOLD、TARVIK_ALERT_RULE\n"
               "        和 TARVIK_ALERT_STATE（raised 或 cleared）。\n"
               "  --listen ADDR：在 http://ADDR/metrics 以 Prometheus 文本格式提供最新读数；\n"
               "        ADDR 为 127.0.0.1:PORT、[::1]:PORT 或单独的 PORT（回环地址）。\n"
               "  --count N：采样 N 次后停止。--json：每个警报输出为一行 JSON。\n"
               "  一直运行到 Ctrl-C（退出状态 130）或 SIGTERM（0）。");
}

// Checks run in this order: interval and count, alert rules, listen address, then the database.
// Each check returns before anything later is opened, so a bad --alert never touches the history.
int MonitorCommand::execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) {
    const QString command = name();
    QCommandLineParser parser;
    const QCommandLineOption interval(QStringLiteral("interval"), QString(), QStringLiteral("seconds"));
    const QCommandLineOption alert(QStringLiteral("alert"), QString(), QStringLiteral("rule"));
    const QCommandLineOption exec(QStringLiteral("exec"), QString(), QStringLiteral("command"));
    const QCommandLineOption listen(QStringLiteral("listen"), QString(), QStringLiteral("address"));
    const QCommandLineOption count(QStringLiteral("count"), QString(), QStringLiteral("samples"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption noRecord(QStringLiteral("no-record"));
    parser.addOptions({interval, alert, exec, listen, count, json, noRecord});
    if (!parseCommandOptions(parser, command, arguments, err)) {
        return kUsageError;
    }
    const auto period = intervalOption(parser, interval, command, err);
    const auto samples = countOption(parser, count, command, err);
    if (!period || !samples) {
        return kUsageError;
    }
    std::vector<AlertRule> rules;
    // Each --alert is parsed on its own. The first that fails stops the command with its error;
    // the accepted rules keep the command-line order.
    for (const QString& text : parser.values(alert)) {
        QString error;
        const auto rule = AlertRule::parse(text, &error);
        if (!rule) {
            err << "tarvik-cli monitor: --alert " << error << '\n';
            return kUsageError;
        }
        rules.push_back(*rule);
    }
    std::optional<ListenAddress> where;
    if (parser.isSet(listen)) {
        where = ListenAddress::parse(parser.value(listen));
        if (!where) {
            err << "tarvik-cli monitor: "
                << QCoreApplication::translate("Cli", "--listen 接受 127.0.0.1:PORT、[::1]:PORT 或 PORT，而不是 '%1'")
                       .arg(parser.value(listen))
                << '\n';
            return kUsageError;
        }
    }

    std::shared_ptr<HistoryDatabase> database;
    // Left null with --no-record, and the recorder is then given that null database.
    if (!parser.isSet(noRecord)) {
        database = openMonitorHistory(command, err);
        if (!database) {
            return kFailure;
        }
    }
    RecorderOptions options;
    options.interval = *period;
    // The monitor serves the latest readings and keeps its history in the database; ten minutes
    // in memory are plenty for it.
    options.memorySpan = std::chrono::minutes(10);
    // The rules follow the sensors as they appear: the --alert rules, or without any the default of
    // each channel's kind.
    SensorMonitor monitor(
        std::make_unique<Recorder>(
            platformSource(services, command,
                           QCoreApplication::translate("Cli", "无法打开 SMC（%1）；只监视使用率数据"), err),
            options, database),
        nullptr);
    // The third field is true exactly when no --alert was given.
    monitor.setAlertChoice(MonitorSettings::AlertChoice{rules, {}, rules.empty()});
    // A reference into the monitor, which owns the recorder; the monitor outlives every use below.
    Recorder& recorder = monitor.recorder();

    std::unique_ptr<MetricsServer> server;
    if (where) {
        // The server builds its text on each request from the recorder's latest in-memory sample.
        // The lambda holds the recorder by reference, and the recorder outlives the server, which
        // is declared after the monitor.
        server = std::make_unique<MetricsServer>([&recorder] { return metricsText(recorder.memory().latest()); });
        QString error;
        if (!server->listen(*where, &error)) {
            err << "tarvik-cli monitor: "
                << QCoreApplication::translate("Cli", "无法在 %1 上监听：%2").arg(parser.value(listen), error) << '\n';
            return kFailure;
        }
        const QString host = where->address.protocol() == QAbstractSocket::IPv6Protocol
                                 ? u'[' + where->address.toString() + u']'
                                 : where->address.toString();
        err << "tarvik-cli monitor: "
            << QCoreApplication::translate("Cli", "指标位于 %1")
                   .arg(QStringLiteral("http://%1:%2/metrics").arg(host).arg(server->port()))
            << '\n';
        // Flushed so that the address appears before the command blocks in the sampling loop.
        err.flush();
    }

    const QString execCommand = parser.value(exec);
    const bool asJson = parser.isSet(json);
    // Commands still running when sampling ends get a moment to finish, so none is cut off by the
    // exit: this loop waits for the last of them.
    QEventLoop drain;
    // Counts the --exec children not yet finished. runExec raises it; the finished and
    // failed-to-start handlers lower it; reaching 0 quits `drain`.
    int running = 0;
    const auto runExec = [&](const AlertEvent& event) {
        // Parented to the recorder, so a child object left over when the recorder goes is deleted
        // with it. Normally deleteLater frees it once it has ended.
        auto* process = new QProcess(&recorder);
        // The child gets the whole current environment plus five TARVIK_ALERT_* variables
        // describing the event.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TARVIK_ALERT_SENSOR"), event.rule.channel);
        environment.insert(QStringLiteral("TARVIK_ALERT_VALUE"), QString::number(event.value));
        environment.insert(QStringLiteral("TARVIK_ALERT_THRESHOLD"), QString::number(event.rule.threshold));
        environment.insert(QStringLiteral("TARVIK_ALERT_RULE"), event.rule.text());
        environment.insert(QStringLiteral("TARVIK_ALERT_STATE"),
                           event.raised ? QStringLiteral("raised") : QStringLiteral("cleared"));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->setInputChannelMode(QProcess::ForwardedInputChannel);
        // Whatever the command prints goes to standard error: standard output carries the alerts.
        process->setChildProcessModifier([] { ::dup2(STDERR_FILENO, STDOUT_FILENO); });
        ++running;
        QObject::connect(process, &QProcess::finished, process, [&, process](int code, QProcess::ExitStatus) {
            if (--running == 0) {
                drain.quit();
            }
            // Only a nonzero exit code is reported. The process object is deleted after this slot
            // returns.
            if (code != 0) {
                err << "tarvik-cli monitor: "
                    << QCoreApplication::translate("Cli", "--exec 结束，退出状态为 %1").arg(code) << '\n';
                err.flush();
            }
            process->deleteLater();
        });
        QObject::connect(process, &QProcess::errorOccurred, process, [&, process](QProcess::ProcessError e) {
            // Only FailedToStart lowers the count, because in that case Qt never emits finished.
            // For other errors finished follows and does the accounting.
            if (e == QProcess::FailedToStart) {
                if (--running == 0) {
                    drain.quit();
                }
                err << "tarvik-cli monitor: "
                    << QCoreApplication::translate("Cli", "--exec 无法启动：%1").arg(process->errorString()) << '\n';
                err.flush();
                process->deleteLater();
            }
        });
        // The --exec text is handed whole to /bin/sh -c, so the shell does all word splitting and
        // quoting.
        process->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), execCommand});
    };

    // Each alert is written and flushed before its --exec command is started.
    QObject::connect(&monitor, &SensorMonitor::alert, &monitor, [&](const AlertEvent& event) {
        const ChannelKind kind = channelKindOf(event.rule.channel);
        if (asJson) {
            // One compact JSON object per line, with no formatVersion field.
            out << QJsonDocument(QJsonObject{{QStringLiteral("time"), sampleTimeText(event.timeMs)},
                                             {QStringLiteral("state"), event.raised ? QStringLiteral("raised")
                                                                                    : QStringLiteral("cleared")},
                                             {QStringLiteral("sensor"), event.rule.channel},
                                             {QStringLiteral("value"), event.value},
                                             {QStringLiteral("threshold"), event.rule.threshold},
                                             {QStringLiteral("rule"), event.rule.text()}})
                       .toJson(QJsonDocument::Compact)
                << '\n';
        } else {
            const QString time = QDateTime::fromMSecsSinceEpoch(event.timeMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // Value and threshold are formatted with the kind derived from the channel name, so
            // both carry that kind's units.
            const QString line = event.raised ? QCoreApplication::translate("Monitor", "%1  警报：%2 为 %3，超过阈值 %4")
                                              : QCoreApplication::translate("Monitor", "%1  恢复：%2 为 %3，阈值 %4");
            out << line.arg(time, event.rule.channel, channelValueText(kind, event.value),
                            channelValueText(kind, event.rule.threshold))
                << '\n';
        }
        out.flush();
        if (!execCommand.isEmpty()) {
            runExec(event);
        }
    });
    // The samples themselves are not used here: the alert connection above and the recorder's
    // database do the work.
    const int status = sampleUntilDone(recorder, *samples, [](const MonitorSample&) {});
    // Waits only if children are still running. The single-shot timer caps the wait at 10 s, after
    // which execute returns even if some are still running.
    if (running > 0) {
        QTimer::singleShot(kExecDrainMilliseconds, &drain, &QEventLoop::quit);
        drain.exec();
    }
    // The status comes from sampling alone; a failing --exec only prints a message.
    return status;
}

QString ExportCommand::summary() const {
    return QCoreApplication::translate("Cli", "以 CSV 或 NDJSON 输出一段时间内记录的传感器历史");
}

QString ExportCommand::usage() const {
    return QCoreApplication::translate(
        "Cli", "用法：tarvik-cli export (--window SPAN | --from TIME [--to TIME]) [--format csv|ndjson]\n"
               "                        [--output FILE]\n"
               "  输出桌面程序或 'tarvik-cli monitor' 记录的样本。\n"
               "  --window SPAN：最近的 SPAN，写作 90s、10m、1h、24h 或 7d。\n"
               "  --from/--to TIME：ISO 8601 时间（2026-12-13T10:00:00Z）；--to 默认为现在。\n"
               "  --format：csv（默认：一列时间，然后每个通道一列）或 ndjson（每个样本\n"
               "        一个 JSON 对象，格式见 docs/monitor-json.md）。\n"
               "  --output FILE：写入 FILE（整个替换），而不是标准输出。");
}

// Services is unused: export reads only the database.
int ExportCommand::execute(const QStringList& arguments, Services&, QTextStream& out, QTextStream& err) {
    const QString command = name();
    QCommandLineParser parser;
    const QCommandLineOption window(QStringLiteral("window"), QString(), QStringLiteral("span"));
    const QCommandLineOption from(QStringLiteral("from"), QString(), QStringLiteral("time"));
    const QCommandLineOption to(QStringLiteral("to"), QString(), QStringLiteral("time"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("format"));
    const QCommandLineOption output(QStringLiteral("output"), QString(), QStringLiteral("file"));
    parser.addOptions({window, from, to, format, output});
    if (!parseCommandOptions(parser, command, arguments, err)) {
        return kUsageError;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    qint64 start = 0;
    qint64 end = now;
    // Exactly one of --window and --from is required; equal isSet values mean both or neither.
    if (parser.isSet(window) == parser.isSet(from)) {
        err << "tarvik-cli export: " << QCoreApplication::translate("Cli", "请给出 --window 或 --from 之一") << '\n';
        return kUsageError;
    }
    if (parser.isSet(window)) {
        const auto span = windowMilliseconds(parser.value(window));
        // --to together with --window is refused with the same message as a bad span.
        if (!span || parser.isSet(to)) {
            err << "tarvik-cli export: "
                << QCoreApplication::translate("Cli",
                                               "--window 接受 10m、1h、24h 或 7d 这样的时长（且不能与 --to 同用）")
                << '\n';
            return kUsageError;
        }
        // The window ends now: --window 1h gives start = now − 3600000.
        start = now - *span;
    } else {
        const auto first = timeOption(parser.value(from));
        // --to defaults to now. --from equal to --to passes the check and gives a zero-length
        // range.
        const auto last = parser.isSet(to) ? timeOption(parser.value(to)) : std::optional<qint64>(now);
        if (!first || !last || *first > *last) {
            err << "tarvik-cli export: "
                << QCoreApplication::translate("Cli", "--from 和 --to 接受 ISO 8601 时间，且 --from 在 --to 之前")
                << '\n';
            return kUsageError;
        }
        start = *first;
        end = *last;
    }
    // csv when --format is absent; any other name is checked by exportFormatFromName.
    const auto chosen = exportFormatFromName(parser.isSet(format) ? parser.value(format) : QStringLiteral("csv"));
    if (!chosen) {
        err << "tarvik-cli export: " << QCoreApplication::translate("Cli", "--format 接受 csv 或 ndjson") << '\n';
        return kUsageError;
    }
    // The database is opened only after every option has passed.
    const auto database = openMonitorHistory(command, err);
    if (!database) {
        return kFailure;
    }
    // The whole export is built in memory before anything is written.
    const QByteArray text = exportSamples(MonitorStore(*database).samples(start, end), *chosen);
    // --output - also means standard output.
    if (!parser.isSet(output) || parser.value(output) == u"-") {
        out.flush();
        out << text;
        return 0;
    }
    // QSaveFile writes to a temporary file and replaces FILE only on commit, so a failed or short
    // write leaves any existing FILE as it was.
    QSaveFile file(parser.value(output));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        err << "tarvik-cli export: "
            << QCoreApplication::translate("Cli", "无法写入 %1：%2").arg(parser.value(output), file.errorString())
            << '\n';
        return kFailure;
    }
    return 0;
}

} // namespace tarvik::cli
