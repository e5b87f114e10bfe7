/*
 * Finds the kernel name of the disk that holds a path, and a model name for that disk, from sysfs
 * and the mount table below a sysroot. A path's device number leads through /sys/dev/block, or for
 * an anonymous device through the mount source in /proc/self/mountinfo. Both routes end in
 * diskOfSysfsFolder, which climbs from a partition to its disk and down through stacked devices'
 * slaves. sysfsDiskModel reads the disk's model or name file, else names the PCI function above
 * it.
 */
#include "platform/linux/LinuxBlockDevices.h"

#include "platform/linux/LinuxPciNames.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace tarvik {

namespace {

constexpr int kMaxStackDepth = 8;

// Allows a first letter or digit, then letters, digits, '.', '_', ':' or '-'. A name with a slash,
// or one such as "..", is refused before it is joined to a sysfs folder.
bool isKernelName(const QString& name) {
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._:-]*$"));
    return valid.match(name).hasMatch();
}

// From a block device's sysfs folder to the folder of the disk at the bottom of its stack.
std::optional<QString> diskOfSysfsFolder(QString folder) {
    // Example: sda1 has a partition file, so the climb moves to its parent sda, which has no
    // slaves and gives "sda". dm-0 with slaves/sda2 follows that link to sda2 and then on to sda.
    // Only the first slave by name is followed, and the depth bound stops a loop of links.
    for (int depth = 0; depth < kMaxStackDepth && !folder.isEmpty(); ++depth) {
        if (QFileInfo::exists(folder + QStringLiteral("/partition"))) {
            folder = QFileInfo(folder).absolutePath();
            continue;
        }
        const QStringList slaves =
            QDir(folder + QStringLiteral("/slaves")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        if (slaves.isEmpty()) {
            const QString name = QFileInfo(folder).fileName();
            return isKernelName(name) ? std::optional<QString>(name) : std::nullopt;
        }
        folder = QFileInfo(folder + QStringLiteral("/slaves/") + slaves.first()).canonicalFilePath();
    }
    return std::nullopt;
}

// Mount-table fields escape blanks and backslashes as octal sequences.
QString unescapeMountField(const QByteArray& field) {
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Example: "a\040b" becomes "a b"; a backslash not followed by three octal digits is
        // copied as it is.
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        out.append(field.at(i));
    }
    return QString::fromUtf8(out);
}

// The device node (below /dev) of the mount that holds `path`, from /proc/self/mountinfo.
std::optional<QString> mountSourceOf(const QString& path, const Sysroot& root) {
    const auto table = root.readFile(QStringLiteral("/proc/self/mountinfo"), Sysroot::kTableLimit);
    if (!table) {
        return std::nullopt;
    }
    QString bestMount;
    QString bestSource;
    for (const QByteArray& line : table->split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-");
        // Field 4 is the mount point; after the "-" separator come the file-system type and then
        // the mount source. A line therefore needs at least five fields before the separator and a
        // field at separator + 2.
        if (fields.size() < 5 || separator < 5 || separator + 2 >= fields.size()) {
            continue;
        }
        const QString mountPoint = unescapeMountField(fields.at(4));
        // A prefix counts only when a slash follows it, so /home holds /home/a but not /home2; "/"
        // holds every path.
        const bool holds =
            path == mountPoint || mountPoint == QStringLiteral("/") || path.startsWith(mountPoint + QLatin1Char('/'));
        // Later lines of an equally long mount point are mounted over the earlier ones.
        if (holds && mountPoint.size() >= bestMount.size()) {
            bestMount = mountPoint;
            bestSource = unescapeMountField(fields.at(separator + 2));
        }
    }
    // Sources that are not device nodes (tmpfs, a network share), and a path no line holds, give
    // nothing.
    if (!bestSource.startsWith(QStringLiteral("/dev/"))) {
        return std::nullopt;
    }
    return bestSource;
}

} // namespace

std::optional<QString> diskForDeviceNumber(quint32 major, quint32 minor, const Sysroot& root) {
    const QString link = root.path(QStringLiteral("/sys/dev/block/%1:%2").arg(major).arg(minor));
    const QString folder = QFileInfo(link).canonicalFilePath();
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return diskOfSysfsFolder(folder);
}

std::optional<QString> diskOfMount(const QString& path, const Sysroot& root) {
    const auto source = mountSourceOf(path, root);
    if (!source) {
        return std::nullopt;
    }
    // /dev/mapper/<name> and /dev/disk/by-*/<name> are links to the kernel's node.
    const QString node = QFileInfo(root.path(*source)).canonicalFilePath();
    // When the node cannot be resolved below the root, the mount source's own last part is used as
    // the name.
    const QString name = QFileInfo(node.isEmpty() ? *source : node).fileName();
    if (!isKernelName(name)) {
        return std::nullopt;
    }
    const QString folder = QFileInfo(root.path(QStringLiteral("/sys/class/block/") + name)).canonicalFilePath();
    return folder.isEmpty() ? std::nullopt : diskOfSysfsFolder(folder);
}

std::optional<QString> diskHoldingPath(const QString& path, const Sysroot& root) {
    struct stat info {};
    if (stat(QFile::encodeName(path).constData(), &info) != 0) {
        return std::nullopt;
    }
    // Major 0 is the kernel's anonymous device number.
    if (major(info.st_dev) != 0) {
        return diskForDeviceNumber(major(info.st_dev), minor(info.st_dev), root);
    }
    // Btrfs subvolumes, overlays and the like have an anonymous device number: ask the mount table.
    return diskOfMount(QFileInfo(path).canonicalFilePath(), root);
}

std::optional<QString> sysfsDiskModel(const QString& disk, const Sysroot& root) {
    if (!isKernelName(disk)) {
        return std::nullopt;
    }
    const QString device = QStringLiteral("/sys/block/") + disk + QStringLiteral("/device");
    // The model file is tried first, then the name file; an empty one counts as missing.
    for (const QString& file : {QStringLiteral("/model"), QStringLiteral("/name")}) {
        const auto text = root.readLine(device + file);
        if (text && !text->isEmpty()) {
            return text;
        }
    }
    // A virtual disk names no model: name the PCI function it sits on instead.
    static const QRegularExpression pciAddress(QStringLiteral("^[0-9a-f]{4}:[0-9a-f]{2}:[0-9a-f]{2}\\.[0-7]$"));
    QString folder = QFileInfo(root.path(device)).canonicalFilePath();
    const QString top = QFileInfo(root.path(QStringLiteral("/sys/devices"))).canonicalFilePath();
    // The climb goes from the device folder up through its parents, stopping at /sys/devices, at
    // an empty path or after eight steps.
    for (int depth = 0; depth < kMaxStackDepth && !folder.isEmpty() && folder != top; ++depth) {
        if (pciAddress.match(QFileInfo(folder).fileName()).hasMatch()) {
            const QDir dir(folder);
            bool vendorOk = false;
            bool deviceOk = false;
            // The folder is resolved already: read it as it is, with the bounds of any value.
            const Sysroot resolved;
            const auto vendorText = resolved.readLine(dir.filePath(QStringLiteral("vendor")));
            const auto deviceText = resolved.readLine(dir.filePath(QStringLiteral("device")));
            if (vendorText && deviceText) {
                const uint vendorId = vendorText->toUInt(&vendorOk, 16);
                const uint deviceId = deviceText->toUInt(&deviceOk, 16);
                if (vendorOk && deviceOk) {
                    // The first PCI folder with readable ids ends the climb, with whatever answer
                    // the name lookup gives.
                    return PciNameDatabase(root).deviceName(static_cast<quint16>(vendorId),
                                                            static_cast<quint16>(deviceId));
                }
            }
        }
        folder = QFileInfo(folder).absolutePath();
    }
    return std::nullopt;
}

// Nvme disks get the "Model Number:" label and others the "Device Model:" label, each padded to
// its own column.
QString smartctlModelLine(const QString& disk, const QString& model) {
    if (disk.startsWith(QStringLiteral("nvme"))) {
        return QStringLiteral("Model Number:                       ") + model;
    }
    return QStringLiteral("Device Model:     ") + model;
}

} // namespace tarvik
