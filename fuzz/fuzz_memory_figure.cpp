// The memory run's reader of memory_profiler reports.
#include "FuzzInput.h"
#include "bench/BenchmarkReports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const auto figure = tarvik::memoryFigure(tarvik::fuzz::text(data, size))) {
        tarvik::memoryScore(*figure, *figure);
    }
    return 0;
}
