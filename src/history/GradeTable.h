#pragma once

#include <QtGlobal>

namespace tarvik {

// The one table of thresholds every grade is taken from; docs/run-grades.md explains each row.
// A run is valid unless a row says otherwise; the worst row wins.
struct GradeThresholds {
    // Mean share of all processors used by other processes over the run's samples.
    double othersShareDegraded = 0.05;
    double othersShareInvalid = 0.20;
    // Thermal throttle events counted by the kernel during the run.
    quint64 throttleEventsDegraded = 1;
    quint64 throttleEventsInvalid = 1000;
    // Mean frequency of the run's last third against the highest of its first three samples.
    double frequencyRatioDegraded = 0.90;
    double frequencyRatioInvalid = 0.70;
    int frequencyMinimumSamples = 6;
    // Pages swapped in or out during a memory run (any swap during the run moves its figure);
    // 25600 pages of 4 KiB are 100 MiB.
    quint64 swapPagesDegraded = 1;
    quint64 swapPagesInvalid = 25600;
    // Highest package temperature during the run.
    double packageCelsiusDegraded = 95.0;
    // On battery: degraded (clocks and power limits differ from mains).
    bool batteryDegrades = true;
    // Disk runs: a read faster than this share of the memory copy bandwidth, faster than any
    // plausible device, or a 4K-64-thread median latency below a device's is "cached": invalid.
    double cachedShareOfMemoryCopy = 1.0;
    double plausibleDeviceBytesPerSecond = 16.0e9;
    double deviceMinimumLatencyMicroseconds = 5.0;
    // Before a run: a warning (and a refusal under --strict) when other processes use this share,
    // when the 1-minute load average per processor is this high, or on battery.
    double preFlightOthersShare = 0.05;
    double preFlightLoadPerProcessor = 0.75;
};

inline constexpr GradeThresholds kGradeThresholds{};

} // namespace tarvik
