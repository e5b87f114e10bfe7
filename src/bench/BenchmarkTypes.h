#pragma once

#include "bench/RequestTimings.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvik {

enum class BenchmarkKind { cpu, memory, disk };

// Which start of the benchmark controller a report belongs to: a single run or an all-test
// sequence (whose runs share its id). Ids grow from 1; 0 is no start.
using RunId = quint64;

// "cpu", "memory" or "disk".
QString benchmarkKindName(BenchmarkKind kind);

// One progress stage of a run: the progress bar is set to `start` and then advances by one each
// second while it is below `cap`, until the next stage or the end of the run.
struct ProgressStage {
    BenchmarkKind kind = BenchmarkKind::cpu;
    int start = 0;
    int cap = 0;
};

// The ratings the four 7z phases of a CPU run give, named as the benchmark page names them.
struct CpuPhaseResults {
    double single7zAesScore = 0;   // phase 1: single-threaded encryption, total line rating
    double muti7zAesScore = 0;     // phase 2: multi-threaded encryption, total line rating
    double single7zUnzipScore = 0; // phase 3: single-threaded LZMA, compressing half rating
    double single7zZipScore = 0;   // phase 3: single-threaded LZMA, decompressing half rating
    double muti7zZipOK = 0;        // phase 4: multi-threaded LZMA, compressing half rating
    double muti7zUnZipOK = 0;      // phase 4: multi-threaded LZMA, decompressing half rating
};

// A finished CPU run: its scores as stored, and what the score upload sends beside them.
struct CpuResult {
    double multiCoreScore = 0;
    double singleCoreScore = 0;
    CpuPhaseResults phases;
    QString cpuName; // stored K_CPU_NAME, "Unknow" when absent
};

// A finished memory run: the two figures (GB/s), the stored score, and what the score upload and
// the result display read from the store.
struct MemoryResult {
    double readFigure = 0;
    double writeFigure = 0;
    qint64 score = 0;
    QString cpuName;          // stored K_CPU_NAME, "Unknow" when absent
    qint64 memorySize = 0;    // stored K_MEM_SIZE, 0 when absent
    qint64 memoryChannel = 0; // stored K_MEM_CHANNEL, 0 when absent
    QString memSpeed;         // stored memSpeed, empty when absent
};

// The two columns of the disk table, rows: sequential, 4K, 4K64, access time.
struct DiskTable {
    QStringList write{QString(), QString(), QString(), QString()};
    QStringList read{QString(), QString(), QString(), QString()};
};

// The scores and table texts a disk run stores.
struct DiskResult {
    qint64 totalScore = 0;
    qint64 readScore = 0;
    qint64 writeScore = 0;
    double readNormalScore = 0;
    double read4kScore = 0;
    double read4k64Score = 0;
    double writeNormalScore = 0;
    double write4kScore = 0;
    double write4k64Score = 0;
    QStringList writeInfo; // four texts: sequential, 4K, 4K64, access time
    QStringList readInfo;
    DiskRequestFigures requests;
};

enum class RunStatus {
    completed, // scores stored; the result is shown and uploaded
    cancelled, // nothing stored, uploaded or shown
    failed,    // a tool or I/O gave no figure: nothing stored, uploaded or shown
};

// What the run conditions made of a completed run: its grade with the reasons, the poor
// conditions found before it, the change against the previous valid run of the same kind, and
// where the history keeps it.
struct RunAssessment {
    QString grade; // "valid", "degraded" or "invalid"
    QStringList reasons;
    QStringList warnings;
    std::optional<double> changePercent;
    qint64 historyId = 0; // 0 when the history could not keep it
    QString conditions;   // a short summary of the conditions
};

// How a run ended. Exactly one result is present when the run completed; `reason` is the log line
// that says why a run was cancelled or failed.
struct RunOutcome {
    BenchmarkKind kind = BenchmarkKind::cpu;
    RunId runId = 0;
    RunStatus status = RunStatus::failed;
    QString reason;
    std::optional<CpuResult> cpu;
    std::optional<MemoryResult> memory;
    std::optional<DiskResult> disk;
    std::optional<RunAssessment> assessment;
};

} // namespace tarvik
