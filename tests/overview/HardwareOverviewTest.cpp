/*
 * Tests loadHardwareOverview, which takes machine facts from a FakeHardwareInfo, runs the smartctl
 * inside the given app bundle for the disk model, and stores component keys in UserDefaults.
 * hardwareRows then turns the overview into the page's ordered rows. The fixture describes a
 * machine with two graphics processors, two identical memory modules and two displays. It also
 * builds a bundle whose smartctl script prints recorded output, and keeps the defaults in a
 * temporary home. The tests vary one input at a time (graphics names, disk output, missing
 * hardware, missing module records) and check both the rows and what is left in the defaults.
 */
#include "overview/HardwareOverview.h"
#include "support/FakeHardwareInfo.h"
#include "support/Fixtures.h"
#include "util/UserDefaults.h"

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

// A machine with two graphics processors, two Samsung modules and two screens; its bundle's
// smartctl is a script that prints recorded output.
class HardwareOverviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine.model = QStringLiteral("MacBookPro16,1");
        machine.os = QStringLiteral("macOS 14.2.1(23C71)");
        machine.processor = QStringLiteral("Intel(R) Core(TM) i9-9880H CPU @ 2.30GHz");
        machine.board = QStringLiteral("Mac-E1008331FDC96864");
        machine.graphics = {QStringLiteral("AMD Radeon Pro 5500M"), QStringLiteral("Intel UHD Graphics 630")};
        machine.modules = {{"0x80CE", "8 GB", "2667 MHz", "DDR4"}, {"0x80CE", "8 GB", "2667 MHz", "DDR4"}};
        machine.displays = {QStringLiteral("Color LCD"), QStringLiteral("DELL U2720Q")};
        smartctlPrints(test::readFixture(QStringLiteral("overview/smartctl-nvme.txt")));
    }

    // The script exits 2 unless its first two arguments are "-a disk0", so a call with other
    // arguments gets no output. Otherwise it prints output.txt from its own directory, which lets
    // a test swap the output by rewriting that file.
    void smartctlPrints(const QByteArray& output) {
        bundle.write(QStringLiteral("Tarvik.app/Contents/Resources/output.txt"), output);
        bundle.writeScript(QStringLiteral("Tarvik.app/Contents/Resources/smartctl"),
                           "[ \"$1 $2\" = \"-a disk0\" ] || exit 2\n"
                           "cat \"$(dirname \"$0\")/output.txt\"\n");
    }

    QString bundlePath() const { return bundle.path(QStringLiteral("Tarvik.app")); }

    test::FakeHardwareInfo machine;
    test::TempTree bundle;
    test::TempTree home;
    // Defaults live in the temporary home, so each test starts with none stored.
    UserDefaults defaults{home.path(QStringLiteral("defaults.json"))};
};

} // namespace

TEST_F(HardwareOverviewTest, RowsFollowThePageOrderWithOneRowPerGraphicsAndDisplayName) {
    const HardwareOverview overview = loadHardwareOverview(machine, bundlePath(), defaults);
    EXPECT_EQ(overview.machineModel, QStringLiteral("MacBookPro16,1"));
    EXPECT_EQ(overview.osVersion, QStringLiteral("macOS 14.2.1(23C71)"));
    // Each row holds a label, a name, a value, a kind and an index within that kind. Graphics and
    // displays get one row per name, indexed 0 and 1. The two identical modules share one memory
    // row ending in "x2", and the disk row comes last.
    const QList<HardwareRow> expected{
        {"画板 32", "处理器", "Intel(R) Core(TM) i9-9880H CPU @ 2.30GHz", ComponentKind::processor, 0},
        {"画板 32 副本", "主板ID", "Mac-E1008331FDC96864", ComponentKind::board, 0},
        {"画板 32 副本 2", "显卡", "AMD Radeon Pro 5500M", ComponentKind::graphics, 0},
        {"画板 32 副本 2", "显卡", "Intel UHD Graphics 630", ComponentKind::graphics, 1},
        {"画板 32 副本 3", "内存", "Samsung 8 GB DDR4 2667 MHz x2", ComponentKind::memory, 0},
        {"画板 32 副本 5", "显示器", "Color LCD", ComponentKind::display, 0},
        {"画板 32 副本 5", "显示器", "DELL U2720Q", ComponentKind::display, 1},
        {"画板 32 副本 4", "硬盘", "APPLE SSD AP0512M", ComponentKind::disk, 0},
    };
    EXPECT_EQ(hardwareRows(overview), expected);
}

TEST_F(HardwareOverviewTest, StoresTheComponentKeys) {
    loadHardwareOverview(machine, bundlePath(), defaults);
    EXPECT_EQ(defaults.string("K_CPU_NAME"), QStringLiteral("Intel(R) Core(TM) i9-9880H CPU @ 2.30GHz"));
    EXPECT_EQ(defaults.string("K_GPU_NAME"), QStringLiteral("AMD Radeon Pro 5500M"));
    EXPECT_EQ(defaults.string("K_MEM_NAME"), QStringLiteral("Samsung 8 GB DDR4 2667 MHz x2"));
    // Size is the modules' total in GB (two × 8 = 16), the channel count is the number of modules,
    // and memSpeed is the modules' speed.
    EXPECT_EQ(defaults.integer("K_MEM_SIZE", -1), 16);
    EXPECT_EQ(defaults.integer("K_MEM_CHANNEL", -1), 2);
    EXPECT_EQ(defaults.string("memSpeed"), QStringLiteral("2667 MHz"));
    EXPECT_EQ(defaults.string("K_HDD_NAME"), QStringLiteral("APPLE SSD AP0512M"));
}

TEST_F(HardwareOverviewTest, GraphicsKeyTakesTheLastAmdOrNvidiaNameInAnyCase) {
    // The last name matching either maker wins, so the second entry is chosen over the first and
    // the third is ignored.
    EXPECT_EQ(
        reportedGraphicsName({"AMD Radeon Pro 5500M", "NVIDIA Corporation GA102 [GeForce RTX 3080]", "Intel UHD"}),
        QStringLiteral("NVIDIA Corporation GA102 [GeForce RTX 3080]"));
    EXPECT_EQ(reportedGraphicsName({"Advanced Micro Devices, Inc. [AMD/ATI] Navi 21"}),
              QStringLiteral("Advanced Micro Devices, Inc. [AMD/ATI] Navi 21"));
    // With no matching name there is no reported name at all.
    EXPECT_FALSE(reportedGraphicsName({"Intel Corporation UHD Graphics 630", "Red Hat, Inc. Virtio GPU"}).has_value());

    // A machine whose graphics names none of the two makers keeps the stored name.
    defaults.setString(QStringLiteral("K_GPU_NAME"), QStringLiteral("AMD Radeon Pro 5500M"));
    machine.graphics = {QStringLiteral("Intel Iris Plus Graphics")};
    // The stored key keeps its old value while the row shows the name actually found.
    const HardwareOverview overview = loadHardwareOverview(machine, bundlePath(), defaults);
    EXPECT_EQ(defaults.string("K_GPU_NAME"), QStringLiteral("AMD Radeon Pro 5500M"));
    EXPECT_EQ(hardwareRows(overview).at(2).value, QStringLiteral("Intel Iris Plus Graphics"));
}

TEST_F(HardwareOverviewTest, WithoutADiskModelTheRowIsEmptyAndTheKeyKept) {
    defaults.setString(QStringLiteral("K_HDD_NAME"), QStringLiteral("APPLE SSD AP0512M"));
    // Output without a model line leaves the disk row empty and does not overwrite the stored key.
    smartctlPrints("/dev/vda: Unable to detect device type\n");
    HardwareOverview overview = loadHardwareOverview(machine, bundlePath(), defaults);
    EXPECT_EQ(hardwareRows(overview).last(), (HardwareRow{"画板 32 副本 4", "硬盘", "", ComponentKind::disk, 0}));
    EXPECT_EQ(defaults.string("K_HDD_NAME"), QStringLiteral("APPLE SSD AP0512M"));

    // No tool at all: the same.
    overview = loadHardwareOverview(machine, home.path(QStringLiteral("NoSuch.app")), defaults);
    EXPECT_FALSE(overview.diskModel.has_value());
    EXPECT_EQ(defaults.string("K_HDD_NAME"), QStringLiteral("APPLE SSD AP0512M"));
}

TEST_F(HardwareOverviewTest, AMachineWithoutGraphicsOrScreensHasNoSuchRows) {
    machine.graphics.clear();
    machine.displays.clear();
    machine.modules.clear();
    const QList<HardwareRow> rows = hardwareRows(loadHardwareOverview(machine, bundlePath(), defaults));
    // Only the processor, board, memory and disk rows remain.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(2).name, QStringLiteral("内存"));
    // Neither modules nor a memory total: nothing to name (the page shows its placeholder).
    EXPECT_EQ(rows.at(2).value, QString());
    // Both are written, as 0 and as an empty string; the "unset" fallback would show if memSpeed
    // had been left alone.
    EXPECT_EQ(defaults.integer("K_MEM_CHANNEL", -1), 0);
    EXPECT_EQ(defaults.string("memSpeed", QStringLiteral("unset")), QString());
}

TEST_F(HardwareOverviewTest, WithoutModuleRecordsTheMemoryRowNamesTheSystemTotal) {
    machine.modules.clear();
    // MemTotal of a 16 GB machine: the kernel keeps some for itself.
    machine.memoryTotal = quint64(16303540) * 1024;
    const HardwareOverview overview = loadHardwareOverview(machine, bundlePath(), defaults);
    // Row 4 is memory: it comes after the processor, the board and the two graphics rows.
    EXPECT_EQ(hardwareRows(overview).at(4).value, QStringLiteral("16 GB"));
    EXPECT_EQ(defaults.string("K_MEM_NAME"), QStringLiteral("16 GB"));
    EXPECT_EQ(defaults.integer("K_MEM_SIZE", -1), 16);
    // No modules are known, so the channel count is 0.
    EXPECT_EQ(defaults.integer("K_MEM_CHANNEL", -1), 0);

    EXPECT_EQ(installedMemoryText(quint64(8) << 30), QStringLiteral("8 GB"));
    // 2 GiB less one 4096-byte page is still shown as 2 GB.
    EXPECT_EQ(installedMemoryText((quint64(2) << 30) - 4096), QStringLiteral("2 GB"));
}
