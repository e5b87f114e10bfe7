/*
 * Tests the Linux readers of processor ticks, memory figures and file-system size, and the Sysroot
 * that prefixes their paths and bounds their reads. The tick and memory readers take a Sysroot
 * over a temporary tree, so these tests write proc files there and then read them. The file-system
 * test queries the real root and a missing folder. The bounded-read test builds files that never
 * end, block or fail, and checks the exact size limits.
 */
#include "platform/linux/LinuxFileSystemInfo.h"
#include "platform/linux/LinuxMemoryInfo.h"
#include "platform/linux/LinuxProcessorTicks.h"

#include "platform/Sysroot.h"
#include "support/Fixtures.h"

#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace tarvik;
using test::TempTree;

TEST(LinuxProcessorTicks, ReadsPerProcessorLinesBelowTheSysroot) {
    TempTree root;
    // The aggregate "cpu" line and the non-cpu lines are ignored. Per-processor lines are kept in
    // file order, so the second entry is cpu2.
    root.write(QStringLiteral("proc/stat"), "cpu  10 20 30 40 0 0 0 0 0 0\n"
                                            "cpu0 1 2 3 4 5 6 7 0 0 0\n"
                                            "cpu2 100 200 300 400 0 0 0 0 0 0\n"
                                            "intr 12345 0 0\n"
                                            "ctxt 999\n");
    LinuxProcessorTicks reader{Sysroot(root.path())};
    const auto ticks = reader.readTicks();
    ASSERT_TRUE(ticks.has_value());
    ASSERT_EQ(ticks->size(), 2u); // cpu1 is offline and absent
    // The first four numbers on a line are user, nice, system and idle.
    EXPECT_EQ((*ticks)[0].user, 1u);
    EXPECT_EQ((*ticks)[0].nice, 2u);
    EXPECT_EQ((*ticks)[0].system, 3u);
    EXPECT_EQ((*ticks)[0].idle, 4u);
    EXPECT_EQ((*ticks)[1].idle, 400u);
    // processorCount counts the cpuN lines read, 2 here, not the highest index plus one.
    EXPECT_EQ(reader.processorCount(), 2u);
}

TEST(LinuxProcessorTicks, OddOrMissingFilesGiveNothing) {
    TempTree root;
    EXPECT_FALSE(LinuxProcessorTicks{Sysroot(root.path())}.readTicks().has_value());
    // One non-numeric field makes the whole read fail rather than give a partial list.
    root.write(QStringLiteral("proc/stat"), "cpu0 1 2 x 4");
    EXPECT_FALSE(LinuxProcessorTicks{Sysroot(root.path())}.readTicks().has_value());
    root.write(QStringLiteral("proc/stat"), "cpu0 1 2 3 4"); // no trailing newline
    EXPECT_TRUE(LinuxProcessorTicks{Sysroot(root.path())}.readTicks().has_value());
}

TEST(LinuxMemoryInfo, UsedIsTotalLessAvailable) {
    TempTree root;
    // Used is MemTotal less MemAvailable, in kB divided by 1024: (16384000 − 4096000) / 1024 =
    // 12000. Unused is 4096000 / 1024 = 4000.
    root.write(QStringLiteral("proc/meminfo"), "MemTotal:       16384000 kB\n"
                                               "MemFree:         1000000 kB\n"
                                               "MemAvailable:    4096000 kB\n"
                                               "Buffers:          100000 kB");
    const auto figure = LinuxMemoryInfo{Sysroot(root.path())}.readMemory();
    ASSERT_TRUE(figure.has_value());
    EXPECT_EQ(figure->usedMegabytes, 12000);
    EXPECT_EQ(figure->unusedMegabytes, 4000);
}

TEST(LinuxMemoryInfo, WithoutMemAvailableThereIsNoFigure) {
    TempTree root;
    // MemFree alone is not used in place of the missing MemAvailable.
    root.write(QStringLiteral("proc/meminfo"), "MemTotal: 16384000 kB\nMemFree: 1000 kB\n");
    EXPECT_FALSE(LinuxMemoryInfo{Sysroot(root.path())}.readMemory().has_value());
}

TEST(LinuxFileSystemInfo, ReportsTheRealVolumeOrAnErrnoError) {
    LinuxFileSystemInfo fs;
    const auto ok = fs.attributes(QStringLiteral("/"));
    ASSERT_TRUE(std::holds_alternative<FileSystemSize>(ok));
    EXPECT_GT(std::get<FileSystemSize>(ok).totalBytes, 0u);
    const auto missing = fs.attributes(QStringLiteral("/no/such/folder"));
    ASSERT_TRUE(std::holds_alternative<FileSystemError>(missing));
    // 2 is ENOENT, the errno for a path that does not exist.
    EXPECT_EQ(std::get<FileSystemError>(missing).code, 2);
}

TEST(Sysroot, PrefixesAbsolutePaths) {
    EXPECT_EQ(Sysroot().path(QStringLiteral("/proc/stat")), QStringLiteral("/proc/stat"));
    // A trailing slash on the root does not double the separator.
    EXPECT_EQ(Sysroot(QStringLiteral("/tmp/root/")).path(QStringLiteral("/proc/stat")),
              QStringLiteral("/tmp/root/proc/stat"));
}

// Every read is bounded by the kind of file: a value file that never ends (/dev/zero), a pipe, a
// file that fails as it is read (EIO) or one longer than its bound is unreadable, never a process
// that runs out of memory or hangs.
TEST(Sysroot, ReadsAreBoundedAndOddFilesAreUnreadable) {
    TempTree root;
    // Reading /dev/zero never reaches end of file, so only the bound stops it, and even
    // kTableLimit is too small.
    root.symlink(QStringLiteral("sys/class/hwmon/hwmon0/temp1_input"), QStringLiteral("/dev/zero"));
    // /proc/self/mem fails with an I/O error when read from its start.
    root.symlink(QStringLiteral("sys/class/hwmon/hwmon0/temp2_input"), QStringLiteral("/proc/self/mem"));
    // A FIFO with no writer would block a reader, so readFile is expected to return nothing
    // instead.
    ASSERT_EQ(mkfifo(QFile::encodeName(root.path(QStringLiteral("fifo"))).constData(), 0600), 0);
    // Exactly kValueLimit bytes are readable by default and one more is not, so the default bound
    // is kValueLimit, inclusive.
    root.write(QStringLiteral("value-at-bound"), QByteArray(Sysroot::kValueLimit, '1'));
    root.write(QStringLiteral("value-past-bound"), QByteArray(Sysroot::kValueLimit + 1, '1'));
    root.write(QStringLiteral("proc/cpuinfo"), QByteArray(300 * 1024, 'x')); // a machine of many cores
    const Sysroot sysroot(root.path());

    EXPECT_FALSE(sysroot.readFile(QStringLiteral("/sys/class/hwmon/hwmon0/temp1_input")));
    EXPECT_FALSE(sysroot.readFile(QStringLiteral("/sys/class/hwmon/hwmon0/temp1_input"), Sysroot::kTableLimit));
    EXPECT_FALSE(sysroot.readLine(QStringLiteral("/sys/class/hwmon/hwmon0/temp2_input")));
    EXPECT_FALSE(sysroot.readFile(QStringLiteral("/fifo")));
    EXPECT_EQ(sysroot.readFile(QStringLiteral("/value-at-bound")).value_or(QByteArray()).size(), Sysroot::kValueLimit);
    EXPECT_FALSE(sysroot.readFile(QStringLiteral("/value-past-bound")));
    // 300 KiB is over the default bound but within kTableLimit, which a caller passes for large
    // files such as cpuinfo.
    EXPECT_FALSE(sysroot.readFile(QStringLiteral("/proc/cpuinfo")));
    EXPECT_EQ(sysroot.readFile(QStringLiteral("/proc/cpuinfo"), Sysroot::kTableLimit).value_or(QByteArray()).size(),
              300 * 1024);
}
