/*
 * Reads temperatures and fan speeds for one page tick through SMCKit and returns them with the
 * error that stopped the tick, if any. Temperatures pass through a fixed mapping between the six
 * uses and catalogue sensors; only present sensors with one of those names are read. Fans are read
 * in SMCKit order, and the fan tool takes over once the SMC reports a speed of 0. Every call
 * starts afresh and keeps the results gathered before a failure.
 */
#include "smc/SensorReading.h"

namespace tarvik {

TemperatureSensor sensorFor(TemperatureUse use) {
    switch (use) {
    case TemperatureUse::cpuProximity:
        return TemperatureSensors::CPU_0_PROXIMITY;
    case TemperatureUse::cpuPeci:
        return TemperatureSensors::CPU_PECI;
    case TemperatureUse::cpuDie:
        return TemperatureSensors::CPU_0_DIE;
    case TemperatureUse::gpuProximity:
        return TemperatureSensors::GPU_0_PROXIMITY;
    case TemperatureUse::memoryProximity:
        return TemperatureSensors::MEM_SLOTS_PROXIMITY;
    case TemperatureUse::diskEnclosure:
        return TemperatureSensors::ENCLOSURE_BASE_0;
    }
    // Reached only when the value lies outside the six enumerators; it falls back to the CPU
    // proximity sensor.
    return TemperatureSensors::CPU_0_PROXIMITY;
}

std::optional<TemperatureUse> temperatureUseOf(const QString& sensorName) {
    // A linear scan over the six uses; their sensor names are distinct, so at most one can match.
    for (const TemperatureUse use : kTemperatureUses) {
        if (sensorName == sensorFor(use).name) {
            return use;
        }
    }
    return std::nullopt;
}

SMCExpected<double> readTemperature(const TemperatureSensor& sensor) {
    // The key is read as sp78 with its 2-byte size, whatever type the SMC would report for it.
    const auto bytes = SMCKit::readData(SMCKey{sensor.code, DataTypes::SP78});
    if (!bytes) {
        return bytes.error();
    }
    return SMCKit::decodeSP78(*bytes);
}

TemperatureTick readNamedTemperatures() {
    TemperatureTick tick;
    const auto present = SMCKit::temperatureSensors();
    // A failed probe leaves the tick with no readings at all.
    if (!present) {
        tick.error = present.error();
        return tick;
    }
    for (const TemperatureSensor& sensor : *present) {
        // Sensors that the probe found but that carry none of the six names are skipped without a
        // read.
        const auto use = temperatureUseOf(QString(sensor.name));
        if (!use) {
            continue;
        }
        const auto celsius = readTemperature(sensor);
        if (!celsius) {
            // Found by the probe, unreadable now (a sensor that went to sleep): absent this tick.
            if (celsius.error().kind() == SMCError::Case::keyNotFound) {
                continue;
            }
            tick.error = celsius.error();
            return tick;
        }
        // Readings follow the probe's order, not the order of kTemperatureUses.
        tick.readings.push_back(TemperatureReading{*use, sensor, *celsius});
    }
    return tick;
}

QString fanSourceName(FanSource source) {
    return source == FanSource::smc ? QStringLiteral("smc") : QStringLiteral("fan-tool");
}

FanTick readFanRows(const FanToolReader& fanTool) {
    FanTick tick;
    const auto fans = SMCKit::allFans();
    if (!fans) {
        tick.error = fans.error();
        return tick;
    }
    // The fan list is stored before any speed is read, so a tick that fails later still reports
    // the fans.
    tick.fans = *fans;
    for (const Fan& fan : tick.fans) {
        const auto speed = SMCKit::fanCurrentSpeedRPM(fan.id);
        if (!speed) {
            tick.error = speed.error();
            return tick;
        }
        if (*speed == 0) {
            // An empty reader counts as a tool reporting no fans; the break below ensures the tool
            // runs at most once per tick.
            const QList<FanToolReading> readings = fanTool ? fanTool() : QList<FanToolReading>();
            for (qsizetype k = 0; k < readings.size(); ++k) {
                const FanToolReading& reading = readings.at(k);
                // Tool rows are named "Fan0", "Fan1", without the zero padding of SMC names such
                // as "Fan00".
                tick.rows.push_back(FanRow{QStringLiteral("Fan%1").arg(k),
                                           fanToolSpeed(reading.value(QStringLiteral("current"))),
                                           fanToolSpeed(reading.value(QStringLiteral("min"))),
                                           fanToolSpeed(reading.value(QStringLiteral("max"))), FanSource::fanTool});
            }
            // With fans 0, 1 and 2, where fan 0 reads 1200 and fan 1 reads 0: the tick holds fan
            // 0's SMC row, then all the tool rows, and fan 2 is never read.
            break;
        }
        tick.rows.push_back(FanRow{fan.name, *speed, fan.minSpeed, fan.maxSpeed, FanSource::smc});
    }
    return tick;
}

SMCExpected<QString> readHomeFanSpeedText(const FanToolReader& fanTool) {
    const auto fans = SMCKit::allFans();
    if (!fans) {
        return fans.error();
    }
    // This is the highest-positioned entry, so with ids 0 and 1, fan 1 is read.
    const int id = fans->empty() ? 0 : fans->back().id;
    const auto speed = SMCKit::fanCurrentSpeedRPM(id);
    if (!speed) {
        // Fan 0 is only a guess when the SMC counts no fans; a machine without fans has no such key,
        // and that is no speed to show rather than a failed read (which would end every refresh
        // of the page before its memory and disk figures).
        if (fans->empty() && speed.error().kind() == SMCError::Case::keyNotFound) {
            return QString();
        }
        return speed.error();
    }
    if (*speed != 0) {
        return QString::number(*speed);
    }
    const QList<FanToolReading> readings = fanTool ? fanTool() : QList<FanToolReading>();
    // The tool's text is returned exactly as given, without passing through fanToolSpeed.
    return readings.isEmpty() ? QString() : readings.first().value(QStringLiteral("current"));
}

} // namespace tarvik
