/*
 * Implements the sensors subcommand. With --watch the whole argument list goes to watchSensors.
 * Otherwise it opens the SMC through the services' opener, lists the catalogue sensors the machine
 * reports, reads each temperature, names on standard error the sensors the key-table driver
 * skipped, and reads the fan rows with the bundle's fan tool as a second source. Results print as
 * one JSON object or as aligned text; exit statuses are 2 for bad options,
 * kSMCOpenFailureExitStatus when the SMC cannot be opened and kReadFailure for any later read
 * error.
 */
#include "cli/SensorsCommand.h"

#include "cli/MonitorCommands.h"
#include "cli/Options.h"
#include "smc/SMCKeyTableDriver.h"
#include "smc/SensorReading.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace tarvik::cli {

namespace {

// Exit status for any failed read after the SMC opened.
constexpr int kReadFailure = 1;

// Pairs a present sensor with the temperature read from it, so output holds only readings that
// succeeded.
struct SensorLine {
    TemperatureSensor sensor;
    double celsius = 0;
};

// Names on standard error each catalogue sensor the machine has but could not read just now.
void reportUnreadable(const SMCDriver* driver, QTextStream& err) {
    // Only the key-table driver keeps a list of unreadable keys; any other driver, or a null one,
    // makes this report nothing.
    const auto* table = dynamic_cast<const SMCKeyTableDriver*>(driver);
    if (table == nullptr) {
        return;
    }
    // Each unreadable code is matched against the catalogue; codes not in it are skipped silently,
    // and source is printed as the reason.
    for (const auto& [code, source] : table->unreadable()) {
        const auto& all = TemperatureSensors::catalogue().all();
        const auto sensor =
            std::find_if(all.begin(), all.end(), [code = code](const TemperatureSensor& s) { return s.code == code; });
        if (sensor == all.end()) {
            continue;
        }
        err << "tarvik-cli sensors: "
            << QCoreApplication::translate("Cli", "已跳过 %1（%2）：%3 暂时无法读取")
                   .arg(QString(sensor->name), fourCharCodeText(code), source)
            << '\n';
    }
}

} // namespace

QString SensorsCommand::summary() const {
    return QCoreApplication::translate("Cli", "通过 SMC 读取的温度传感器和风扇");
}

QString SensorsCommand::usage() const {
    return QCoreApplication::translate("Cli", "用法：tarvik-cli sensors [--json]\n"
                                              "      tarvik-cli sensors --watch [--interval S] [--count N] [--json]\n"
                                              "  列出本机能应答的已知温度传感器以及风扇。SMC 转速读数为 0 的风扇\n"
                                              "  改用程序包中 smc 工具的数据。\n"
                                              "  --watch：每 S 秒（默认 2 秒）每个样本输出一行，共 N 个样本或直到\n"
                                              "  Ctrl-C；加 --json 时每行是一个 JSON 对象（docs/monitor-json.md），\n"
                                              "  错误只写到标准错误。\n"
                                              "  TARVIK_SMC_RECORDING=<文件> 读取录制的 SMC，而不是本机。");
}

int SensorsCommand::execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) {
    // Checked before parsing because the parser below declares only --json; the watch options are
    // left to watchSensors.
    if (arguments.contains(QStringLiteral("--watch"))) {
        return watchSensors(arguments, services, out, err);
    }
    QCommandLineParser parser;
    const QCommandLineOption jsonOption(QStringLiteral("json"));
    parser.addOption(jsonOption);
    if (!parseCommandOptions(parser, name(), arguments, err)) {
        return 2;
    }
    const bool json = parser.isSet(jsonOption);

    // The driver is kept to ask which sensors it passed over because they could not be read.
    std::shared_ptr<SMCDriver> driver;
    // Wraps the services' opener so the opened driver is also kept in driver; a missing opener
    // becomes a driver-not-found error.
    const SMCDriverOpener opener = [&services, &driver]() -> SMCExpected<std::shared_ptr<SMCDriver>> {
        if (!services.openSMCDriver) {
            return SMCError::driverNotFound();
        }
        auto opened = services.openSMCDriver();
        if (opened.ok()) {
            driver = *opened;
        }
        return opened;
    };
    // A returned error ends the command with the dedicated open-failure status before any sensor
    // is read.
    if (const auto error = SMCKit::open(opener)) {
        err << "tarvik-cli sensors: "
            << QCoreApplication::translate("Cli", "无法打开 SMC：%1").arg(error->description()) << '\n';
        return kSMCOpenFailureExitStatus;
    }
    // Lists the catalogue sensors this machine has; only those are read below.
    const auto present = SMCKit::temperatureSensors();
    if (!present) {
        err << "tarvik-cli sensors: " << present.error().description() << '\n';
        return kReadFailure;
    }
    std::vector<SensorLine> sensors;
    for (const TemperatureSensor& sensor : *present) {
        const auto celsius = readTemperature(sensor);
        if (!celsius) {
            // Present a moment ago, unreadable now: passed over like the probe passes it over.
            if (celsius.error().kind() == SMCError::Case::keyNotFound) {
                continue;
            }
            // Any error other than keyNotFound aborts the whole listing with kReadFailure, so no
            // partial output is printed.
            err << "tarvik-cli sensors: " << celsius.error().description() << '\n';
            return kReadFailure;
        }
        sensors.push_back(SensorLine{sensor, *celsius});
    }
    // Reached only when every sensor read succeeded, since earlier failures return first.
    reportUnreadable(driver.get(), err);
    const QString bundle = services.bundlePath;
    // The bundle path is copied into the lambda; per the usage text, fans whose SMC speed reads 0
    // take their figures from this tool.
    const FanTick fans = readFanRows([bundle] { return fanToolReadings(bundle); });
    // A fan read error fails the command even though the sensors were read.
    if (fans.error) {
        err << "tarvik-cli sensors: " << fans.error->description() << '\n';
        return kReadFailure;
    }

    if (json) {
        QJsonArray sensorArray;
        for (const SensorLine& line : sensors) {
            sensorArray.append(QJsonObject{{QStringLiteral("name"), QString(line.sensor.name)},
                                           {QStringLiteral("key"), fourCharCodeText(line.sensor.code)},
                                           {QStringLiteral("celsius"), line.celsius}});
        }
        QJsonArray fanArray;
        for (const FanRow& row : fans.rows) {
            fanArray.append(QJsonObject{{QStringLiteral("name"), row.name},
                                        {QStringLiteral("current"), row.current},
                                        {QStringLiteral("min"), row.minSpeed},
                                        {QStringLiteral("max"), row.maxSpeed},
                                        {QStringLiteral("source"), fanSourceName(row.source)}});
        }
        // JSON mode returns here; empty sensor or fan lists appear only as empty arrays.
        out << jsonText(QJsonObject{{QStringLiteral("sensors"), sensorArray}, {QStringLiteral("fans"), fanArray}});
        return 0;
    }
    // An empty list prints a single "none" heading instead of a heading with no lines under it.
    out << (sensors.empty() ? QCoreApplication::translate("Cli", "传感器：无")
                            : QCoreApplication::translate("Cli", "传感器："))
        << '\n';
    for (const SensorLine& line : sensors) {
        // The name is padded to 24 columns, then the four-character key; %.0f rounds the degrees,
        // so 47.6 prints as 48℃.
        out << "  " << QString(line.sensor.name).leftJustified(24) << fourCharCodeText(line.sensor.code) << "  "
            << QString::asprintf("%.0f℃", line.celsius) << '\n';
    }
    out << (fans.rows.empty() ? QCoreApplication::translate("Cli", "风扇：无")
                              : QCoreApplication::translate("Cli", "风扇："))
        << '\n';
    for (const FanRow& row : fans.rows) {
        // The speed's unit is the state page's.
        out << "  " << row.name.leftJustified(8)
            << QCoreApplication::translate("Cli", "%1%2（最低 %3，最高 %4，%5）")
                   .arg(QString::number(row.current), QCoreApplication::translate("State", " 转/分"),
                        QString::number(row.minSpeed), QString::number(row.maxSpeed), fanSourceName(row.source))
            << '\n';
    }
    return 0;
}

} // namespace tarvik::cli
