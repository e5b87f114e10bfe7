#pragma once

#include "bench/BenchmarkTypes.h"

#include <QString>
#include <QStringList>

namespace tarvik {

// The texts and counts the benchmark page and `tarvik-cli bench` both show, from one place.

// The name a log line and the CLI's bar use for a run: "CPU", "memory" or "disk".
QString benchmarkTitle(BenchmarkKind kind);

// How many steps a run goes through: the CPU run's four 7z phases, the memory run's two
// memory_profiler runs, the disk run's eight phases.
inline constexpr int kCpuRunSteps = 4;
inline constexpr int kMemoryRunSteps = 2;
inline constexpr int kDiskRunSteps = 8;
int benchmarkStepCount(BenchmarkKind kind);

// The disk table: its row names (sequential, 4K, 4K64, access time) and its two column titles.
QStringList diskTableRowNames();
QString diskWriteColumnTitle();
QString diskReadColumnTitle();

// The captions in front of the scores.
namespace ScoreCaptions {
QString cpuTotal();
QString cpuSingleCore();
QString memoryScore();
QString memorySpeed();
QString diskTotal();
QString diskWrite();
QString diskRead();
} // namespace ScoreCaptions

} // namespace tarvik
