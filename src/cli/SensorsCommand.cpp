#include "cli/SensorsCommand.h"

#include "cli/Options.h"
#include "smc/SensorReading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvik::cli {

namespace {

constexpr int kReadFailure = 1;

struct SensorLine {
    TemperatureSensor sensor;
    double celsius = 0;
};

} // namespace

QString SensorsCommand::summary() const {
    return QStringLiteral("temperature sensors and fans read through the SMC");
}

QString SensorsCommand::usage() const {
    return QStringLiteral("Usage: tarvik-cli sensors [--json]\n"
                          "  Lists the known temperature sensors this machine answers and its fans. A fan\n"
                          "  whose SMC speed reads 0 takes its figures from the bundle's smc tool.\n"
                          "  TARVIK_SMC_RECORDING=<file> reads a recorded SMC instead of the machine.");
}

int SensorsCommand::execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) {
    const auto flags = acceptFlags(name(), arguments, {"--json"}, err);
    if (!flags) {
        return 2;
    }
    const bool json = flags->contains(QStringLiteral("--json"));

    if (const auto error = SMCKit::open(services.openSMCDriver)) {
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
            err << "tarvik-cli sensors: " << celsius.error().description() << '\n';
            return kReadFailure;
        }
        sensors.push_back(SensorLine{sensor, *celsius});
    }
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
        out << "  " << row.name.leftJustified(8) << row.current << " 转/分 (min " << row.minSpeed << ", max "
            << row.maxSpeed << ", " << fanSourceName(row.source) << ")\n";
    }
    return 0;
}

} // namespace tarvik::cli
