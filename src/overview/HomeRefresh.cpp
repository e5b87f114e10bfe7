/*
 * Gathers one home-page refresh and formats its figures the way the page shows them. Reading stops
 * at the first SMC error from the temperatures or the fan tool, and the formatting helpers share
 * the "--" placeholder.
 */
#include "overview/HomeRefresh.h"

#include "usage/UsageFigures.h"

#include <algorithm>

#include <QCoreApplication>

namespace tarvik {

bool HomeRefresh::hasGpuSensor() const {
    return std::any_of(temperatures.begin(), temperatures.end(),
                       [](const TemperatureReading& r) { return r.use == TemperatureUse::gpuProximity; });
}

HomeRefresh readHomeRefresh(const HomeRefreshSources& sources) {
    HomeRefresh refresh;
    TemperatureTick temperatures = readNamedTemperatures();
    refresh.temperatures = std::move(temperatures.readings);
    if (temperatures.error) {
        refresh.error = temperatures.error;
        return refresh;
    }
    // The fan figure is read only after the temperatures succeed; its error also ends the refresh
    // before memory and disk are read.
    const auto fan = readHomeFanSpeedText(sources.fanTool);
    if (!fan) {
        refresh.error = fan.error();
        return refresh;
    }
    refresh.fanSpeedText = *fan;
    // Each source is optional; without one, its fraction stays unset.
    if (sources.memoryInfo != nullptr) {
        refresh.memoryFraction = memoryUsageFraction(*sources.memoryInfo);
    }
    if (sources.fileSystemInfo != nullptr) {
        refresh.diskFraction = diskUsageFraction(*sources.fileSystemInfo, sources.documentsPath);
    }
    return refresh;
}

QString absentFigure() {
    return QStringLiteral("--");
}

QString orAbsent(const QString& text) {
    // Blank text becomes the placeholder, but text with content comes back untrimmed.
    return text.trimmed().isEmpty() ? absentFigure() : text;
}

QString temperatureText(double celsius) {
    return QString::asprintf("%.0f", celsius) + QStringLiteral("℃");
}

QString usageText(const QString& label, float fraction) {
    return label + QString::asprintf("%.0f%%", double(fraction) * 100.0);
}

QString fanSpeedText(const QString& figure) {
    if (figure.trimmed().isEmpty()) {
        return absentFigure();
    }
    return figure + QCoreApplication::translate("Home", "转/分");
}

} // namespace tarvik
