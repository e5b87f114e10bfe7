#pragma once

#include "smc/SensorReading.h"
#include "state/TemperatureStatistics.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tarvik {

class FileSystemInfoSource;
class MemoryInfoSource;

// Writes one line to the application's log.
using LogLine = std::function<void(const QString& line)>;
// The application's log: a debug message of the tarvik.state category (shown with --verbose).
void writeToLog(const QString& line);

// A tile's text before its sensor was read: "<title>\n\n--摄氏度", in the interface's language.
QString placeholderTile(const char* title);

// The texts of the four temperature tiles of the overview. They start with "--" as the value; a
// tick replaces a text when it reads that tile's sensor (or, for the graphics tile, its substitute).
struct TemperatureTileTexts {
    QString cpu = placeholderTile(QT_TRANSLATE_NOOP("State", "CPU温度"));
    QString gpu = placeholderTile(QT_TRANSLATE_NOOP("State", "GPU温度"));
    QString hdd = placeholderTile(QT_TRANSLATE_NOOP("State", "硬盘温度"));
    QString mother = placeholderTile(QT_TRANSLATE_NOOP("State", "主板温度"));
    friend bool operator==(const TemperatureTileTexts&, const TemperatureTileTexts&) = default;
};

// What the page does with a tick once the model has run it.
struct SystemStateTickOutcome {
    // The SMC error that ended the tick (already written to the log). The page then leaves the
    // fan panel, the usage view and the tables as they were; values and tile texts changed before
    // the error stay.
    std::optional<SMCError> error;
    // The SMC's fans (allFans), for the fan panel.
    std::vector<Fan> fans;
    // The usage figures for the usage view; nothing leaves that bar as it was.
    std::optional<float> memoryFraction;
    std::optional<float> diskFraction;

    bool completed() const { return !error.has_value(); }
};

// Where the model reads what is not the SMC. Sources left empty give no figure.
struct SystemStateSources {
    FanToolReader fanTool;
    MemoryInfoSource* memoryInfo = nullptr;
    FileSystemInfoSource* fileSystemInfo = nullptr;
    QString documentsPath;
    LogLine log = writeToLog;
};

// The statistics of the system state page and its 5-second tick, without widgets. The five tables
// live as long as the model: the four temperature tables start with their fixed rows at 0 and keep
// accumulating; the fan table holds only the latest tick's rows. Runs on the main thread, reading
// the SMC through SMCKit (which the page opens before the first tick).
class SystemStateModel final {
public:
    explicit SystemStateModel(SystemStateSources sources);

    // One tick: the catalogue probe; for every present sensor in the probe's order the tiles, the
    // rows with their statistics and a diagnostic line "<name> <value>摄氏度"; the graphics
    // substitute when no graphics sensor is present (CPU row 0 for the row, and for the tile when
    // the CPU sensor was read); the
    // fan rows (from the SMC, or from the fan tool when a speed reads 0); then the usage figures.
    // Every use of a sensor is its own read. The first SMC error ends the tick.
    //
    // Fan rows come from readFanRows: each fan's actual speed is read once, and that reading is
    // the row's current value (reading the same key again a moment later would only cost a
    // request per fan). Fan-tool texts become whole numbers as fanToolSpeed says: blanks trimmed,
    // a fractional figure keeps its whole part ("1799.6" stores 1799), and a missing, empty or
    // non-numeric text stores 0.
    SystemStateTickOutcome tick();

    // The fan panel's label texts for the first min(fans, labelCount) fans, "风扇<i>\n<speed>转/分":
    // the fan's actual speed, or when that reads 0 the fan tool's "current" text of its fan i (the
    // empty text when the tool reports no such fan or no such key). An SMC error for one fan is
    // written to the log and leaves that entry empty; the next fan is handled.
    std::vector<std::optional<QString>> fanPanelTexts(const std::vector<Fan>& fans, qsizetype labelCount) const;

    const SystemStateSources& sources() const { return m_sources; }

    // The five tables, in the order of the page's tabs.
    TemperatureStatistics cpu;
    TemperatureStatistics gpu;
    TemperatureStatistics hdd;
    TemperatureStatistics mem;
    TemperatureStatistics smc;
    TemperatureTileTexts tiles;

private:
    SystemStateTickOutcome fail(SystemStateTickOutcome outcome, const SMCError& error) const;

    SystemStateSources m_sources;
};

} // namespace tarvik
