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
// The name of step `step` (from 1) of a run: "AES 单线程", "AES 多线程", "LZMA 单线程", "LZMA 多线程";
// "内存读取", "内存写入"; the disk table's row and column ("顺序 写入", ...). Empty outside the run's steps.
QString benchmarkStepName(BenchmarkKind kind, int step);
// What a running panel says it is doing: the step's name and its place, "AES 单线程 1/4".
QString benchmarkPhaseText(BenchmarkKind kind, int step);
// The time a run has taken so far: "已用时 0:07", "已用时 12:30", "已用时 1:02:03".
QString elapsedText(qint64 seconds);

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
