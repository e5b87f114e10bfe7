/*
 * Runs the bundled smartctl helper and checks what it prints. With "-a disk0" it finds the disk
 * holding the home folder through a sysfs tree under TARVIK_SYSROOT, and prints only the model
 * line that diskModelFromSmartctl reads. Other arguments are expected to reach /usr/sbin/smartctl
 * unchanged, each as a single argument. Environment points HOME and TARVIK_SYSROOT at temporary
 * trees for the child runs and restores them afterwards.
 */
#include "overview/HardwareParsers.h"
#include "support/Fixtures.h"
#include "util/Bundle.h"
#include "util/CommandRunner.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace tarvik;
using test::TempTree;

namespace {

// SCSI device path of a SATA disk relative to the sysroot; mid(4) strips "sys/" so that links made
// under sys/ can be relative.
const QString kSataDevice = QStringLiteral("sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0");

QString tool() {
    return resourceToolPath(QStringLiteral(TARVIK_BUILD_BUNDLE), QStringLiteral("smartctl"));
}

// Sets environment variables for the tool's runs and puts the old values back.
class Environment final {
public:
    // Saves whether the variable was set, and its old value, before overwriting it; setting the
    // same name twice stores two entries.
    void set(const char* name, const QString& value) {
        m_saved.emplace_back(name, qEnvironmentVariableIsSet(name), qgetenv(name));
        qputenv(name, value.toLocal8Bit());
    }
    ~Environment() {
        // Restores in reverse order, so a variable set twice ends up with the value it had before
        // the first set; one that was unset is removed, not set to empty.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            const auto& [name, wasSet, value] = *it;
            wasSet ? qputenv(name, value) : qunsetenv(name);
        }
    }

private:
    std::vector<std::tuple<const char*, bool, QByteArray>> m_saved;
};

} // namespace

TEST(SmartctlTool, Disk0IsTheDiskHoldingTheHomeFolderNamedInTheParsersForm) {
    TempTree home;
    TempTree root;
    struct stat info {};
    // The home folder's device number is what the helper looks up under sys/dev/block.
    ASSERT_EQ(stat(QFile::encodeName(home.path()).constData(), &info), 0);
    // A major number of 0 has no block device entry to link to.
    if (major(info.st_dev) == 0) {
        GTEST_SKIP() << "the temporary folder's file system has no device number";
    }
    // The home folder's file system is the second partition of a SATA disk.
    root.write(kSataDevice + QStringLiteral("/model"), "Samsung SSD 860 EVO 500GB               \n");
    root.write(kSataDevice + QStringLiteral("/block/sda/sda2/partition"), "2\n");
    root.symlink(kSataDevice + QStringLiteral("/block/sda/device"), QStringLiteral("../../../0:0:0:0"));
    root.symlink(QStringLiteral("sys/block/sda"),
                 QStringLiteral("../") + kSataDevice.mid(4) + QStringLiteral("/block/sda"));
    // Links the home folder's device number to partition sda2, from which the helper must climb to
    // the whole disk sda.
    root.symlink(QStringLiteral("sys/dev/block/%1:%2").arg(major(info.st_dev)).arg(minor(info.st_dev)),
                 QStringLiteral("../../") + kSataDevice.mid(4) + QStringLiteral("/block/sda/sda2"));
    Environment environment;
    environment.set("HOME", home.path());
    environment.set("TARVIK_SYSROOT", root.path());

    const QString output = runCommand(tool(), {QStringLiteral("-a"), QStringLiteral("disk0")});
    EXPECT_EQ(output, QStringLiteral("Device Model:     Samsung SSD 860 EVO 500GB\n"));
    EXPECT_EQ(diskModelFromSmartctl(output), QStringLiteral("Samsung SSD 860 EVO 500GB"));

    // A home folder on a disk sysfs does not know: nothing on standard output.
    environment.set("TARVIK_SYSROOT", home.path());
    EXPECT_EQ(runCommand(tool(), {QStringLiteral("-a"), QStringLiteral("disk0")}), QString());
}

TEST(SmartctlTool, OtherArgumentsGoUnchangedToTheSystemSmartctl) {
    if (!QFile::exists(QStringLiteral("/usr/sbin/smartctl"))) {
        GTEST_SKIP() << "smartmontools is not installed";
    }
    EXPECT_EQ(runCommand(tool(), {QStringLiteral("--version")}),
              runCommand(QStringLiteral("/usr/sbin/smartctl"), {QStringLiteral("--version")}));
    // An argument is one argument of smartctl, never a command line.
    TempTree folder;
    const QString marker = folder.path(QStringLiteral("marker"));
    // If an argument reached a shell, either line would create the marker file.
    runCommand(tool(), {QStringLiteral("-i"), QStringLiteral("/dev/null; touch ") + marker});
    runCommand(tool(), {QStringLiteral("-i"), QStringLiteral("$(touch ") + marker + u')'});
    EXPECT_FALSE(QFile::exists(marker));
}
