/*
 * Measures disk throughput and access time in a work folder and turns the figures into scores.
 * DiskBenchmark::run checks the folder and the free space, then calls eight phase methods in a
 * fixed order. These fill a DiskTable's write and read columns row by row, and each read phase
 * reads the file that its write phase left. A phase records only the first error through fail()
 * and returns false, and every loop checks the shared cancel token. scoreDiskTable turns the first
 * three rows of both columns into scores, and the latencies of the 4K phases become percentile
 * figures on the result.
 */
#include "bench/DiskBenchmark.h"

#include "api/Common.h"
#include "bench/DiskIo.h"
#include "bench/Stopwatch.h"
#include "util/CommandRunner.h"
#include "util/Patterns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThreadPool>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

namespace tarvik {

namespace {

// A text that valid UTF-8 output of /bin/df never is: the runner's fallback for undecodable bytes.
const QString kUndecodable = QStringLiteral("\x01undecodable\x01");

// Indices into DiskTable's write and read lists, in the same order as diskTableRowNames.
enum Row { sequentialRow = 0, randomRow = 1, workersRow = 2, accessRow = 3 };

// Takes the last of the numbers that extractNumbers finds in a table text. No number, an
// unparsable one, or a non-finite value gives nothing, which makes scoring fail.
std::optional<double> lastNumber(const QString& text) {
    const QStringList numbers = extractNumbers(text);
    if (numbers.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = numbers.last().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

double microsecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Rejects non-finite values and any beyond ±9.0e15 so the cast stays in qint64 range. The fraction
// is cut toward zero: 1234.9 gives 1234 and -3.7 gives -3.
std::optional<qint64> truncatedScore(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e15) {
        return std::nullopt;
    }
    return static_cast<qint64>(std::trunc(value));
}

} // namespace

// Sums the bytes the run writes: the sequential file, the random file (the larger of its prefill
// and its furthest write slot) and one file per worker, each sized the same way. Example: 64
// workers whose slots fit within 16 MiB files need 1 GiB for the worker files alone.
qint64 DiskBenchmarkPlan::bytesNeeded() const {
    const qint64 sequential = sequentialChunkBytes * sequentialChunks;
    const qint64 random = std::max<qint64>(prefillBytes, qint64(randomWriteSlots) * kDiskBlockBytes);
    const qint64 workerFiles =
        qint64(workers) * std::max<qint64>(workerFileBytes, qint64(workerSlots) * kDiskBlockBytes);
    return sequential + random + workerFiles;
}

// The figure is 1024 divided by the seconds given: 2 s gives "512.00 MB/s".
QString diskThroughputText(double seconds) {
    return QString::asprintf("%.2f MB/s", 1024.0 / seconds);
}

// Formats the given interval with three decimals: 0.0124 gives "0.012 ms".
QString diskAccessTimeText(double seconds) {
    return QString::asprintf("%.3f ms", seconds);
}

// The access-time write block is 512 bytes when /bin/df's output decoded and 4096 when the runner
// returned its fallback text.
qint64 accessBlockSize(bool dfOutputDecoded) {
    return dfOutputDecoded ? 512 : 4096;
}

// At least three entries per column are required because only rows 0–2 are scored; the access-time
// row is kept as text only.
std::optional<DiskResult> scoreDiskTable(const DiskTable& table) {
    if (table.read.size() < 3 || table.write.size() < 3) {
        return std::nullopt;
    }
    const auto r1 = lastNumber(table.read[sequentialRow]);
    const auto r2 = lastNumber(table.read[randomRow]);
    const auto r3 = lastNumber(table.read[workersRow]);
    const auto w1 = lastNumber(table.write[sequentialRow]);
    const auto w2 = lastNumber(table.write[randomRow]);
    const auto w3 = lastNumber(table.write[workersRow]);
    if (!r1 || !r2 || !r3 || !w1 || !w2 || !w3) {
        return std::nullopt;
    }
    const auto read = truncatedScore((0.1 * *r1 + *r2 + *r3) * 10);
    const auto write = truncatedScore((0.1 * *w1 + *w2 + *w3) * 10);
    // Example: reads 500, 40, 200 and writes 400, 30, 150 give read (50+40+200)*10 = 2900, write
    // (40+30+150)*10 = 2200, and total (50+80+300+40+30+150)*10 = 6500.
    const auto total = truncatedScore((0.1 * *r1 + 2 * *r2 + 1.5 * *r3 + 0.1 * *w1 + *w2 + *w3) * 10);
    if (!read || !write || !total) {
        return std::nullopt;
    }
    DiskResult result;
    result.totalScore = *total;
    result.writeScore = *write;
    result.readScore = *read;
    result.readNormalScore = *r1;
    result.read4kScore = *r2;
    result.read4k64Score = *r3;
    result.writeNormalScore = *w1;
    result.write4kScore = *w2;
    result.write4k64Score = *w3;
    result.writeInfo = table.write;
    result.readInfo = table.read;
    return result;
}

// cleanPath removes trailing and doubled separators, so the file paths built by appending "/name"
// stay well formed. The file-system source and the cancel token are held by reference and must
// outlive this object.
DiskBenchmark::DiskBenchmark(QString workFolder, DiskBenchmarkPlan plan, FileSystemInfoSource& fileSystem,
                             const CancelToken& cancel)
    : m_workFolder(QDir::cleanPath(workFolder))
    , m_plan(plan)
    , m_fileSystem(fileSystem)
    , m_cancel(cancel) {}

bool DiskBenchmark::isCancelled() const {
    return m_cancel.isCancelled();
}

QString DiskBenchmark::sequentialFile() const {
    return m_workFolder + QStringLiteral("/temp.$$$test");
}

QString DiskBenchmark::randomFile() const {
    return m_workFolder + QStringLiteral("/temp_4k.txt");
}

QString DiskBenchmark::workerFile(int index) const {
    return m_workFolder + QStringLiteral("/temp_4k%1.txt").arg(index);
}

// Keeps only the first reason, so a later error, including one reported by another worker, does
// not replace the cause. Returns false so that phases can end with `return fail(...)`.
bool DiskBenchmark::fail(const QString& reason) {
    if (m_failure.isEmpty()) {
        m_failure = reason;
    }
    return false;
}

// The table is taken by value, filled in place and passed to the observer after each successful
// phase. m_failure starts empty for this run.
RunOutcome DiskBenchmark::run(DiskTable table, BenchmarkObserver& observer) {
    observer.logged(QStringLiteral("开始硬盘跑分"));
    RunOutcome outcome;
    outcome.kind = BenchmarkKind::disk;
    outcome.status = RunStatus::failed;
    m_failure.clear();

    const QFileInfo folder(m_workFolder);
    // A work folder that is a symbolic link is refused before anything is created.
    if (folder.isSymLink()) {
        outcome.reason =
            QStringLiteral("the work folder %1 is a symbolic link; not writing through it").arg(m_workFolder);
        return outcome;
    }
    if (!QDir().mkpath(m_workFolder)) {
        outcome.reason = QStringLiteral("cannot create the work folder %1").arg(m_workFolder);
        return outcome;
    }
    // When the source gives no FileSystemSize, the space check is skipped and the run goes on.
    const auto space = m_fileSystem.attributes(m_workFolder);
    if (const auto* size = std::get_if<FileSystemSize>(&space)) {
        // Files a previous run left are replaced, so their space counts as free.
        qint64 reusable = 0;
        for (const QFileInfo& file : QDir(m_workFolder).entryInfoList(QDir::Files)) {
            reusable += file.size();
        }
        // Example: 2048 MiB needed, with 1500 MiB free and 600 MiB of old files, passes because
        // 2100 MiB counts as available.
        const qint64 needed = m_plan.bytesNeeded();
        if (qint64(size->freeBytes) + reusable < needed) {
            outcome.reason = QStringLiteral("not enough free space for the disk benchmark: %1 MiB needed, %2 MiB free")
                                 .arg(needed >> 20)
                                 .arg(qint64(size->freeBytes) >> 20);
            return outcome;
        }
    }

    using Phase = bool (DiskBenchmark::*)(DiskTable&);
    // The order is fixed: each read phase uses the file its write phase produced, and steps 1–8 of
    // benchmarkStepName follow the same write-then-read pairs per row.
    static constexpr Phase phases[] = {&DiskBenchmark::sequentialWrite, &DiskBenchmark::sequentialRead,
                                       &DiskBenchmark::randomWrite,     &DiskBenchmark::randomRead,
                                       &DiskBenchmark::workersWrite,    &DiskBenchmark::workersRead,
                                       &DiskBenchmark::accessWrite,     &DiskBenchmark::accessRead};
    // A phase returns false both on failure and on cancel; the code after the loop tells the two
    // apart.
    for (Phase phase : phases) {
        if (isCancelled()) {
            break;
        }
        if (!(this->*phase)(table)) {
            break;
        }
        observer.diskTableUpdated(table);
    }
    // Cancellation is checked before m_failure, so a run cancelled mid-phase reports as cancelled
    // even if an error was also recorded.
    if (isCancelled()) {
        outcome.status = RunStatus::cancelled;
        outcome.reason = QStringLiteral("cancelled");
        return outcome;
    }
    if (!m_failure.isEmpty()) {
        outcome.reason = m_failure;
        return outcome;
    }
    // A row with no usable number makes scoring give nothing, and the run fails without scores.
    outcome.disk = scoreDiskTable(table);
    if (!outcome.disk) {
        outcome.reason = QStringLiteral("the phases gave no six figures to score");
        return outcome;
    }
    // The byte rates from the sequential phases are copied first; the four latency fields are then
    // filled from the per-request collections.
    outcome.disk->requests = m_requests;
    outcome.disk->requests.write4k = latencyPercentiles(m_write4k.values());
    outcome.disk->requests.read4k = latencyPercentiles(m_read4k.values());
    outcome.disk->requests.write4k64 = latencyPercentiles(m_write4k64.values());
    outcome.disk->requests.read4k64 = latencyPercentiles(m_read4k64.values());
    outcome.status = RunStatus::completed;
    observer.logged(QStringLiteral("%1 %2 %3")
                        .arg(outcome.disk->readScore)
                        .arg(outcome.disk->writeScore)
                        .arg(outcome.disk->totalScore));
    return outcome;
}

bool DiskBenchmark::sequentialWrite(DiskTable& table) {
    QString error;
    const QString path = sequentialFile();
    if (!diskio::recreateEmpty(path, &error)) {
        return fail(error);
    }
    // timedAppends has already recorded any write error through fail(); it also gives nothing on
    // cancel, which run() sorts out.
    const auto seconds = timedAppends(path, m_plan.sequentialChunkBytes, m_plan.sequentialChunks);
    if (!seconds) {
        return false;
    }
    table.write[sequentialRow] = diskThroughputText(*seconds);
    // The byte rate is set only for a positive interval, avoiding division by zero; the table text
    // is set either way.
    if (*seconds > 0) {
        m_requests.sequentialWriteBytesPerSecond =
            double(m_plan.sequentialChunkBytes * m_plan.sequentialChunks) / *seconds;
    }
    return true;
}

// Each block is a separate writeStep call at the file's end, and the stopwatch spans all `count`
// calls. The first error or a cancel stops the appends early.
std::optional<double> DiskBenchmark::timedAppends(const QString& path, qint64 blockBytes, int count) {
    QString error;
    const QByteArray zeros(blockBytes, '\0');
    Stopwatch stopwatch;
    stopwatch.start();
    for (int i = 0; i < count; ++i) {
        if (isCancelled()) {
            return std::nullopt;
        }
        if (!diskio::writeStep(path, diskio::kAtEnd, zeros.constData(), zeros.size(), &error)) {
            fail(error);
            return std::nullopt;
        }
    }
    stopwatch.stop();
    return stopwatch.elapseTimeInterval();
}

// The memory the whole file is read into is made ready before the stopwatch starts: handing out
// 1 GiB of fresh pages costs about as much as reading it on a fast device, and the figure is the
// device's.
bool DiskBenchmark::sequentialRead(DiskTable& table) {
    QString error;
    diskio::WholeFileBuffer whole;
    if (!whole.reserve(QFileInfo(sequentialFile()).size(), &error)) {
        return fail(error);
    }
    Stopwatch stopwatch;
    stopwatch.start();
    // readUncached fills `whole` and gives its head. Copying that head into a chunk-sized buffer
    // is inside the timed span.
    const auto head = diskio::readUncached(sequentialFile(), m_plan.sequentialChunkBytes, whole, &error);
    if (!head) {
        return fail(error);
    }
    QByteArray buffer(m_plan.sequentialChunkBytes, '\0');
    std::memcpy(buffer.data(), head->constData(), static_cast<size_t>(head->size()));
    stopwatch.stop();
    table.read[sequentialRow] = diskThroughputText(stopwatch.elapseTimeInterval());
    // The rate uses the file's actual size on disk, not the planned size.
    if (stopwatch.elapseTimeInterval() > 0) {
        m_requests.sequentialReadBytesPerSecond =
            double(QFileInfo(sequentialFile()).size()) / stopwatch.elapseTimeInterval();
    }
    return true;
}

bool DiskBenchmark::randomWrite(DiskTable& table) {
    QString error;
    const QString path = randomFile();
    if (!diskio::recreateEmpty(path, &error)) {
        return fail(error);
    }
    // The stopwatch covers the zero prefill as well as every random block write.
    Stopwatch stopwatch;
    stopwatch.start();
    {
        const QByteArray prefill(m_plan.prefillBytes, '\0');
        if (!diskio::writeStep(path, 0, prefill.constData(), prefill.size(), &error)) {
            return fail(error);
        }
    }
    // One random block is made once and written at every offset.
    const QByteArray text = Common::randomString(kDiskBlockBytes)->toLatin1();
    QRandomGenerator* random = QRandomGenerator::system();
    std::vector<double> requests;
    requests.reserve(static_cast<size_t>(std::max(0, m_plan.randomWrites)));
    for (int i = 0; i < m_plan.randomWrites; ++i) {
        if (isCancelled()) {
            return false;
        }
        // Offsets are whole blocks below randomWriteSlots, which must be positive. With 256 slots
        // and 4096-byte blocks, the highest offset is 255 * 4096 = 1044480.
        const qint64 offset = qint64(random->generate() % m_plan.randomWriteSlots) * kDiskBlockBytes;
        const auto start = std::chrono::steady_clock::now();
        if (!diskio::writeStep(path, offset, text.constData(), text.size(), &error)) {
            return fail(error);
        }
        // Only the writeStep call is timed per request, in microseconds, for the latency
        // percentiles.
        requests.push_back(microsecondsSince(start));
    }
    stopwatch.stop();
    m_write4k.add(requests);
    table.write[randomRow] = diskThroughputText(stopwatch.elapseTimeInterval());
    return true;
}

bool DiskBenchmark::randomRead(DiskTable& table) {
    Stopwatch stopwatch;
    stopwatch.start();
    QFile file(randomFile());
    // A failed open and a failed map both end here with the file's error text. The mapping lasts
    // until `file` is destroyed.
    uchar* data = file.open(QIODevice::ReadOnly) ? file.map(0, file.size()) : nullptr;
    if (data == nullptr) {
        return fail(QStringLiteral("cannot map %1: %2").arg(randomFile(), file.errorString()));
    }
    // Checks that the highest slot's block lies inside the file before any read, so no copy goes
    // past the mapping. 256 slots need at least 256 blocks of file.
    const qint64 lastOffset = qint64(m_plan.randomReadSlots - 1) * kDiskBlockBytes;
    if (lastOffset + kDiskBlockBytes > file.size()) {
        return fail(QStringLiteral("%1 is shorter than the reads need").arg(randomFile()));
    }
    QRandomGenerator* random = QRandomGenerator::system();
    std::vector<double> requests;
    requests.reserve(static_cast<size_t>(std::max(0, m_plan.randomReads)));
    for (int i = 0; i < m_plan.randomReads; ++i) {
        if (isCancelled()) {
            return false;
        }
        const qint64 offset = qint64(random->generate() % m_plan.randomReadSlots) * kDiskBlockBytes;
        const auto start = std::chrono::steady_clock::now();
        QByteArray block(kDiskBlockBytes, Qt::Uninitialized);
        std::memcpy(block.data(), data + offset, kDiskBlockBytes);
        requests.push_back(microsecondsSince(start));
    }
    // The interval also includes the open and the map done before the loop.
    stopwatch.stop();
    m_read4k.add(requests);
    table.read[randomRow] = diskThroughputText(stopwatch.elapseTimeInterval());
    return true;
}

// Runs one task per worker on a private pool, sized so that all may run at once, and gives the
// mean of their stopwatch times. Example: 1, 2, 3 and 2 s give 2 s. A task skipped on cancel adds
// nothing, and the result is then discarded.
std::optional<double> DiskBenchmark::averageWorkerSeconds(
    const std::function<bool(int index, Stopwatch& stopwatch, QString* error)>& worker) {
    QThreadPool pool;
    pool.setMaxThreadCount(m_plan.workers);
    std::mutex sumMutex;
    double sum = 0.0;
    for (int index = 0; index < m_plan.workers; ++index) {
        pool.start([this, index, &worker, &sumMutex, &sum] {
            if (isCancelled()) {
                return;
            }
            QString error;
            Stopwatch stopwatch;
            const bool ok = worker(index, stopwatch, &error);
            // Tasks finish concurrently, so the sum and fail() are guarded by sumMutex.
            std::lock_guard lock(sumMutex);
            if (!ok) {
                fail(error);
            }
            sum += stopwatch.elapseTimeInterval();
        });
    }
    // Waiting here keeps the locals captured by reference alive until every task ends, and it must
    // come before sum and m_failure are read.
    pool.waitForDone();
    if (!m_failure.isEmpty() || isCancelled()) {
        return std::nullopt;
    }
    return sum * (1.0 / m_plan.workers);
}

bool DiskBenchmark::workersWrite(DiskTable& table) {
    // Each worker recreates its own file and then times the zero fill plus its random block
    // writes. A failed write stops that worker's loop.
    const auto seconds = averageWorkerSeconds([this](int index, Stopwatch& stopwatch, QString* error) {
        const QString path = workerFile(index);
        if (!diskio::recreateEmpty(path, error)) {
            return false;
        }
        stopwatch.start();
        const QByteArray zeros(m_plan.workerFileBytes, '\0');
        bool ok = diskio::writeStep(path, 0, zeros.constData(), zeros.size(), error);
        const QByteArray text = Common::randomString(kDiskBlockBytes)->toLatin1();
        QRandomGenerator* random = QRandomGenerator::system();
        std::vector<double> requests;
        requests.reserve(static_cast<size_t>(std::max(0, m_plan.workerWrites)));
        for (int i = 0; ok && i < m_plan.workerWrites && !isCancelled(); ++i) {
            const qint64 offset = qint64(random->generate() % m_plan.workerSlots) * kDiskBlockBytes;
            const auto start = std::chrono::steady_clock::now();
            ok = diskio::writeStep(path, offset, text.constData(), text.size(), error);
            requests.push_back(microsecondsSince(start));
        }
        stopwatch.stop();
        m_write4k64.add(requests);
        return ok;
    });
    if (!seconds) {
        return false;
    }
    table.write[workersRow] = diskThroughputText(*seconds);
    return true;
}

// Each read worker reads 4 KiB blocks at random offsets of its own worker file past the page
// cache, as many reads as its writer made writes: 64 queues of random reads against the device.
bool DiskBenchmark::workersRead(DiskTable& table) {
    // The whole read call is timed; the per-read latencies it fills are added to the 4K64 read
    // collection.
    const auto seconds = averageWorkerSeconds([this](int index, Stopwatch& stopwatch, QString* error) {
        std::vector<double> requests;
        requests.reserve(static_cast<size_t>(std::max(0, m_plan.workerReads)));
        stopwatch.start();
        const bool ok = diskio::readRandomBlocksUncached(workerFile(index), m_plan.workerReads, m_plan.workerSlots,
                                                         kDiskBlockBytes, error, &requests);
        stopwatch.stop();
        m_read4k64.add(requests);
        return ok;
    });
    if (!seconds) {
        return false;
    }
    table.read[workersRow] = diskThroughputText(*seconds);
    return true;
}

bool DiskBenchmark::accessWrite(DiskTable& table) {
    // Runs /bin/df only to see whether its output decodes; the result picks the access block size.
    const bool decoded = runCommand(QStringLiteral("/bin/df"), {}, kUndecodable) != kUndecodable;
    QString error;
    const QString path = sequentialFile();
    // The file is recreated and given a zero-length write before timing; if either fails, the
    // phase ends with that error.
    if (!diskio::recreateEmpty(path, &error) || !diskio::writeStep(path, diskio::kAtEnd, "", 0, &error)) {
        return fail(error);
    }
    // The access-time row gets the total time of accessOperations appends of 512 or 4096 bytes.
    const auto seconds = timedAppends(path, accessBlockSize(decoded), m_plan.accessOperations);
    if (!seconds) {
        return false;
    }
    table.write[accessRow] = diskAccessTimeText(*seconds);
    return true;
}

bool DiskBenchmark::accessRead(DiskTable& table) {
    const QString path = sequentialFile();
    // If the file is missing, an empty one is made so the loop can open it; the mapped length is
    // then zero and nothing is copied.
    if (!QFileInfo::exists(path)) {
        QString error;
        if (!diskio::recreateEmpty(path, &error)) {
            return fail(error);
        }
    }
    Stopwatch stopwatch;
    stopwatch.start();
    // Each access opens the file anew and maps it, so open and map are part of the timed span.
    for (int i = 0; i < m_plan.accessOperations; ++i) {
        if (isCancelled()) {
            return false;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return fail(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
        }
        // Never read past the data: a file shorter than the block gives what it holds.
        const qint64 length = std::min(m_plan.accessReadBytes, file.size());
        QByteArray block(m_plan.accessReadBytes, '\0');
        if (length > 0) {
            const uchar* data = file.map(0, length);
            if (data == nullptr) {
                return fail(QStringLiteral("cannot map %1: %2").arg(path, file.errorString()));
            }
            std::memcpy(block.data(), data, static_cast<size_t>(length));
        }
    }
    stopwatch.stop();
    // The row shows the total time of all accessOperations reads.
    table.read[accessRow] = diskAccessTimeText(stopwatch.elapseTimeInterval());
    return true;
}

} // namespace tarvik
