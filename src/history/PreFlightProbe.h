#pragma once

#include "history/RunConditions.h"
#include "history/SensorProbe.h"

#include <chrono>
#include <functional>

namespace tarvik {

struct PreFlightOptions {
    BenchmarkKind kind = BenchmarkKind::cpu;
    // Disk runs: the folder the run writes in.
    QString workFolder;
    QString toolVersion;
    // How long the others' load is measured.
    std::chrono::milliseconds window{3000};
    // Polled while waiting; true ends the wait early (the share is then measured over less).
    std::function<bool()> cancelled;
};

// Takes the pre-flight: the others' share over the window, and one reading of everything else.
// Disk runs also get the work folder's mount and the memory copy bandwidth.
PreFlight takePreFlight(RunConditionsSource& source, SensorProbe* sensors, const PreFlightOptions& options);

// Bytes per second one thread copies between two buffers larger than the caches: the best of a
// few passes. A read from a "device" faster than this came from memory.
double measureMemoryCopyBytesPerSecond();

} // namespace tarvik
