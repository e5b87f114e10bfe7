#pragma once

#include "bench/BenchmarkTypes.h"
#include "bench/RequestTimings.h"
#include "platform/FileSystemInfo.h"

#include <QString>
#include <QStringList>

#include <atomic>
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

struct DiskScores {
    qint64 total = 0;
    qint64 write = 0;
    qint64 read = 0;
    double readSequential = 0;  // R1, MB/s
    double read4k = 0;          // R2
    double read4k64 = 0;        // R3
    double writeSequential = 0; // W1
    double write4k = 0;         // W2
    double write4k64 = 0;       // W3
};

// "%.2f MB/s" of 1024 / seconds, and "%.3f ms" of the seconds of 1000 operations.
QString diskThroughputText(double seconds);
QString diskAccessTimeText(double seconds);

// The block size of the write access-time phase: 512 when /bin/df's output decodes as text
// (empty output included), 4096 when it does not.
qint64 accessBlockSize(bool dfOutputDecoded);

// Scores from the table: the last number of the three read and three write throughput texts
// (the access times are not scored); read = (0.1 R1 + R2 + R3) x 10, write likewise, total =
// (0.1 R1 + 2 R2 + 1.5 R3 + 0.1 W1 + W2 + W3) x 10, each truncated toward zero. Nothing unless all
// six figures are present and every score is finite and in range.
std::optional<DiskScores> scoreDiskTable(const DiskTable& table);

// The disk run: eight timed phases on files in the work folder, off the main thread. It checks
// for a cancel between steps; a phase whose I/O failed ends the run without a figure.
class DiskBenchmark final {
public:
    enum class Status { completed, cancelled, failed };

    struct Outcome {
        Status status = Status::failed;
        QString reason; // why the run did not complete; the caller logs it
        DiskTable table;
        std::optional<DiskScores> scores;
        // Per-request latencies of the 4K and 4K-64-thread phases and the sequential rates.
        DiskRequestFigures requests;
    };

    // Called on the run's thread: after each phase with the table as it stands, and with log lines.
    struct Observer {
        std::function<void(const DiskTable&)> phaseFinished;
        std::function<void(const QString&)> log;
    };

    DiskBenchmark(QString workFolder, DiskBenchmarkPlan plan, FileSystemInfoSource& fileSystem);

    // Runs all phases on the calling thread, starting from `table` (the texts as they stand).
    Outcome run(DiskTable table, const Observer& observer);
    // Asks a running run to stop at its next step; safe from any thread.
    void cancel();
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
    std::atomic<bool> m_cancelled{false};
    QString m_failure;
    RequestTimings m_write4k;
    RequestTimings m_read4k;
    RequestTimings m_write4k64;
    RequestTimings m_read4k64;
    DiskRequestFigures m_requests;
};

} // namespace tarvik
