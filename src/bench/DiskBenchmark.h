#pragma once

#include "bench/BenchmarkObserver.h"
#include "bench/BenchmarkTypes.h"
#include "bench/CancelToken.h"
#include "bench/RequestTimings.h"
#include "platform/FileSystemInfo.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tarvik {

class Stopwatch;

// Sizes and counts of the disk run's eight phases. `standard()` is what the application and the
// CLI always run; tests run a scaled-down plan with the same shape.
struct DiskBenchmarkPlan {
    qint64 sequentialChunkBytes = 16777216; // 16 MiB per write step
    int sequentialChunks = 64;              // 1 GiB in all
    qint64 prefillBytes = 1000000000;       // the 4K file's zero prefill (10^9 bytes)
    int randomWrites = 131072;
    quint32 randomWriteSlots = 262144; // offsets (r mod slots) x 4096
    int randomReads = 131072;
    quint32 randomReadSlots = 131072;
    int workers = 64;
    qint64 workerFileBytes = 16777216;
    int workerWrites = 4096;
    quint32 workerSlots = 4096;
    int workerReads = 4096;
    int accessOperations = 1000;
    qint64 accessReadBytes = 512;

    static DiskBenchmarkPlan standard() { return {}; }
    // The most the run's files occupy at once, in bytes.
    qint64 bytesNeeded() const;
};

inline constexpr qint64 kDiskBlockBytes = 4096;

// "%.2f MB/s" of 1024 / seconds, and "%.3f ms" of the seconds of 1000 operations.
QString diskThroughputText(double seconds);
QString diskAccessTimeText(double seconds);

// The block size of the write access-time phase: 512 when /bin/df's output decodes as text
// (empty output included), 4096 when it does not.
qint64 accessBlockSize(bool dfOutputDecoded);

// The disk result of a table: its texts, the six figures (the last number of the three read and
// three write throughput texts, MB/s: R1 sequential, R2 4K, R3 4K64, W1 to W3 likewise; the
// access times are not scored) and the scores read = (0.1 R1 + R2 + R3) x 10, write likewise,
// total = (0.1 R1 + 2 R2 + 1.5 R3 + 0.1 W1 + W2 + W3) x 10, each truncated toward zero. Nothing
// unless all six figures are present and every score is finite and in range.
std::optional<DiskResult> scoreDiskTable(const DiskTable& table);

// The eight timed phases of the disk run on files in the work folder, off the main thread. They
// check the run's cancel token between steps; a phase whose I/O failed ends the run without a
// figure.
class DiskBenchmark final {
public:
    DiskBenchmark(QString workFolder, DiskBenchmarkPlan plan, FileSystemInfoSource& fileSystem,
                  const CancelToken& cancel);

    // Runs all phases on the calling thread, starting from `table` (the texts as they stand),
    // reporting the table after each phase (diskTableUpdated) and log lines (logged). The outcome
    // is a disk one: completed with its result (not stored), cancelled, or failed; `reason` says
    // why it did not complete, for the caller to log.
    RunOutcome run(DiskTable table, BenchmarkObserver& observer);
    bool isCancelled() const;

    QString sequentialFile() const;
    QString randomFile() const;
    QString workerFile(int index) const;

private:
    bool sequentialWrite(DiskTable& table);
    bool sequentialRead(DiskTable& table);
    bool randomWrite(DiskTable& table);
    bool randomRead(DiskTable& table);
    bool workersWrite(DiskTable& table);
    bool workersRead(DiskTable& table);
    bool accessWrite(DiskTable& table);
    bool accessRead(DiskTable& table);
    bool fail(const QString& reason);
    // `count` write steps appending `blockBytes` zeros each, timed; nothing when cancelled or failed.
    std::optional<double> timedAppends(const QString& path, qint64 blockBytes, int count);
    // Runs one worker per index on a pool of its own, all at once, and gives the average of the
    // seconds their stopwatches measured; nothing when one failed or the run was cancelled.
    std::optional<double>
    averageWorkerSeconds(const std::function<bool(int index, Stopwatch& stopwatch, QString* error)>& worker);

    QString m_workFolder;
    DiskBenchmarkPlan m_plan;
    FileSystemInfoSource& m_fileSystem;
    const CancelToken& m_cancel;
    QString m_failure;
    RequestTimings m_write4k;
    RequestTimings m_read4k;
    RequestTimings m_write4k64;
    RequestTimings m_read4k64;
    DiskRequestFigures m_requests;
};

} // namespace tarvik
