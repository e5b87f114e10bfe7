// The run-condition readers on fixture trees, and the load meter's view of "other processes".
#include "history/LoadMeter.h"
#include "platform/linux/LinuxRunConditions.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <map>

using namespace tarvik;

namespace {

// A mountinfo with a root, a nested home, a path with an escaped space and optional fields.
const QByteArray kMountInfo =
    "22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw,errors=remount-ro\n"
    "30 22 0:25 / /home rw,nosuid,nodev shared:5 master:2 - btrfs /dev/nvme0n1p3 rw,ssd,space_cache=v2\n"
    "31 30 0:26 / /home/ann/My\\040Disk rw,noatime - xfs /dev/sdb1 rw\n"
    "32 22 0:27 / /homework rw - tmpfs tmpfs rw,size=1024k\n"
    "garbage line\n";

} // namespace

TEST(RunConditionsParsers, MountOfAPathIsTheLongestMountPointAboveIt) {
    struct Case {
        const char* path;
        const char* mountPoint;
        const char* fileSystem;
        const char* device;
    } cases[] = {
        {"/home/ann/.TRVK", "/home", "btrfs", "/dev/nvme0n1p3"},
        {"/home/ann/My Disk/.TRVK", "/home/ann/My Disk", "xfs", "/dev/sdb1"},
        {"/homework/x", "/homework", "tmpfs", "tmpfs"}, // "/home" is not a prefix of "/homework"
        {"/var/tmp", "/", "ext4", "/dev/vda1"},
    };
    for (const Case& c : cases) {
        // The mount point chosen is the longest one that is a whole-component prefix of the path,
        // and the mountinfo escape \040 is read as a space. The garbage line in the fixture does
        // not stop the parse.
        const auto mount = parseMountInfo(kMountInfo, QString::fromUtf8(c.path));
        ASSERT_TRUE(mount) << c.path;
        EXPECT_EQ(mount->mountPoint, QString::fromUtf8(c.mountPoint)) << c.path;
        EXPECT_EQ(mount->fileSystem, QString::fromLatin1(c.fileSystem)) << c.path;
        EXPECT_EQ(mount->device, QString::fromLatin1(c.device)) << c.path;
    }
    // options is the per-mount field before the " - " separator, not the super options that follow
    // the device.
    EXPECT_EQ(parseMountInfo(kMountInfo, QStringLiteral("/home/a"))->options, QStringLiteral("rw,nosuid,nodev"));
    // Empty mountinfo yields no entry, even for "/".
    EXPECT_FALSE(parseMountInfo("", QStringLiteral("/")));
}

TEST(RunConditionsParsers, ProcessStatCountsFieldsFromTheLastParenthesis) {
    // The command name here contains parentheses, so fields are counted after the last ')'.
    // Counting from there, 250 and 31 are the 14th and 15th fields (user and system time), which
    // gives 250 + 31 = 281 ticks.
    const auto odd = parseProcessStat("4242 (a) b (c) d) S 17 4242 4242 0 -1 4194304 10 0 0 0 250 31 0 0 20 0 1\n");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->pid, 4242);
    EXPECT_EQ(odd->parentPid, 17);
    EXPECT_EQ(odd->ticks, 281u);
    // A line that ends before those time fields gives no result, and so does an empty one.
    EXPECT_FALSE(parseProcessStat("4242 (short) S 1 2"));
    EXPECT_FALSE(parseProcessStat(""));
}

TEST(RunConditionsParsers, KernelTexts) {
    // Only the first field, the one-minute load, is returned.
    EXPECT_DOUBLE_EQ(*parseLoadAverage("1.52 0.80 0.33 2/345 9999\n"), 1.52);
    EXPECT_FALSE(parseLoadAverage(""));

    // guest columns are already counted in user and nice
    EXPECT_EQ(*parseTotalTicks("cpu  100 5 50 1000 10 1 2 3 40 0\ncpu0 50 2 25 500 5 0 1 1 20 0\n"), 1171u);
    // Text with no cpu line gives no total.
    EXPECT_FALSE(parseTotalTicks("intr 1 2 3\n"));

    const auto memory = parseMemoryState("MemTotal: 8000 kB\nMemAvailable:    4000 kB\nSwapTotal: 2000 kB\n"
                                         "SwapFree: 1500 kB\n");
    ASSERT_TRUE(memory);
    // Values are given in kB in the text and are returned in bytes, multiplied by 1024.
    EXPECT_EQ(memory->availableBytes, 4000u * 1024);
    EXPECT_EQ(memory->swapFreeBytes, 1500u * 1024);
    // MemTotal alone is not enough, because available memory and swap free are required.
    EXPECT_FALSE(parseMemoryState("MemTotal: 8000 kB\n"));

    // Only pswpin and pswpout are taken, and other counters such as pgpgin are skipped.
    const auto swap = parseSwapCounters("pgpgin 1\npswpin 12\npswpout 7\n");
    ASSERT_TRUE(swap);
    EXPECT_EQ(swap->pagesIn, 12u);
    EXPECT_EQ(swap->pagesOut, 7u);
    // A missing pswpout makes the whole result empty.
    EXPECT_FALSE(parseSwapCounters("pswpin 12\n"));

    // PRETTY_NAME is preferred and its quotes are removed.
    EXPECT_EQ(*parseOsRelease("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
              QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    // Without PRETTY_NAME, NAME and VERSION_ID are joined with a space, and unquoted values are
    // accepted.
    EXPECT_EQ(*parseOsRelease("NAME=Arch\nVERSION_ID=rolling"), QStringLiteral("Arch rolling"));
    // Neither name key present gives no result.
    EXPECT_FALSE(parseOsRelease("ID=x\n"));
}

TEST(LinuxRunConditionsTree, ReadsPowerClocksThrottlingAndVirtualisation) {
    test::TempTree root;
    // A laptop on battery whose mouse battery must not count, two processors with throttle counters.
    root.write("sys/class/power_supply/AC/type", "Mains\n");
    root.write("sys/class/power_supply/AC/online", "0\n");
    root.write("sys/class/power_supply/BAT0/type", "Battery\n");
    root.write("sys/class/power_supply/BAT0/status", "Discharging\n");
    root.write("sys/class/power_supply/hidpp_battery_0/type", "Battery\n");
    root.write("sys/class/power_supply/hidpp_battery_0/scope", "Device\n");
    root.write("sys/class/power_supply/hidpp_battery_0/status", "Discharging\n");
    root.write("sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq", "2400000\n");
    root.write("sys/devices/system/cpu/cpu0/cpufreq/scaling_governor", "powersave\n");
    root.write("sys/devices/system/cpu/cpu1/cpufreq/scaling_cur_freq", "1200000");
    root.write("sys/devices/system/cpu/cpu0/thermal_throttle/core_throttle_count", "3\n");
    root.write("sys/devices/system/cpu/cpu1/thermal_throttle/core_throttle_count", "4\n");
    root.write("sys/devices/system/cpu/cpu0/thermal_throttle/package_throttle_count", "5\n");
    root.write("sys/devices/system/cpu/cpu1/thermal_throttle/package_throttle_count", "5\n");
    root.write("sys/firmware/acpi/platform_profile", "balanced\n");
    root.write("proc/cpuinfo", "processor\t: 0\nflags\t\t: fpu sse2 hypervisor avx\n");
    root.write("sys/class/dmi/id/sys_vendor", "QEMU\n");

    // Every path is read relative to the Sysroot, so the fixture tree stands in for / here.
    LinuxRunConditions conditions{Sysroot(root.path())};
    EXPECT_EQ(conditions.powerSource(), PowerSource::battery);
    // scaling_cur_freq is in kHz and is divided by 1000 to give MHz, one entry per processor in
    // order. cpu1's value has no trailing newline and is still read.
    EXPECT_EQ(conditions.frequenciesMHz(), (std::vector<double>{2400.0, 1200.0}));
    EXPECT_EQ(conditions.governor(), QStringLiteral("powersave"));
    EXPECT_EQ(conditions.platformProfile(), QStringLiteral("balanced"));
    EXPECT_EQ(conditions.throttleCount(), 12u); // 3 + 4 per core, the package's 5 once
    // With the hypervisor flag in cpuinfo, the DMI vendor text is returned as the machine's name.
    EXPECT_EQ(conditions.virtualMachine(), QStringLiteral("QEMU"));

    // Mains online wins; a machine without supplies (a desktop, a VM) says nothing.
    root.write("sys/class/power_supply/AC/online", "1\n");
    EXPECT_EQ(conditions.powerSource(), PowerSource::ac);
    test::TempTree bare;
    bare.write("proc/cpuinfo", "flags\t: fpu sse2\n");
    LinuxRunConditions bareConditions{Sysroot(bare.path())};
    // With no power_supply directory the result is unknown rather than ac, and throttling and
    // virtualisation give no value when their files are absent.
    EXPECT_EQ(bareConditions.powerSource(), PowerSource::unknown);
    EXPECT_FALSE(bareConditions.throttleCount());
    EXPECT_FALSE(bareConditions.virtualMachine());
    EXPECT_TRUE(bareConditions.frequenciesMHz().empty());
}

namespace {

// Processes and total ticks as a test sets them.
class ScriptedConditions final : public RunConditionsSource {
public:
    // Only totalTicks, processTicks and ownPid carry data. Every other reading is empty, so
    // LoadMeter is tested on process ticks alone.
    std::optional<double> loadAverage1() override { return std::nullopt; }
    PowerSource powerSource() override { return PowerSource::unknown; }
    std::optional<QString> governor() override { return std::nullopt; }
    std::optional<QString> platformProfile() override { return std::nullopt; }
    std::optional<QString> virtualMachine() override { return std::nullopt; }
    std::optional<QString> kernelRelease() override { return std::nullopt; }
    std::optional<QString> operatingSystem() override { return std::nullopt; }
    std::optional<MemoryState> memory() override { return std::nullopt; }
    std::optional<SwapCounters> swapCounters() override { return std::nullopt; }
    std::vector<double> frequenciesMHz() override { return {}; }
    std::optional<quint64> throttleCount() override { return std::nullopt; }
    std::optional<MountEntry> mountOf(const QString&) override { return std::nullopt; }
    std::optional<quint64> totalTicks() override { return total; }
    std::vector<ProcessTicks> processTicks() override { return processes; }
    qint64 ownPid() override { return 100; }

    // Both fields are public so a test can change them between calls to read().
    std::optional<quint64> total;
    std::vector<ProcessTicks> processes;
};

} // namespace

TEST(LoadMeter, CountsOnlyProcessesOutsideThisOnesTree) {
    ScriptedConditions source;
    LoadMeter meter(source);
    // 100 is us, 101 our tool, 102 the tool's child; 50 a neighbour, 60 a neighbour's child.
    source.total = 1000;
    // Each entry is {pid, parent pid, ticks}. With ownPid 100, the tree under 100 is 101 and then
    // 102.
    source.processes = {{100, 1, 10}, {101, 100, 0}, {102, 101, 0}, {50, 1, 500}, {60, 50, 20}};
    EXPECT_FALSE(meter.read()); // the first reading has nothing to compare with

    source.total = 1400; // 400 ticks of all processors passed
    source.processes = {{100, 1, 12}, {101, 100, 150}, {102, 101, 150},
                        {50, 1, 560}, {60, 50, 40},    {70, 1, 20}}; // 70 started meanwhile
    // Only processes outside our tree count. 50 gained 60 ticks, 60 gained 20, and the new 70
    // counts all its 20; 100, 101 and 102 are left out whatever they gained. That is 100 ticks
    // over the 400 that passed.
    EXPECT_DOUBLE_EQ(*meter.read(), (60.0 + 20.0 + 20.0) / 400.0);

    // Pid 50 ended and its id was reused by a process with fewer ticks; the counters did not move.
    source.total = 1800;
    source.processes = {{100, 1, 12}, {50, 1, 8}};
    // 50 now has 8 ticks, below its earlier 560, so it is taken as a new process and counts in
    // full. 60 has gone and adds nothing, which gives 8 over the 400 ticks that passed.
    EXPECT_DOUBLE_EQ(*meter.read(), 8.0 / 400.0);
    // The total is still 1800, so there is no interval to divide by and no reading.
    EXPECT_FALSE(meter.read()); // no ticks passed
}
