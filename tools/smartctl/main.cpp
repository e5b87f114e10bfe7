// The bundle's smartctl. The platform's name for the system disk, "disk0", is mapped to the whole
// disk that holds the home folder; the system's smartctl (a fixed path) then reads it. When that
// program is missing, cannot read the disk, or names no model (virtual disks, no privileges), the
// model line is printed from sysfs in smartctl's own form. Arguments without "disk0" go to the
// system smartctl unchanged. Nothing else is ever run.
#include "overview/HardwareParsers.h"
#include "platform/Sysroot.h"
#include "platform/linux/LinuxBlockDevices.h"
#include "util/CommandRunner.h"

#include <QDir>
#include <QStringList>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kSystemSmartctl[] = "/usr/sbin/smartctl";
const QString kSystemDisk = QStringLiteral("disk0");

void print(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, bytes.size(), stream);
}

bool asksForIdentity(const QStringList& arguments) {
    for (const char* flag : {"-a", "--all", "-x", "--xall", "-i", "--info"}) {
        if (arguments.contains(QLatin1String(flag))) {
            return true;
        }
    }
    return false;
}

// A model of any device class: ATA, NVMe, or SCSI/SAS vendor and product.
bool hasModelLine(const QString& output) {
    return tarvik::parseSmartctlIdentity(output).has_value();
}

[[noreturn]] void passThrough(int argc, char** argv) {
    std::vector<char*> arguments(argv, argv + argc);
    arguments[0] = const_cast<char*>(kSystemSmartctl);
    arguments.push_back(nullptr);
    execv(kSystemSmartctl, arguments.data());
    std::fprintf(stderr, "smartctl: cannot run %s (is smartmontools installed?)\n", kSystemSmartctl);
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    if (arguments == QStringList{QStringLiteral("--help")} || arguments == QStringList{QStringLiteral("-h")}) {
        print(stdout, QStringLiteral("Usage: smartctl -a disk0\n"
                                     "  Runs the system's smartctl on the disk that holds the home folder (disk0);\n"
                                     "  without smartctl, prints the disk's model line from sysfs. Any other\n"
                                     "  arguments are passed to the system's smartctl unchanged.\n"));
        return 0;
    }
    if (!arguments.contains(kSystemDisk)) {
        passThrough(argc, argv);
    }

    const tarvik::Sysroot root = tarvik::Sysroot::fromEnvironment();
    const QString home = QDir::homePath();
    const std::optional<QString> disk = tarvik::diskHoldingPath(home, root);
    if (!disk) {
        print(stderr, QStringLiteral("smartctl: cannot tell which disk holds %1\n").arg(home));
        return 1;
    }
    QStringList mapped = arguments;
    for (QString& argument : mapped) {
        if (argument == kSystemDisk) {
            argument = QStringLiteral("/dev/") + *disk;
        }
    }

    QString output;
    // With a fixture root the disk is a fixture too: the real smartctl would read another device.
    if (root.root() == QStringLiteral("/") && access(kSystemSmartctl, X_OK) == 0) {
        output = tarvik::runCommand(QString::fromLatin1(kSystemSmartctl), mapped);
    }
    if (asksForIdentity(arguments) && !hasModelLine(output)) {
        if (const auto model = tarvik::sysfsDiskModel(*disk, root)) {
            if (!output.isEmpty() && !output.endsWith(u'\n')) {
                output += u'\n';
            }
            output += tarvik::smartctlModelLine(*disk, *model) + u'\n';
        }
    }
    print(stdout, output);
    if (output.isEmpty()) {
        print(stderr, QStringLiteral("smartctl: nothing known about /dev/%1\n").arg(*disk));
        return 1;
    }
    return 0;
}
