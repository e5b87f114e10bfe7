/*
 * Builds a sysfs tree inside a temporary folder and checks how the block-device helpers map device
 * numbers and mount points to whole disks, and disks to model names. writeBlockDevices lays out an
 * NVMe disk with two partitions, a device-mapper node backed by the second partition, and a virtio
 * disk behind a PCI function, along with a pci.ids database. Each test builds the tree fresh and
 * passes a Sysroot rooted at it, so every lookup reads those files.
 */
#include "platform/linux/LinuxBlockDevices.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace tarvik;
using test::TempTree;

namespace {

const QString kNvmeController = QStringLiteral("sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0");
const QString kVirtioFunction = QStringLiteral("sys/devices/pci0000:00/0000:00:02.0");

// sysfs of a laptop with an NVMe disk (two partitions, the second under an encrypted mapping)
// and of a virtual machine's virtio disk, linked the way the kernel links them.
void writeBlockDevices(const TempTree& root) {
    // The model is padded with spaces and a newline; the model test expects it trimmed.
    root.write(kNvmeController + QStringLiteral("/model"), "Samsung SSD 970 EVO Plus 1TB            \n");
    root.write(kNvmeController + QStringLiteral("/nvme0n1/size"), "1953525168\n");
    root.write(kNvmeController + QStringLiteral("/nvme0n1/nvme0n1p1/partition"), "1\n");
    root.write(kNvmeController + QStringLiteral("/nvme0n1/nvme0n1p2/partition"), "2\n");
    // Links the disk back to its controller, which holds the model file.
    root.symlink(kNvmeController + QStringLiteral("/nvme0n1/device"), QStringLiteral("../../nvme0"));
    root.symlink(QStringLiteral("sys/block/nvme0n1"),
                 QStringLiteral("../devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1"));
    root.symlink(QStringLiteral("sys/dev/block/259:1"),
                 QStringLiteral("../../devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1/nvme0n1p1"));
    root.symlink(QStringLiteral("sys/class/block/nvme0n1p1"),
                 QStringLiteral("../../devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1/nvme0n1p1"));
    root.write(QStringLiteral("sys/devices/virtual/block/dm-0/dm/name"), "luks-root\n");
    // The slaves link is the only connection from dm-0 to its backing partition p2, and through it
    // to nvme0n1.
    root.symlink(QStringLiteral("sys/devices/virtual/block/dm-0/slaves/nvme0n1p2"),
                 QStringLiteral("../../../../pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1/nvme0n1p2"));
    root.symlink(QStringLiteral("sys/dev/block/253:0"), QStringLiteral("../../devices/virtual/block/dm-0"));
    root.symlink(QStringLiteral("sys/class/block/dm-0"), QStringLiteral("../../devices/virtual/block/dm-0"));

    // The virtio disk has no model file, so its name comes from this PCI function's vendor and
    // device ids looked up in pci.ids.
    root.write(kVirtioFunction + QStringLiteral("/vendor"), "0x1af4\n");
    root.write(kVirtioFunction + QStringLiteral("/device"), "0x1042\n");
    root.write(kVirtioFunction + QStringLiteral("/class"), "0x010000\n");
    root.write(kVirtioFunction + QStringLiteral("/virtio1/vendor"), "0x1af4\n");
    root.write(kVirtioFunction + QStringLiteral("/virtio1/device"), "0x0002\n");
    root.write(kVirtioFunction + QStringLiteral("/virtio1/block/vda/size"), "536870912\n");
    root.symlink(kVirtioFunction + QStringLiteral("/virtio1/block/vda/device"), QStringLiteral("../../../virtio1"));
    root.symlink(QStringLiteral("sys/block/vda"),
                 QStringLiteral("../devices/pci0000:00/0000:00:02.0/virtio1/block/vda"));
    root.symlink(QStringLiteral("sys/dev/block/254:0"),
                 QStringLiteral("../../devices/pci0000:00/0000:00:02.0/virtio1/block/vda"));
    root.write(QStringLiteral("usr/share/misc/pci.ids"), test::readFixture(QStringLiteral("pci/pci.ids")));
}

} // namespace

// 259:1 climbs from a partition to its disk, 253:0 follows the mapping's slave, 254:0 is already a
// whole disk, and 8:0 has no entry.
TEST(LinuxBlockDevices, PartitionsAndMappingsLeadToTheirDisk) {
    TempTree root;
    writeBlockDevices(root);
    const Sysroot sysroot(root.path());
    EXPECT_EQ(diskForDeviceNumber(259, 1, sysroot), QStringLiteral("nvme0n1"));
    EXPECT_EQ(diskForDeviceNumber(253, 0, sysroot), QStringLiteral("nvme0n1"));
    EXPECT_EQ(diskForDeviceNumber(254, 0, sysroot), QStringLiteral("vda"));
    EXPECT_FALSE(diskForDeviceNumber(8, 0, sysroot).has_value());
}

// /home is on btrfs with a 0:33 device number, which has no sysfs entry, so its source
// /dev/mapper/luks-root is resolved through dev/ in the sysroot to dm-0 and then to nvme0n1.
// /var/tmp falls under the 259:1 root mount. The sshfs mount point's "\040" must be decoded as a
// space to match, and its source is no disk.
TEST(LinuxBlockDevices, FileSystemsWithoutADeviceNumberAreFoundInTheMountTable) {
    TempTree root;
    writeBlockDevices(root);
    root.write(QStringLiteral("proc/self/mountinfo"),
               "22 1 0:21 / /proc rw,relatime - proc proc rw\n"
               "1 0 259:1 / / rw,relatime - ext4 /dev/nvme0n1p1 rw\n"
               "40 1 0:33 /@home /home rw,relatime - btrfs /dev/mapper/luks-root rw,subvol=/@home\n"
               "41 40 0:45 / /home/ann/my\\040disk rw - fuse.sshfs ann@nas:/ rw\n");
    // The empty dev/dm-0 file gives the mapper link a target that exists.
    root.symlink(QStringLiteral("dev/mapper/luks-root"), QStringLiteral("../dm-0"));
    root.write(QStringLiteral("dev/dm-0"), "");
    const Sysroot sysroot(root.path());
    EXPECT_EQ(diskOfMount(QStringLiteral("/home/ann/Documents"), sysroot), QStringLiteral("nvme0n1"));
    EXPECT_EQ(diskOfMount(QStringLiteral("/var/tmp"), sysroot), QStringLiteral("nvme0n1"));
    EXPECT_FALSE(diskOfMount(QStringLiteral("/home/ann/my disk/photos"), sysroot).has_value());
}

TEST(LinuxBlockDevices, ModelsComeFromSysfsOrTheControllersPciName) {
    TempTree root;
    writeBlockDevices(root);
    const Sysroot sysroot(root.path());
    // The NVMe model is read from sysfs and trimmed; vda takes the PCI name. An unknown disk and a
    // name containing path parts both give nothing.
    EXPECT_EQ(sysfsDiskModel(QStringLiteral("nvme0n1"), sysroot), QStringLiteral("Samsung SSD 970 EVO Plus 1TB"));
    EXPECT_EQ(sysfsDiskModel(QStringLiteral("vda"), sysroot), QStringLiteral("Red Hat, Inc. Virtio 1.0 block device"));
    EXPECT_FALSE(sysfsDiskModel(QStringLiteral("sdz"), sysroot).has_value());
    EXPECT_FALSE(sysfsDiskModel(QStringLiteral("../../etc"), sysroot).has_value());
    // NVMe disks get the "Model Number:" form and others the "Device Model:" form, the two lines
    // the smartctl parsers read.
    EXPECT_EQ(smartctlModelLine(QStringLiteral("nvme0n1"), QStringLiteral("X")),
              QStringLiteral("Model Number:                       X"));
    EXPECT_EQ(smartctlModelLine(QStringLiteral("sda"), QStringLiteral("X")), QStringLiteral("Device Model:     X"));
}
