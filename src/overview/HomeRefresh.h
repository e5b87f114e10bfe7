#pragma once

#include "platform/FileSystemInfo.h"
#include "platform/MemoryInfo.h"
#include "smc/SensorReading.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarvik {

// Where the home page's refresh takes its figures from, besides the open SMC connection.
struct HomeRefreshSources {
    MemoryInfoSource* memoryInfo = nullptr;
    FileSystemInfoSource* fileSystemInfo = nullptr;
    QString documentsPath;
    FanToolReader fanTool;
};

// What one refresh of the home page read, step by step. An SMC error ends the refresh where it
// happens: the temperatures read before it stay, and nothing after it is read.
struct HomeRefresh {
    // The named sensors in the order the SMC reported them.
    std::vector<TemperatureReading> temperatures;
    // The fan figure without its unit: a whole number, the fan tool's text, or empty.
    std::optional<QString> fanSpeedText;
    // Nothing: no figure this time (the page keeps its bar and text).
    std::optional<float> memoryFraction;
    std::optional<float> diskFraction;
    std::optional<SMCError> error;

    bool hasGpuSensor() const;
};

// The home page's refresh: the named temperatures, the fan figure, then the memory and disk
// figures. Blocks while the fan tool and the figures are read.
HomeRefresh readHomeRefresh(const HomeRefreshSources& sources);

// The placeholder of a figure the machine did not give: "--", never 0 or a bare unit.
QString absentFigure();
// `text`, or the placeholder when it is empty or blank.
QString orAbsent(const QString& text);

// "%.0f℃": a temperature as the page shows it.
QString temperatureText(double celsius);
// `label` followed by the fraction as a whole percentage ("CPU使用率:46%" for 0.456).
QString usageText(const QString& label, float fraction);
// The fan figure followed by "转/分"; the placeholder alone when there is no figure.
QString fanSpeedText(const QString& figure);

} // namespace tarvik
