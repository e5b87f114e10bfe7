#include "cli/SensorsCommand.h"

#include "cli/MonitorCommands.h"
#include "cli/Options.h"
#include "smc/SMCKeyTableDriver.h"
#include "smc/SensorReading.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace tarvik::cli {

namespace {

constexpr int kReadFailure = 1;

struct SensorLine {
    TemperatureSensor sensor;
    double celsius = 0;
};

// Names on standard error each catalogue sensor the machine has but could not read just now.
void reportUnreadable(const SMCDriver* driver, QTextStream& err) {
    const auto* table = dynamic_cast<const SMCKeyTableDriver*>(driver);
    if (table == nullptr) {
        return;
    }
    for (const auto& [code, source] : table->unreadable()) {
        const auto& all = TemperatureSensors::catalogue().all();
        const auto sensor =
            std::find_if(all.begin(), all.end(), [code = code](const TemperatureSensor& s) { return s.code == code; });
        if (sensor == all.end()) {
            continue;
        }
        err << "tarvik-cli sensors: skipped " << QString(sensor->name) << " (" << fourCharCodeText(code)
            << "): " << source << " cannot be read now\n";
    }
}

} // namespace

QString SensorsCommand::summary() const {
    return QStringLiteral("temperature sensors and fans read through the SMC");
}

QString SensorsCommand::usage() const {
    return QStringLiteral("Usage: tarvik-cli sensors [--json]\n"
                          "       tarvik-cli sensors --watch [--interval S] [--count N] [--json]\n"
                          "  Lists the known temperature sensors this machine answers and its fans. A fan\n"
                          "  whose SMC speed reads 0 takes its figures from the bundle's smc tool.\n"
                          "  --watch: a line per sample every S seconds (2 by default), N samples or until\n"
                          "  Ctrl-C; with --json each line is one JSON object (docs/monitor-json.md) and\n"
                          "  errors go to standard error only.\n"
                          "  TARVIK_SMC_RECORDING=<file> reads a recorded SMC instead of the machine.");
}

int SensorsCommand::execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) {
    if (arguments.contains(QStringLiteral("--watch"))) {
        return watchSensors(arguments, services, out, err);
    }
    const auto flags = acceptFlags(name(), arguments, {"--json"}, err);
    if (!flags) {
        return 2;
    }
    const bool json = flags->contains(QStringLiteral("--json"));

    // The driver is kept to ask which sensors it passed over because they could not be read.
    std::shared_ptr<SMCDriver> driver;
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
    if (const auto error = SMCKit::open(opener)) {
        err << "tarvik-cli sensors: cannot open the SMC: " << error->description() << '\n';
        return kSMCOpenFailureExitStatus;
    }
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
            err << "tarvik-cli sensors: " << celsius.error().description() << '\n';
            return kReadFailure;
        }
        sensors.push_back(SensorLine{sensor, *celsius});
    }
    reportUnreadable(driver.get(), err);
    const QString bundle = services.bundlePath;
    const FanTick fans = readFanRows([bundle] { return fanToolReadings(bundle); });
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
        out << jsonText(QJsonObject{{QStringLiteral("sensors"), sensorArray}, {QStringLiteral("fans"), fanArray}});
        return 0;
    }
    out << "Sensors:";
    out << (sensors.empty() ? " none\n" : "\n");
    for (const SensorLine& line : sensors) {
        out << "  " << QString(line.sensor.name).leftJustified(24) << fourCharCodeText(line.sensor.code) << "  "
            << QString::asprintf("%.0f℃", line.celsius) << '\n';
    }
    out << "Fans:";
    out << (fans.rows.empty() ? " none\n" : "\n");
    for (const FanRow& row : fans.rows) {
        out << "  " << row.name.leftJustified(8) << row.current << QCoreApplication::translate("State", " 转/分")
            << " (min " << row.minSpeed << ", max " << row.maxSpeed << ", " << fanSourceName(row.source) << ")\n";
    }
    return 0;
}

} // namespace tarvik::cli
