/*
 * Reads the detailed processor, memory, graphics, display and disk facts of a Linux machine from
 * files below the sysroot and turns sysfs, procfs, SMBIOS and EDID data into the detail records.
 * Each public method reads its sources afresh on every call, and the object keeps only the sysroot
 * and the home folder path given at construction. Decoding of the raw formats is left to the
 * cpuinfo, SMBIOS, EDID, PCI-name and block-device helpers. This code picks the files, filters the
 * devices and fills gaps, such as a disk's size and interface when the smartctl report lacks them.
 */
#include "platform/linux/LinuxComponentDetails.h"

#include "platform/DetailParsers.h"
#include "platform/linux/LinuxBlockDevices.h"
#include "platform/linux/LinuxEdid.h"
#include "platform/linux/LinuxHardwareInfo.h"
#include "platform/linux/LinuxPciNames.h"
#include "platform/linux/LinuxSmbios.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace tarvik {

namespace {

// PCI base class of display controllers. The sysfs class file packs base class, subclass and
// programming interface, so the base class is bits 16–23.
constexpr quint8 kDisplayClass = 0x03;

// Turns a sysfs frequency in kilohertz into megahertz, e.g. "3600000" gives 3600.0. A missing
// file, unparsable text or a value that is not positive gives nothing.
std::optional<double> kilohertzFile(const Sysroot& root, const QString& file) {
    bool ok = false;
    const double kilohertz = root.readLine(file).value_or(QString()).toDouble(&ok);
    return ok && kilohertz > 0 ? std::optional<double>(kilohertz / 1000.0) : std::nullopt;
}

// Labels a cache from its sysfs level and type. "Unified" or any other type gives the bare level,
// e.g. level 2 -> "L2". The data and instruction labels go through the "Detail" translation
// context.
QString cacheKind(const QString& level, const QString& type) {
    if (type == QStringLiteral("Data")) {
        return QCoreApplication::translate("Detail", "L%1 数据").arg(level);
    }
    if (type == QStringLiteral("Instruction")) {
        return QCoreApplication::translate("Detail", "L%1 指令").arg(level);
    }
    return QStringLiteral("L%1").arg(level);
}

// "32K" -> "32 KB", "1024K" -> "1 MB".
QString cacheSizeText(QString size) {
    // Trimmed first so that a trailing newline or space does not hide the unit suffix.
    size = size.trimmed();
    if (size.endsWith(u'K')) {
        const int kilobytes = size.chopped(1).toInt();
        // Only whole multiples of 1024 switch to MB: 1024K -> "1 MB", but 1536K stays "1536 KB".
        // Text before the K that is not a number parses as 0 and gives "0 KB".
        if (kilobytes >= 1024 && kilobytes % 1024 == 0) {
            return QStringLiteral("%1 MB").arg(kilobytes / 1024);
        }
        return QStringLiteral("%1 KB").arg(kilobytes);
    }
    // A size in M keeps its number as written, e.g. "8M" -> "8 MB". Any other unit is returned
    // unchanged.
    if (size.endsWith(u'M')) {
        return QStringLiteral("%1 MB").arg(size.chopped(1));
    }
    return size;
}

} // namespace

LinuxComponentDetails::LinuxComponentDetails(Sysroot root, QString homePath)
    : m_root(std::move(root))
    , m_homePath(std::move(homePath)) {}

QList<std::pair<QString, QString>> LinuxComponentDetails::cacheLines() const {
    const QString cpus = QStringLiteral("/sys/devices/system/cpu/");
    // Every cpuN folder, used to see how each cache index is shared. The pattern needs a digit
    // after "cpu", so cpufreq and cpuidle are left out.
    const QStringList cpuFolders = QDir(m_root.path(cpus)).entryList({QStringLiteral("cpu[0-9]*")}, QDir::Dirs);
    // Per cache index of cpu0: its kind, size and how many separate instances the processors share.
    QList<std::pair<QString, QString>> lines;
    const QString cpu0 = cpus + QStringLiteral("cpu0/cache/");
    QStringList indexes = QDir(m_root.path(cpu0)).entryList({QStringLiteral("index*")}, QDir::Dirs);
    // Sorted by name so that the lines come out in a fixed index order.
    std::sort(indexes.begin(), indexes.end());
    for (const QString& index : indexes) {
        const QString folder = cpu0 + index + u'/';
        const QString level = m_root.readLine(folder + QStringLiteral("level")).value_or(QString());
        const QString type = m_root.readLine(folder + QStringLiteral("type")).value_or(QString());
        const QString size = m_root.readLine(folder + QStringLiteral("size")).value_or(QString());
        // An index without a level or size is skipped. A missing type is allowed and gives the
        // bare level label.
        if (level.isEmpty() || size.isEmpty()) {
            continue;
        }
        // Each distinct shared_cpu_list is one separate instance of the cache. A per-core cache on
        // 4 cores gives "0", "1", "2", "3" -> 4 instances, while a cache shared by all gives "0-3"
        // on every processor -> 1 instance.
        QSet<QString> instances;
        for (const QString& cpu : cpuFolders) {
            const auto shared =
                m_root.readLine(cpus + cpu + QStringLiteral("/cache/") + index + QStringLiteral("/shared_cpu_list"));
            if (shared && !shared->isEmpty()) {
                instances.insert(*shared);
            }
        }
        QString sizeText = cacheSizeText(size);
        // A single instance, or sharing that could not be read, shows just the size. Four
        // instances of 32K show "32 KB × 4".
        if (instances.size() > 1) {
            sizeText += QStringLiteral(" × %1").arg(instances.size());
        }
        lines.append({cacheKind(level, type), sizeText});
    }
    return lines;
}

// Starts from the cpuinfo parse, then sets the brand, adds the cache lines and takes cpu0's
// frequencies. An unreadable cpuinfo is parsed as empty bytes.
ProcessorDetails LinuxComponentDetails::processor() {
    const QByteArray cpuinfo =
        m_root.readFile(QStringLiteral("/proc/cpuinfo"), Sysroot::kTableLimit).value_or(QByteArray());
    ProcessorDetails details = parseCpuinfoDetails(cpuinfo);
    details.brand = parseCpuinfoBrand(cpuinfo);
    details.caches = cacheLines();
    const QString cpufreq = QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/");
    // Base and maximum are assigned outright, so a missing file replaces whatever the cpuinfo
    // parse gave with nothing.
    details.baseMegahertz = kilohertzFile(m_root, cpufreq + QStringLiteral("base_frequency"));
    details.maximumMegahertz = kilohertzFile(m_root, cpufreq + QStringLiteral("cpuinfo_max_freq"));
    // The current frequency keeps the cpuinfo value when scaling_cur_freq is missing, unparsable
    // or zero.
    if (const auto current = kilohertzFile(m_root, cpufreq + QStringLiteral("scaling_cur_freq"))) {
        details.currentMegahertz = current;
    }
    return details;
}

QList<MemoryModuleDetails> LinuxComponentDetails::memoryModules() {
    // Raw SMBIOS table. If it cannot be read, the result is an empty list.
    const auto table = m_root.readFile(QStringLiteral("/sys/firmware/dmi/tables/DMI"), Sysroot::kTableLimit);
    QList<MemoryModuleDetails> modules;
    if (!table) {
        return modules;
    }
    for (const SmbiosMemoryDevice& device : parseSmbiosMemoryDeviceRecords(*table)) {
        if (!device.installed()) {
            continue;
        }
        // The configured speed wins when it is non-zero, e.g. configured 0 and rated 3200 -> "3200
        // MHz". When both are zero the speed text is empty.
        const quint32 speed = device.configuredSpeedMTs > 0 ? device.configuredSpeedMTs : device.speedMTs;
        // An unknown size gives an empty size text, and the part number is trimmed of surrounding
        // spaces.
        modules.append({device.locator, device.manufacturer,
                        device.sizeKilobytes ? smbiosSizeText(*device.sizeKilobytes) : QString(), device.type,
                        speed > 0 ? QStringLiteral("%1 MHz").arg(speed) : QString(), device.partNumber.trimmed()});
    }
    return modules;
}

// Walks the PCI devices in name (address) order. It keeps the display-class devices whose class,
// vendor and device files all parse as hexadecimal, so the order and names match graphicsNames.
QList<GraphicsDetails> LinuxComponentDetails::graphics() {
    const QString devices = QStringLiteral("/sys/bus/pci/devices/");
    QList<GraphicsDetails> list;
    std::optional<PciNameDatabase> database;
    for (const QString& address : QDir(m_root.path(devices)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = devices + address + u'/';
        bool classOk = false;
        bool vendorOk = false;
        bool deviceOk = false;
        const uint pciClass =
            m_root.readLine(folder + QStringLiteral("class")).value_or(QString()).toUInt(&classOk, 16);
        const uint vendor =
            m_root.readLine(folder + QStringLiteral("vendor")).value_or(QString()).toUInt(&vendorOk, 16);
        const uint device =
            m_root.readLine(folder + QStringLiteral("device")).value_or(QString()).toUInt(&deviceOk, 16);
        if (!classOk || !vendorOk || !deviceOk || ((pciClass >> 16) & 0xFF) != kDisplayClass) {
            continue;
        }
        // The name database is built only when the first display device turns up. A machine
        // without one never loads it.
        if (!database) {
            database.emplace(m_root);
        }
        GraphicsDetails details;
        details.name = database->deviceName(static_cast<quint16>(vendor), static_cast<quint16>(device));
        details.address = address;
        // Vendor and device as lowercase four-digit hexadecimal, e.g. vendor 0x1234 and device
        // 0xab -> "1234:00ab".
        details.ids = QStringLiteral("%1:%2").arg(vendor, 4, 16, QLatin1Char('0')).arg(device, 4, 16, QLatin1Char('0'));
        // The driver entry is a symlink to the bound driver's folder, and its last path component
        // is the driver name. An unbound device has no link and keeps an empty driver.
        const QFileInfo driver(m_root.path(folder + QStringLiteral("driver")));
        if (driver.isSymLink()) {
            details.driver = QFileInfo(driver.symLinkTarget()).fileName();
        }
        list.append(details);
    }
    return list;
}

QList<DisplayDetails> LinuxComponentDetails::displays() {
    const QString drm = QStringLiteral("/sys/class/drm/");
    // pnp.ids is read once up front, even when no display needs it. A missing file leaves empty
    // bytes, so makers fall back to the PNP id.
    const QByteArray pnpIds =
        m_root.readFile(QStringLiteral("/usr/share/hwdata/pnp.ids"), Sysroot::kTableLimit).value_or(QByteArray());
    QList<DisplayDetails> list;
    const QStringList connectors =
        QDir(m_root.path(drm)).entryList({QStringLiteral("card*-*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& connector : connectors) {
        // Only an exact "connected" status counts. A missing status file compares unequal and the
        // connector is skipped.
        if (m_root.readLine(drm + connector + QStringLiteral("/status")) != QStringLiteral("connected")) {
            continue;
        }
        // The same outputs, in the same order and under the same names, as the display rows.
        const QByteArray edid =
            m_root.readFile(drm + connector + QStringLiteral("/edid"), Sysroot::kTableLimit).value_or(QByteArray());
        // A connector whose EDID is empty or not an EDID block is left out.
        const auto identity = parseEdidIdentity(edid);
        if (!identity) {
            continue;
        }
        const std::optional<QString> vendor = pnpVendorName(pnpIds, identity->manufacturerId);
        DisplayDetails details;
        // The vendor name only matters for a display without a product name. The maker is always
        // the vendor name or, failing that, the PNP id.
        details.name = edidDisplayName(*identity, identity->productName ? std::nullopt : vendor);
        details.maker = vendor.value_or(identity->manufacturerId);
        // Everything after the first dash, so card0-HDMI-A-1 -> "HDMI-A-1".
        details.connector = connector.section(u'-', 1);
        // The mode fields keep their defaults when the EDID details cannot be parsed.
        if (const auto mode = parseEdidDetails(edid)) {
            details.widthPixels = mode->widthPixels;
            details.heightPixels = mode->heightPixels;
            details.widthCentimetres = mode->widthCentimetres;
            details.heightCentimetres = mode->heightCentimetres;
            details.refreshHertz = mode->refreshHertz;
        }
        list.append(details);
    }
    return list;
}

// Starts from the smartctl report and finds the disk holding the home folder. Without that disk,
// the report is returned as parsed. Otherwise capacity, interface and model gaps are filled from
// sysfs and the kernel name.
DiskDetails LinuxComponentDetails::disk(const QString& smartctlReport) {
    DiskDetails details = parseSmartctlDetails(smartctlReport);
    const std::optional<QString> device = diskHoldingPath(m_homePath, m_root);
    if (!device) {
        return details;
    }
    details.device = *device;
    if (!details.capacityBytes) {
        bool ok = false;
        // For example, 1000215216 sectors -> 512110190592 bytes. A missing, unparsable or zero
        // size leaves the capacity unset.
        const quint64 sectors = m_root.readLine(QStringLiteral("/sys/block/") + *device + QStringLiteral("/size"))
                                    .value_or(QString())
                                    .toULongLong(&ok);
        if (ok && sectors > 0) {
            details.capacityBytes = sectors * 512; // sysfs counts 512-byte sectors whatever the disk's own
        }
    }
    if (details.interfaceName.isEmpty()) {
        // The interface is guessed from the kernel name's prefix. The four prefixes do not
        // overlap, so their order does not matter. Any other name, such as a loop device, leaves
        // it empty.
        if (device->startsWith(QStringLiteral("nvme"))) {
            details.interfaceName = QStringLiteral("NVMe");
        } else if (device->startsWith(QStringLiteral("vd"))) {
            details.interfaceName = QStringLiteral("virtio");
        } else if (device->startsWith(QStringLiteral("mmcblk"))) {
            details.interfaceName = QStringLiteral("MMC/SD");
        } else if (device->startsWith(QStringLiteral("sd"))) {
            details.interfaceName = QStringLiteral("SATA/SCSI");
        }
    }
    // The sysfs model is used only when the report names none, and the field stays empty when
    // sysfs knows none either.
    if (details.model.isEmpty()) {
        details.model = sysfsDiskModel(*device, m_root).value_or(QString());
    }
    return details;
}

} // namespace tarvik
