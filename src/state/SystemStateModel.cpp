#include "state/SystemStateModel.h"

#include "usage/UsageFigures.h"
#include "util/Logging.h"

#include <QCoreApplication>

#include <cstdio>

namespace tarvik {

QString placeholderTile(const char* title) {
    return QCoreApplication::translate("State", title) + QStringLiteral("\n\n--") +
           QCoreApplication::translate("State", "摄氏度");
}

void writeToLog(const QString& line) {
    qCDebug(lcState).noquote() << line;
}

SystemStateModel::SystemStateModel(SystemStateSources sources)
    : cpu({QCoreApplication::translate("State", "CPU表面温度"), QCoreApplication::translate("State", "CPU总线温度"),
           QCoreApplication::translate("State", "CPU核心温度")})
    , gpu({QCoreApplication::translate("State", "GPU表面温度")})
    , hdd({QCoreApplication::translate("State", "硬盘表面温度")})
    , mem({QCoreApplication::translate("State", "内存表面温度")})
    , m_sources(std::move(sources)) {
    if (!m_sources.log) {
        m_sources.log = writeToLog;
    }
}

SystemStateTickOutcome SystemStateModel::fail(SystemStateTickOutcome outcome, const SMCError& error) const {
    m_sources.log(error.description());
    outcome.error = error;
    return outcome;
}

SystemStateTickOutcome SystemStateModel::tick() {
    SystemStateTickOutcome outcome;

    const auto present = SMCKit::temperatureSensors();
    if (!present) {
        return fail(outcome, present.error());
    }

    // The decoded reading is a whole number of degrees; the tables keep it truncated toward zero.
    const auto whole = [](double celsius) { return static_cast<int>(celsius); };
    bool gpuSeen = false;
    bool cpuSeen = false;
    for (const TemperatureSensor& sensor : *present) {
        std::optional<SMCError> error;
        // Each use is a request of its own, as the tick has always read them.
        const auto read = [&sensor, &error]() -> std::optional<double> {
            const auto celsius = readTemperature(sensor);
            if (!celsius) {
                error = celsius.error();
                return std::nullopt;
            }
            return *celsius;
        };
        const auto is = [&sensor](const TemperatureSensor& named) { return sensor.name == named.name; };

        if (is(TemperatureSensors::CPU_0_PROXIMITY)) {
            const auto value = read();
            if (!value) {
                return fail(outcome, *error);
            }
            tiles.cpu = QCoreApplication::translate("State", "CPU温度") + QString::asprintf("\n\n%.0f℃", *value);
            cpuSeen = true;
        }
        if (is(TemperatureSensors::MEM_SLOTS_PROXIMITY)) {
            const auto value = read();
            if (!value) {
                return fail(outcome, *error);
            }
            tiles.mother = QCoreApplication::translate("State", "内存温度") + QString::asprintf("\n\n%.0f℃", *value);
        }
        if (is(TemperatureSensors::GPU_0_PROXIMITY)) {
            const auto value = read();
            if (!value) {
                return fail(outcome, *error);
            }
            tiles.gpu = QCoreApplication::translate("State", "显卡温度") + QString::asprintf("\n\n%0.f℃", *value);
            gpuSeen = true;
        }
        if (is(TemperatureSensors::ENCLOSURE_BASE_0)) {
            const auto value = read();
            if (!value) {
                return fail(outcome, *error);
            }
            tiles.hdd = QCoreApplication::translate("State", "硬盘温度") + QString::asprintf("\n\n%.0f℃", *value);
        }

        // The rows. Each group's update runs for every sensor walked; it is idempotent, so this is
        // the same as once per tick.
        const std::pair<TemperatureSensor, int> cpuRows[] = {
            {TemperatureSensors::CPU_PECI, 1},
            {TemperatureSensors::CPU_0_PROXIMITY, 0},
            {TemperatureSensors::CPU_0_DIE, 2},
        };
        for (const auto& [named, row] : cpuRows) {
            if (is(named)) {
                const auto value = read();
                if (!value) {
                    return fail(outcome, *error);
                }
                cpu.setCurrent(row, whole(*value));
            }
        }
        cpu.update();
        const std::pair<TemperatureSensor, TemperatureStatistics*> singleRows[] = {
            {TemperatureSensors::GPU_0_PROXIMITY, &gpu},
            {TemperatureSensors::ENCLOSURE_BASE_0, &hdd},
            {TemperatureSensors::MEM_SLOTS_PROXIMITY, &mem},
        };
        for (const auto& [named, group] : singleRows) {
            if (is(named)) {
                const auto value = read();
                if (!value) {
                    return fail(outcome, *error);
                }
                group->setCurrent(0, whole(*value));
            }
            group->update();
        }

        const auto value = read();
        if (!value) {
            return fail(outcome, *error);
        }
        m_sources.log(QString(sensor.name) + u' ' + QString::number(*value) + QStringLiteral("摄氏度"));
    }

    if (!gpuSeen) {
        // Without a graphics sensor the tile shows what the graphics row takes: CPU row 0. (The
        // CPU bus reading of row 1 is another sensor and would be mislabelled as graphics.) With no
        // CPU reading either there is nothing to stand in, and the tile keeps its text rather than
        // show 0 degrees beside the other tiles' "--".
        if (cpuSeen) {
            tiles.gpu = QCoreApplication::translate("State", "显卡温度") + QStringLiteral("\n\n") +
                        QString::number(cpu.currentTempArray[0]) + QCoreApplication::translate("State", "摄氏度");
        }
        if (cpu.wasRead(0)) {
            gpu.setCurrent(0, cpu.currentTempArray[0]);
        }
        gpu.update();
    }

    // The fan rows. Each fan's actual speed is read once and that reading is the row's value.
    const FanTick fans = readFanRows(m_sources.fanTool);
    if (fans.error && fans.fans.empty()) {
        return fail(outcome, *fans.error); // allFans itself failed: the table keeps its rows
    }
    smc.clear();
    for (const FanRow& row : fans.rows) {
        smc.append(row.name, row.current, row.minSpeed, row.maxSpeed, middleOf(row.minSpeed, row.maxSpeed));
    }
    if (fans.error) {
        return fail(outcome, *fans.error);
    }
    outcome.fans = fans.fans;

    if (m_sources.memoryInfo) {
        outcome.memoryFraction = memoryUsageFraction(*m_sources.memoryInfo);
    }
    if (m_sources.fileSystemInfo) {
        outcome.diskFraction = diskUsageFraction(*m_sources.fileSystemInfo, m_sources.documentsPath);
    }
    return outcome;
}

std::vector<std::optional<QString>> SystemStateModel::fanPanelTexts(const std::vector<Fan>& fans,
                                                                    qsizetype labelCount) const {
    const qsizetype shown =
        std::min<qsizetype>(static_cast<qsizetype>(fans.size()), std::max<qsizetype>(labelCount, 0));
    std::vector<std::optional<QString>> texts(static_cast<size_t>(shown));
    for (qsizetype i = 0; i < shown; ++i) {
        const auto speed = SMCKit::fanCurrentSpeedRPM(fans[static_cast<size_t>(i)].id);
        if (!speed) {
            m_sources.log(speed.error().description());
            continue;
        }
        QString figure;
        if (*speed == 0) {
            const QList<FanToolReading> readings = m_sources.fanTool ? m_sources.fanTool() : QList<FanToolReading>();
            if (i < readings.size()) {
                figure = readings.at(i).value(QStringLiteral("current"));
            }
        } else {
            figure = QString::number(*speed);
        }
        // A speed the tool did not give is the placeholder, not a bare unit.
        texts[static_cast<size_t>(i)] =
            QCoreApplication::translate("State", "风扇", "a fan tile, before its number") + QString::number(i) + u'\n' +
            (figure.trimmed().isEmpty() ? QStringLiteral("--")
                                        : figure + QCoreApplication::translate("State", "转/分"));
    }
    return texts;
}

} // namespace tarvik
