#pragma once

#include <sys/resource.h>

// What this process has cost so far: for the benchmarks that measure how light a part is.
namespace tarvik::bench {

// Processor time used by this process (user and system), in seconds.
inline double selfCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace tarvik::bench
