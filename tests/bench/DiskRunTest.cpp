// The disk run as the page and the CLI start it: through the controller, with the small plan in a
// temporary home.
#include "bench/DiskRun.h"
#include "bench/BenchmarkController.h"
#include "bench/ScoreStore.h"
#include "support/BenchFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

using namespace tarvik;
using namespace std::chrono_literals;

namespace {

// The twelve keys a disk run stores, in the order storedHddKeys reports them. A completed run must
// leave exactly this list, and a failed, cancelled or refused run must leave none of it.
const QStringList kHddKeys = {
    StoredKeys::hddTotalScore.name,       StoredKeys::hddReadScore.name,    StoredKeys::hddWriteScore.name,
    StoredKeys::hddReadNormalScore.name,  StoredKeys::hddRead4kScore.name,  StoredKeys::hddRead4k64Score.name,
    StoredKeys::hddWriteNormalScore.name, StoredKeys::hddWrite4kScore.name, StoredKeys::hddWrite4k64Score.name,
    StoredKeys::hddTestComplete.name,     StoredKeys::hddWriteInfo.name,    StoredKeys::hddReadInfo.name};

// What the disk run reports, with the work folder's files as each phase left them.
class DiskWatch final : public BenchmarkObserver {
public:
    // Keeps the work folder path only to snapshot that folder at each table update. The watch
    // never creates or changes anything there itself.
    explicit DiskWatch(QString workFolder)
        : m_workFolder(std::move(workFolder)) {}

    // Appends the table, the name-sorted file list (hidden files included) and the sequential
    // file's size under the lock, so index n-1 of each vector describes phase n. The phase number
    // is read inside the lock, but afterPhase runs outside it, so a hook that blocks for seconds
    // does not hold the mutex against runFinished or logged.
    void diskTableUpdated(const DiskTable& table) override {
        int phase = 0;
        {
            std::lock_guard lock(m_mutex);
            tables.push_back(table);
            files.push_back(QDir(m_workFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name));
            // temp.$$$test is the sequential phases' file. Its size is checked after phase 1
            // against the plan's chunks and after phase 7 against the access-time blocks.
            sequentialSizes.push_back(QFileInfo(m_workFolder + QStringLiteral("/temp.$$$test")).size());
            phase = static_cast<int>(tables.size());
        }
        // Empty unless a test set it. Because it runs on the run's thread between phases, a test
        // can change the folder or pause the run at a known point.
        if (afterPhase) {
            afterPhase(phase);
        }
    }
    // Shares the mutex with the table updates, so the outcome and log lines written on the run's
    // thread are complete when the test reads them after waitUntilIdle.
    void runFinished(const RunOutcome& finished) override {
        std::lock_guard lock(m_mutex);
        outcome = finished;
    }
    void logged(const QString& line) override {
        std::lock_guard lock(m_mutex);
        log.append(line);
    }

    // Called on the run's thread after phase n (from 1) was recorded.
    std::function<void(int)> afterPhase;

    // Read once the run has ended.
    std::vector<DiskTable> tables;
    // One sorted list of file names per phase.
    std::vector<QStringList> files;
    // Byte size of temp.$$$test after each phase.
    std::vector<qint64> sequentialSizes;
    std::optional<RunOutcome> outcome;
    QStringList log;

private:
    QString m_workFolder;
    std::mutex m_mutex;
};

// Replaces the disk factory the controller already has, so the next disk start builds a DiskRun
// with the test's small plan. It must be called before start.
void useSmallPlan(BenchmarkController& controller) {
    controller.setRunFactory(BenchmarkKind::disk, [](const RunEnvironment& env) {
        return std::make_unique<DiskRun>(env, test::smallDiskPlan());
    });
}

// The expectations use this path without a trailing slash.
QString workFolder(const test::TestBundle& bundle) {
    return bundle.homePath() + QStringLiteral("/.TRVK");
}

// Polls every 5 ms for up to 30 s and returns false on timeout instead of failing. This lets the
// caller release a paused run before asserting.
bool waitFor(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        QThread::msleep(5);
    }
    return true;
}

// Keeps kHddKeys' order, so comparing the result with kHddKeys checks presence and order at once.
// An empty list means nothing was stored.
QStringList storedHddKeys(const UserDefaults& defaults) {
    QStringList present;
    for (const QString& key : kHddKeys) {
        if (defaults.contains(key)) {
            present.append(key);
        }
    }
    return present;
}

} // namespace

TEST(DiskRun, FillsTheTablePhaseByPhaseStoresTheKeysAndRemovesTheWorkFolder) {
    // The stale texts w0..w3 and r0..r3 show which cells each phase replaced.
    test::TestBundle bundle;
    // The last run's texts, which the new run overwrites one cell per phase.
    bundle.defaults.setBoolean(StoredKeys::hddTestComplete.name, true);
    bundle.defaults.setStringList(StoredKeys::hddWriteInfo.name, {"w0", "w1", "w2", "w3"});
    bundle.defaults.setStringList(StoredKeys::hddReadInfo.name, {"r0", "r1", "r2", "r3"});
    DiskWatch watch(workFolder(bundle));
    BenchmarkController controller(bundle.environment(), watch);
    // The controller comes with a disk factory of its own. useSmallPlan then replaces it.
    EXPECT_TRUE(controller.hasRunFactory(BenchmarkKind::disk));
    useSmallPlan(controller);
    controller.start(BenchmarkKind::disk);
    // Stops the test if the run has not ended within 60 s, before any watch field the run's thread
    // may still write is read.
    ASSERT_TRUE(controller.waitUntilIdle(60s));
    EXPECT_FALSE(controller.isRunning());

    ASSERT_TRUE(watch.outcome);
    ASSERT_EQ(watch.outcome->status, RunStatus::completed) << watch.outcome->reason.toStdString();
    ASSERT_TRUE(watch.outcome->disk);
    const DiskResult& disk = *watch.outcome->disk;
    // The first log line is the run's start message.
    EXPECT_EQ(watch.log.value(0), QStringLiteral("开始硬盘跑分"));

    ASSERT_EQ(watch.tables.size(), 8u);
    // After phase 1 only write[0] holds a rate. The other write cells still hold w1..w3, and the
    // whole read column is untouched.
    EXPECT_TRUE(watch.tables[0].write[0].endsWith(QStringLiteral(" MB/s")));
    EXPECT_EQ(watch.tables[0].write.mid(1), QStringList({"w1", "w2", "w3"}));
    EXPECT_EQ(watch.tables[0].read, QStringList({"r0", "r1", "r2", "r3"}));
    // The read access-time cell is the last to change: it still holds r3 after phase 7 and a time
    // in ms after phase 8.
    EXPECT_EQ(watch.tables[6].read[3], QStringLiteral("r3"));
    EXPECT_TRUE(watch.tables[7].read[3].endsWith(QStringLiteral(" ms")));
    EXPECT_EQ(disk.writeInfo, watch.tables[7].write);
    EXPECT_EQ(disk.readInfo, watch.tables[7].read);

    // The files in <home>/.TRVK/ as the phases leave them.
    const DiskBenchmarkPlan plan = test::smallDiskPlan();

    // One timing per request of the 4K and 4K-64-thread phases, and the sequential rates.
    const std::pair<const std::optional<LatencyPercentiles>*, int> latencies[] = {
        {&disk.requests.write4k, plan.randomWrites},
        {&disk.requests.read4k, plan.randomReads},
        {&disk.requests.write4k64, plan.workers * plan.workerWrites},
        {&disk.requests.read4k64, plan.workers * plan.workerReads}};
    // For each random phase, the timing count equals the plan's requests, with the 64-thread ones
    // being workers times each worker's count. p50 is positive and p50 ≤ p99 ≤ p999.
    for (const auto& [latency, requests] : latencies) {
        ASSERT_TRUE(*latency);
        EXPECT_EQ((*latency)->requests, requests);
        EXPECT_GT((*latency)->p50, 0);
        EXPECT_LE((*latency)->p50, (*latency)->p99);
        EXPECT_LE((*latency)->p99, (*latency)->p999);
    }
    EXPECT_GT(disk.requests.sequentialReadBytesPerSecond.value_or(0), 0);
    EXPECT_GT(disk.requests.sequentialWriteBytesPerSecond.value_or(0), 0);
    // After phase 1 the sequential file holds exactly chunk size times chunk count.
    EXPECT_EQ(watch.sequentialSizes[0], plan.sequentialChunkBytes * plan.sequentialChunks);
    // After phase 5 the folder holds the sequential file, the single 4K file and one
    // temp_4k<i>.txt per worker. The list is sorted because entryList sorted by name.
    QStringList expected = {QStringLiteral("temp.$$$test"), QStringLiteral("temp_4k.txt")};
    for (int i = 0; i < plan.workers; ++i) {
        expected.append(QStringLiteral("temp_4k%1.txt").arg(i));
    }
    expected.sort();
    EXPECT_EQ(watch.files[4], expected);
    // /bin/df prints text here, so the write access-time phase appends 512-byte blocks.
    EXPECT_EQ(watch.sequentialSizes[6], plan.accessOperations * 512);

    // The twelve keys hold what the run reports, and the scores follow from the stored texts.
    const ScoreStore store(bundle.defaults);
    // All twelve keys are present after a completed run.
    EXPECT_EQ(storedHddKeys(bundle.defaults), kHddKeys);
    EXPECT_EQ(store.hddTotalScore(), disk.totalScore);
    EXPECT_EQ(store.hddReadScore(), disk.readScore);
    EXPECT_EQ(store.hddWriteScore(), disk.writeScore);
    EXPECT_EQ(bundle.defaults.real(StoredKeys::hddReadNormalScore.name), disk.readNormalScore);
    EXPECT_EQ(bundle.defaults.real(StoredKeys::hddWrite4k64Score.name), disk.write4k64Score);
    EXPECT_EQ(store.hddWriteInfo(), disk.writeInfo);
    EXPECT_EQ(store.hddReadInfo(), disk.readInfo);
    // Rescoring the stored texts alone with scoreDiskTable must reproduce the run's three scores.
    DiskTable stored;
    stored.write = store.hddWriteInfo();
    stored.read = store.hddReadInfo();
    const auto scores = scoreDiskTable(stored);
    ASSERT_TRUE(scores);
    EXPECT_EQ(scores->totalScore, disk.totalScore);
    EXPECT_EQ(scores->readScore, disk.readScore);
    EXPECT_EQ(scores->writeScore, disk.writeScore);

    // A completed run removes its work folder.
    EXPECT_FALSE(QFileInfo::exists(workFolder(bundle)));
}

namespace {

// phasesShown is the number of table updates expected before the failing phase: 2 when a folder
// blocks the 4K file, 1 when the work folder is removed.
struct BrokenPhaseCase {
    const char* name;
    int phasesShown; // table updates before the failing phase
};

class DiskRunWithBrokenIo : public ::testing::TestWithParam<BrokenPhaseCase> {};

} // namespace

// A folder where the 4K file goes (phase 3 cannot create it), or the work folder removed under
// the run after its first phase (phase 2 cannot open the sequential file).
TEST_P(DiskRunWithBrokenIo, GivesNoFigureAndStoresNothing) {
    test::TestBundle bundle;
    const QString work = workFolder(bundle);
    DiskWatch watch(work);
    // Made once the run is under way: a start removes whatever an earlier run left in the folder.
    const bool blockThe4kFile = GetParam().phasesShown == 2;
    watch.afterPhase = [work, blockThe4kFile](int phase) {
        if (phase == 1) {
            // mkpath makes a directory named temp_4k.txt, so phase 3 finds a folder where its file
            // should go.
            blockThe4kFile ? QDir().mkpath(work + QStringLiteral("/temp_4k.txt")) : QDir(work).removeRecursively();
        }
    };
    BenchmarkController controller(bundle.environment(), watch);
    useSmallPlan(controller);
    controller.start(BenchmarkKind::disk);
    ASSERT_TRUE(controller.waitUntilIdle(60s));

    ASSERT_TRUE(watch.outcome);
    EXPECT_EQ(watch.outcome->status, RunStatus::failed);
    EXPECT_FALSE(watch.outcome->disk);
    EXPECT_TRUE(watch.outcome->reason.contains(QStringLiteral("nothing stored")))
        << watch.outcome->reason.toStdString();
    // Exactly phasesShown updates means no phase after the failing one reported a table.
    EXPECT_EQ(static_cast<int>(watch.tables.size()), GetParam().phasesShown);
    EXPECT_EQ(storedHddKeys(bundle.defaults), QStringList());
    // The folder is gone even after a failed run.
    EXPECT_FALSE(QFileInfo::exists(work));
}

// The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Phases, DiskRunWithBrokenIo,
                         ::testing::Values(BrokenPhaseCase{"FolderInPlaceOfThe4kFile", 2},
                                           BrokenPhaseCase{"WorkFolderRemovedAfterPhase1", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DiskRun, CancelBetweenPhasesEndsTheRunRemovesTheFolderAndStoresNothing) {
    test::TestBundle bundle;
    DiskWatch watch(workFolder(bundle));
    // paused tells the test thread the hook has been reached. resume releases the hook, and the
    // shared_future lets the run's thread wait on it.
    std::atomic<bool> paused{false};
    std::promise<void> resume;
    std::shared_future<void> resumed = resume.get_future().share();
    watch.afterPhase = [&](int phase) {
        if (phase == 3) {
            paused = true;
            // Waits at most 30 s, so a failed test does not leave the run's thread blocked
            // indefinitely.
            resumed.wait_for(30s);
        }
    };
    BenchmarkController controller(bundle.environment(), watch);
    useSmallPlan(controller);
    controller.start(BenchmarkKind::disk);
    // The result is asserted only after resume.set_value, so an early failure still releases the
    // blocked run.
    const bool reached = waitFor([&] { return paused.load(); });
    // The flag stays set while the disk run runs, so no second run can start beside it.
    EXPECT_TRUE(controller.isRunning());
    // cancel returns true, and isRunning drops at once, while the run's thread is still held in
    // the hook.
    EXPECT_TRUE(controller.cancel(TRVKCancelType::hdd));
    EXPECT_FALSE(controller.isRunning());
    resume.set_value();
    ASSERT_TRUE(reached);
    ASSERT_TRUE(controller.waitUntilIdle(60s));

    ASSERT_TRUE(watch.outcome);
    EXPECT_EQ(watch.outcome->status, RunStatus::cancelled);
    // Three tables: no phase after the cancel reported one.
    EXPECT_EQ(watch.tables.size(), 3u);
    EXPECT_EQ(storedHddKeys(bundle.defaults), QStringList());
    EXPECT_FALSE(QFileInfo::exists(workFolder(bundle)));
}

TEST(DiskRun, LeavesALinkAtTheWorkFoldersPlaceAndItsTargetAlone) {
    test::TestBundle bundle;
    const QString target = bundle.tree.write(QStringLiteral("elsewhere/keep.txt"), "the user's file");
    const QString link = workFolder(bundle);
    // The work folder's place is a symbolic link to the directory holding the user's file.
    ASSERT_TRUE(QFile::link(QFileInfo(target).path(), link));
    DiskWatch watch(link);
    BenchmarkController controller(bundle.environment(), watch);
    useSmallPlan(controller);
    controller.start(BenchmarkKind::disk);
    ASSERT_TRUE(controller.waitUntilIdle(60s));

    ASSERT_TRUE(watch.outcome);
    EXPECT_EQ(watch.outcome->status, RunStatus::failed);
    // The run fails before its first phase reports a table.
    EXPECT_TRUE(watch.tables.empty());
    // The link survives as a link, and the target directory still holds only keep.txt with its
    // original content.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"keep.txt"}));
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the user's file"));
    EXPECT_EQ(storedHddKeys(bundle.defaults), QStringList());
}
