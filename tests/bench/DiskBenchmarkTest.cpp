/*
 * Checks how the disk benchmark formats its figures, scores a six-figure table, and runs its
 * phases on a small plan in a temporary work folder. PhaseWatch stands in as the observer: each
 * table update counts as one phase and can trigger a hook, such as a cancel. FixedFreeSpace
 * replaces the real file-system query, so the free-space check can be made to fail. Further cases
 * cover failed file I/O, a work folder that is a symbolic link, and the sizes of the standard
 * plan.
 */
#include "bench/DiskBenchmark.h"
#include "platform/linux/LinuxFileSystemInfo.h"
#include "support/BenchFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace tarvik;

namespace {

// FixedFreeSpace reports the same free space for any path, with a total of twice that amount.
class FixedFreeSpace final : public FileSystemInfoSource {
public:
    explicit FixedFreeSpace(quint64 freeBytes)
        : m_free(freeBytes) {}
    std::variant<FileSystemSize, FileSystemError> attributes(const QString&) override {
        return FileSystemSize{m_free * 2, m_free};
    }

private:
    quint64 m_free;
};

// What the phases report: the table after each phase (and a hook called then), and the log lines.
class PhaseWatch final : public BenchmarkObserver {
public:
    // Every table update counts as the end of a phase. The latest table is kept, and onPhase, when
    // set, gets the running count, so a test can act right after phase n.
    void diskTableUpdated(const DiskTable& table) override {
        last = table;
        ++phases;
        if (onPhase) {
            onPhase(phases);
        }
    }
    void logged(const QString& line) override { log << line; }

    std::function<void(int phases)> onPhase;
    int phases = 0;
    DiskTable last;
    QStringList log;
};

// tableOf fills the three throughput cells of each side and fixed access times in the fourth cell.
DiskTable tableOf(const char* w1, const char* w2, const char* w3, const char* r1, const char* r2, const char* r3) {
    DiskTable table;
    table.write = {w1, w2, w3, "0.100 ms"};
    table.read = {r1, r2, r3, "0.050 ms"};
    return table;
}

} // namespace

TEST(DiskTexts, ThroughputAndAccessTimeFormats) {
    // Both expected texts equal 1024 divided by the argument, printed with two decimals: 1024 /
    // 0.5 = 2048.00 and 1024 / 2.5 = 409.60.
    EXPECT_EQ(diskThroughputText(0.5), QStringLiteral("2048.00 MB/s"));
    EXPECT_EQ(diskThroughputText(2.5), QStringLiteral("409.60 MB/s"));
    EXPECT_EQ(diskAccessTimeText(1.234), QStringLiteral("1.234 ms"));
    EXPECT_EQ(accessBlockSize(true), 512);
    EXPECT_EQ(accessBlockSize(false), 4096);
}

// With write figures of 1200, 30 and 250 and read figures of 1500, 40 and 300, the expected scores
// are write 4000, read 4900 and total 10800. The second table checks that the total is cut to a
// whole number.
TEST(DiskScoring, WorkedFiguresAndTruncation) {
    const auto scores = scoreDiskTable(
        tableOf("1200.00 MB/s", "30.00 MB/s", "250.00 MB/s", "1500.00 MB/s", "40.00 MB/s", "300.00 MB/s"));
    ASSERT_TRUE(scores.has_value());
    EXPECT_EQ(scores->readScore, 4900);
    EXPECT_EQ(scores->writeScore, 4000);
    EXPECT_EQ(scores->totalScore, 10800);
    EXPECT_DOUBLE_EQ(scores->readNormalScore, 1500.0);
    EXPECT_DOUBLE_EQ(scores->write4k64Score, 250.0);

    const auto truncated = scoreDiskTable(tableOf("0 MB/s", "0 MB/s", "324.999 MB/s", "0 MB/s", "0 MB/s", "0 MB/s"));
    ASSERT_TRUE(truncated.has_value());
    EXPECT_EQ(truncated->totalScore, 3249);

    // The read normal score keeps its decimals: 1234.56 stays 1234.56.
    const auto decimals = scoreDiskTable(tableOf("1 MB/s", "1 MB/s", "1 MB/s", "1234.56 MB/s", "1 MB/s", "1 MB/s"));
    ASSERT_TRUE(decimals.has_value());
    EXPECT_DOUBLE_EQ(decimals->readNormalScore, 1234.56);
}

// A single empty cell, or an empty table, gives no score at all.
TEST(DiskScoring, RequiresSixFigures) {
    EXPECT_FALSE(scoreDiskTable(tableOf("", "30 MB/s", "250 MB/s", "1500 MB/s", "40 MB/s", "300 MB/s")).has_value());
    EXPECT_FALSE(scoreDiskTable(DiskTable{}).has_value());
}

// This is a real run of the small plan in .TRVK under a temporary home. It must complete with
// eight table updates, three MB/s rows and an access time in ms on each side, and worker files of
// the plan's exact size.
TEST(DiskBenchmarkRun, RunsTheEightPhasesOnItsFiles) {
    test::TempTree home;
    const QString work = home.path(QStringLiteral(".TRVK"));
    LinuxFileSystemInfo fs;
    const DiskBenchmarkPlan plan = test::smallDiskPlan();
    const CancelToken cancel;
    DiskBenchmark run(work, plan, fs, cancel);
    PhaseWatch watch;
    const RunOutcome outcome = run.run(DiskTable{}, watch);

    ASSERT_EQ(outcome.status, RunStatus::completed) << outcome.reason.toStdString();
    EXPECT_EQ(watch.phases, 8);
    EXPECT_EQ(watch.log.first(), QStringLiteral("开始硬盘跑分"));
    ASSERT_TRUE(outcome.disk.has_value());
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(outcome.disk->writeInfo[row].endsWith(QStringLiteral(" MB/s")));
        EXPECT_TRUE(outcome.disk->readInfo[row].endsWith(QStringLiteral(" MB/s")));
    }
    EXPECT_TRUE(outcome.disk->writeInfo[3].endsWith(QStringLiteral(" ms")));
    EXPECT_TRUE(outcome.disk->readInfo[3].endsWith(QStringLiteral(" ms")));

    // /bin/df prints text here, so the access-time phase appends 512-byte blocks.
    EXPECT_EQ(QFileInfo(work + QStringLiteral("/temp.$$$test")).size(), plan.accessOperations * 512);
    EXPECT_GE(QFileInfo(work + QStringLiteral("/temp_4k.txt")).size(), plan.prefillBytes);
    for (int i = 0; i < plan.workers; ++i) {
        EXPECT_EQ(QFileInfo(work + QStringLiteral("/temp_4k%1.txt").arg(i)).size(), plan.workerFileBytes);
    }
    // Worker files are named by plain index with no padding: 17 gives temp_4k17.txt and 63 gives
    // temp_4k63.txt.
    EXPECT_EQ(run.workerFile(17), work + QStringLiteral("/temp_4k17.txt"));
    EXPECT_EQ(run.workerFile(63), work + QStringLiteral("/temp_4k63.txt"));
}

// A folder already sits where the 4K file must be written, so that file's I/O fails. The run
// fails, gives no disk result, leaves the second write cell empty, and names the file in its
// reason.
TEST(DiskBenchmarkRun, FailedIoGivesNoFigureAndNoScore) {
    test::TempTree home;
    const QString work = home.path(QStringLiteral(".TRVK"));
    QDir().mkpath(work + QStringLiteral("/temp_4k.txt")); // a folder where the 4K file must go
    LinuxFileSystemInfo fs;
    const CancelToken cancel;
    DiskBenchmark run(work, test::smallDiskPlan(), fs, cancel);
    PhaseWatch watch;
    const RunOutcome outcome = run.run(DiskTable{}, watch);
    EXPECT_EQ(outcome.status, RunStatus::failed);
    EXPECT_FALSE(outcome.disk.has_value());
    EXPECT_TRUE(watch.last.write[1].isEmpty());
    EXPECT_TRUE(outcome.reason.contains(QStringLiteral("temp_4k.txt")));
}

// The hook cancels right after the second phase. The run then stops before a third table update,
// returns cancelled, and gives no disk result.
TEST(DiskBenchmarkRun, CancelStopsBetweenStepsWithoutScores) {
    test::TempTree home;
    LinuxFileSystemInfo fs;
    CancelToken cancel;
    DiskBenchmark run(home.path(QStringLiteral(".TRVK")), test::smallDiskPlan(), fs, cancel);
    PhaseWatch watch;
    watch.onPhase = [&](int phases) {
        if (phases == 2) {
            cancel.cancel();
        }
    };
    const RunOutcome outcome = run.run(DiskTable{}, watch);
    EXPECT_EQ(outcome.status, RunStatus::cancelled);
    EXPECT_EQ(watch.phases, 2);
    EXPECT_FALSE(outcome.disk.has_value());
    EXPECT_TRUE(watch.last.write[1].isEmpty());
}

// With the work folder as a symbolic link, the run fails and writes nothing into the link's
// target.
TEST(DiskBenchmarkRun, RefusesAWorkFolderThatIsASymbolicLink) {
    test::TempTree home;
    const QString target = home.path(QStringLiteral("elsewhere"));
    QDir().mkpath(target);
    ASSERT_TRUE(QFile::link(target, home.path(QStringLiteral(".TRVK"))));
    LinuxFileSystemInfo fs;
    const CancelToken cancel;
    DiskBenchmark run(home.path(QStringLiteral(".TRVK")), test::smallDiskPlan(), fs, cancel);
    PhaseWatch watch;
    const RunOutcome outcome = run.run(DiskTable{}, watch);
    EXPECT_EQ(outcome.status, RunStatus::failed);
    EXPECT_TRUE(QDir(target).isEmpty());
}

// With 1 MiB reported free, the run fails on free space before the access-time file is created.
TEST(DiskBenchmarkRun, RefusesToStartWithoutRoomForItsFiles) {
    test::TempTree home;
    FixedFreeSpace fs(1024 * 1024);
    const CancelToken cancel;
    DiskBenchmark run(home.path(QStringLiteral(".TRVK")), test::smallDiskPlan(), fs, cancel);
    PhaseWatch watch;
    const RunOutcome outcome = run.run(DiskTable{}, watch);
    EXPECT_EQ(outcome.status, RunStatus::failed);
    EXPECT_TRUE(outcome.reason.contains(QStringLiteral("not enough free space")));
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral(".TRVK/temp.$$$test"))));
}

// In the standard plan the sequential phase covers 1073741824 bytes in total. Random writes use
// 131072 operations over 262144 slots, random reads use 131072 slots, and 64 workers make 4096
// writes each.
TEST(DiskBenchmarkPlan, StandardSizesAreTheRealOnes) {
    const DiskBenchmarkPlan plan = DiskBenchmarkPlan::standard();
    EXPECT_EQ(plan.sequentialChunkBytes * plan.sequentialChunks, 1073741824);
    EXPECT_EQ(plan.prefillBytes, 1000000000);
    EXPECT_EQ(plan.randomWrites, 131072);
    EXPECT_EQ(plan.randomWriteSlots, 262144u);
    EXPECT_EQ(plan.randomReadSlots, 131072u);
    EXPECT_EQ(plan.workers, 64);
    EXPECT_EQ(plan.workerWrites, 4096);
    EXPECT_EQ(plan.accessOperations, 1000);
}
