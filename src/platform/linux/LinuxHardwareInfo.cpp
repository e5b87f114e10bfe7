/*
 * Reads the summary facts of a Linux machine below the sysroot: model, memory size, OS name and
 * kernel, processor brand, board, graphics and display names, memory modules and a serial number.
 * DMI files come first, with the device tree, hostname and machine-id as fallbacks where DMI is
 * missing or, for the model, holds placeholder text. The os-release, cpuinfo and machine-id
 * parsers are free functions working on given bytes or text. Each method reads its files afresh
 * and keeps only the sysroot.
 */
#include "platform/linux/LinuxHardwareInfo.h"

#include "platform/linux/LinuxPciNames.h"
#include "platform/linux/LinuxSmbios.h"

#include <QDir>
#include <QMap>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>

namespace tarvik {

namespace {

constexpr quint8 kDisplayClass = 0x03;
// Tarvik's application id for machine-specific identifiers (systemd-id128 -a <id> machine-id).
constexpr char kApplicationId[] = "1af780ac4be54e0eb2560ebb85e6f279";

// An os-release value: shell-style quotes removed and backslash escapes undone.
QString unquoteOsReleaseValue(const QString& raw) {
    // Quotes are dropped, and a backslash takes the next character literally except inside single
    // quotes. A quote of the other kind inside quotes is kept, and an unclosed quote runs to the
    // end. For example, "My \"OS\"" -> My "OS".
    QString value;
    QChar quote;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (quote.isNull() && (c == u'"' || c == u'\'')) {
            quote = c;
        } else if (!quote.isNull() && c == quote) {
            quote = QChar();
        } else if (c == u'\\' && quote != u'\'' && i + 1 < raw.size()) {
            value += raw.at(++i);
        } else {
            value += c;
        }
    }
    return value;
}

// A missing file or text that does not parse as hexadecimal gives nothing.
std::optional<quint32> readHex(const Sysroot& root, const QString& file) {
    const auto text = root.readLine(file);
    if (!text) {
        return std::nullopt;
    }
    bool ok = false;
    const uint value = text->toUInt(&ok, 16);
    return ok ? std::optional<quint32>(value) : std::nullopt;
}

} // namespace

QString parseOsReleaseName(const QByteArray& osRelease) {
    QMap<QString, QString> values;
    // Comment lines and lines with no '=' or a leading one are skipped. A repeated key replaces
    // the earlier value.
    for (const QByteArray& line : osRelease.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        const qsizetype equals = text.indexOf(u'=');
        if (text.startsWith(u'#') || equals <= 0) {
            continue;
        }
        values.insert(text.left(equals), unquoteOsReleaseValue(text.mid(equals + 1)));
    }
    const QString pretty = values.value(QStringLiteral("PRETTY_NAME")).trimmed();
    if (!pretty.isEmpty()) {
        return pretty;
    }
    // For example, NAME=Foo and VERSION=2 -> "Foo 2". With neither, the result is empty, which
    // osVersion turns into "Linux".
    return (values.value(QStringLiteral("NAME")) + u' ' + values.value(QStringLiteral("VERSION"))).trimmed();
}

QString parseCpuinfoBrand(const QByteArray& cpuinfo) {
    // Each key keeps its first value, which is the first processor's. Lines without a colon, or
    // with one in front, are skipped.
    QMap<QString, QString> first;
    for (const QByteArray& line : cpuinfo.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            continue;
        }
        const QString key = QString::fromUtf8(line.left(colon)).trimmed();
        if (!first.contains(key)) {
            first.insert(key, QString::fromUtf8(line.mid(colon + 1)).trimmed());
        }
    }
    // The keys are tried in order and the first non-empty value wins.
    for (const char* key : {"model name", "Processor", "cpu model", "cpu"}) {
        const QString value = first.value(QLatin1String(key));
        if (!value.isEmpty()) {
            return value;
        }
    }
    return QString();
}

// Accepts exactly 32 hexadecimal digits. Runs HMAC-SHA256 keyed by the machine-id bytes over the
// application id bytes, then keeps 16 bytes.
std::optional<QString> appSpecificMachineId(const QString& machineId) {
    static const QRegularExpression hex32(QStringLiteral("^[0-9a-fA-F]{32}$"));
    if (!hex32.match(machineId).hasMatch()) {
        return std::nullopt;
    }
    QByteArray id =
        QMessageAuthenticationCode::hash(QByteArray::fromHex(kApplicationId), QByteArray::fromHex(machineId.toLatin1()),
                                         QCryptographicHash::Sha256)
            .left(16);
    // Version nibble 4 and variant bits 10, as in a random UUID. The result is 32 lowercase
    // hexadecimal digits without dashes.
    id[6] = static_cast<char>((id.at(6) & 0x0F) | 0x40);
    id[8] = static_cast<char>((id.at(8) & 0x3F) | 0x80);
    return QString::fromLatin1(id.toHex());
}

LinuxHardwareInfo::LinuxHardwareInfo(Sysroot root)
    : m_root(std::move(root)) {}

QString LinuxHardwareInfo::deviceTreeText(const QString& property) const {
    const auto bytes = m_root.readFile(QStringLiteral("/sys/firmware/devicetree/base/") + property);
    if (!bytes) {
        return QString();
    }
    // Device-tree strings end in NUL and lists are NUL-separated, so only the first entry is kept:
    // "a,b\0c,d\0" -> "a,b".
    const qsizetype end = bytes->indexOf('\0');
    return QString::fromUtf8(end < 0 ? *bytes : bytes->left(end)).trimmed();
}

// Empty text and the listed placeholders, matched as the whole trimmed text in any case, count as
// filler, e.g. "Default String", "To Be Filled By O.E.M." or "0000".
bool isDmiFiller(const QString& text) {
    static const QRegularExpression filler(
        QStringLiteral("^(to be filled by o\\.?e\\.?m\\.?|system product name|system manufacturer|default string|"
                       "not specified|not applicable|none|n/a|o\\.?e\\.?m\\.?|x\\.x|0+|123456789|"
                       "base board product name|type1productconfigid)$"),
        QRegularExpression::CaseInsensitiveOption);
    return text.trimmed().isEmpty() || filler.match(text.trimmed()).hasMatch();
}

QString LinuxHardwareInfo::machineModel() {
    const auto dmi = [this](const char* field) {
        const QString text =
            m_root.readLine(QStringLiteral("/sys/class/dmi/id/") + QLatin1String(field)).value_or(QString()).trimmed();
        return isDmiFiller(text) ? QString() : text;
    };
    if (const QString product = dmi("product_name"); !product.isEmpty()) {
        return product;
    }
    // Self-built machines name the board, not the product.
    if (const QString board = dmi("board_name"); !board.isEmpty()) {
        const QString vendor = dmi("board_vendor");
        // For example, vendor "ACME" and board "X570" -> "ACME X570". A board "ACME X570" already
        // starts with the vendor and is kept as is.
        return vendor.isEmpty() || board.startsWith(vendor) ? board : vendor + u' ' + board;
    }
    if (const QString model = deviceTreeText(QStringLiteral("model")); !model.isEmpty()) {
        return model;
    }
    if (const QString vendor = dmi("sys_vendor"); !vendor.isEmpty()) {
        return vendor;
    }
    // Last fallback, which may be empty.
    return m_root.readLine(QStringLiteral("/proc/sys/kernel/hostname")).value_or(QString()).trimmed();
}

std::optional<quint64> LinuxHardwareInfo::memoryTotalBytes() {
    const auto meminfo = m_root.readFile(QStringLiteral("/proc/meminfo"));
    if (!meminfo) {
        return std::nullopt;
    }
    // Multiline, so ^ matches at the start of any line. For example, "MemTotal: 16303484 kB" ->
    // 16694767616 bytes.
    static const QRegularExpression total(QStringLiteral("^MemTotal:\\s*(\\d+)\\s*kB"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = total.match(QString::fromLatin1(*meminfo));
    bool ok = false;
    const quint64 kibibytes = match.hasMatch() ? match.captured(1).toULongLong(&ok) : 0;
    return ok && kibibytes > 0 ? std::optional<quint64>(kibibytes * 1024) : std::nullopt;
}

QString LinuxHardwareInfo::osVersion() {
    // /etc/os-release comes first, and /usr/lib/os-release is read only when it is missing.
    auto osRelease = m_root.readFile(QStringLiteral("/etc/os-release"));
    if (!osRelease) {
        osRelease = m_root.readFile(QStringLiteral("/usr/lib/os-release"));
    }
    QString name = osRelease ? parseOsReleaseName(*osRelease) : QString();
    if (name.isEmpty()) {
        name = QStringLiteral("Linux");
    }
    const QString release = m_root.readLine(QStringLiteral("/proc/sys/kernel/osrelease")).value_or(QString());
    // The kernel release is appended without a space, as "name(release)".
    return release.isEmpty() ? name : name + u'(' + release + u')';
}

QString LinuxHardwareInfo::processorBrand() {
    const auto cpuinfo = m_root.readFile(QStringLiteral("/proc/cpuinfo"), Sysroot::kTableLimit);
    return cpuinfo ? parseCpuinfoBrand(*cpuinfo) : QString();
}

// Unlike machineModel, the board name is used even when it is placeholder text. It falls back to
// the first device-tree compatible entry, then "-".
QString LinuxHardwareInfo::boardId() {
    const auto board = m_root.readLine(QStringLiteral("/sys/class/dmi/id/board_name"));
    if (board && !board->isEmpty()) {
        return *board;
    }
    const QString compatible = deviceTreeText(QStringLiteral("compatible"));
    return compatible.isEmpty() ? QStringLiteral("-") : compatible;
}

// Collects the display-class ids first and opens the name database only if any were found. Names
// keep PCI address order.
QStringList LinuxHardwareInfo::graphicsNames() {
    const QString devices = QStringLiteral("/sys/bus/pci/devices/");
    QList<QPair<quint16, quint16>> displays;
    for (const QString& address : QDir(m_root.path(devices)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const auto pciClass = readHex(m_root, devices + address + QStringLiteral("/class"));
        const auto vendor = readHex(m_root, devices + address + QStringLiteral("/vendor"));
        const auto device = readHex(m_root, devices + address + QStringLiteral("/device"));
        if (pciClass && vendor && device && ((*pciClass >> 16) & 0xFF) == kDisplayClass) {
            displays.append({static_cast<quint16>(*vendor), static_cast<quint16>(*device)});
        }
    }
    QStringList names;
    if (!displays.isEmpty()) {
        PciNameDatabase database(m_root);
        for (const auto& [vendor, device] : displays) {
            names.append(database.deviceName(vendor, device));
        }
    }
    return names;
}

QList<MemoryModule> LinuxHardwareInfo::memoryModules() {
    const auto table = m_root.readFile(QStringLiteral("/sys/firmware/dmi/tables/DMI"), Sysroot::kTableLimit);
    return table ? parseSmbiosMemoryDevices(*table) : QList<MemoryModule>();
}

QStringList LinuxHardwareInfo::displayNames() {
    const QString drm = QStringLiteral("/sys/class/drm/");
    QStringList names;
    // A missing pnp.ids becomes empty bytes, so it is not read again for later displays.
    std::optional<QByteArray> pnpIds; // read once, for the first display without a product name
    // Connector folders are named <card>-<connector>, such as card0-HDMI-A-1.
    const QStringList connectors =
        QDir(m_root.path(drm)).entryList({QStringLiteral("card*-*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& connector : connectors) {
        if (m_root.readLine(drm + connector + QStringLiteral("/status")) != QStringLiteral("connected")) {
            continue;
        }
        const auto edid = m_root.readFile(drm + connector + QStringLiteral("/edid"), Sysroot::kTableLimit);
        const auto identity = edid ? parseEdidIdentity(*edid) : std::nullopt;
        if (!identity) {
            continue;
        }
        std::optional<QString> vendor;
        if (!identity->productName) {
            if (!pnpIds) {
                pnpIds = m_root.readFile(QStringLiteral("/usr/share/hwdata/pnp.ids"), Sysroot::kTableLimit)
                             .value_or(QByteArray());
            }
            vendor = pnpVendorName(*pnpIds, identity->manufacturerId);
        }
        names.append(edidDisplayName(*identity, vendor));
    }
    return names;
}

// The DMI product serial is returned as read, even a placeholder. Otherwise the result is an id
// derived from the first machine-id file holding 32 hexadecimal digits. The raw machine-id itself
// is never returned.
std::optional<QString> LinuxHardwareInfo::serialNumber() {
    const auto serial = m_root.readLine(QStringLiteral("/sys/class/dmi/id/product_serial"));
    if (serial && !serial->isEmpty()) {
        return serial;
    }
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        const auto machineId = m_root.readLine(QLatin1String(file));
        if (const auto id = machineId ? appSpecificMachineId(*machineId) : std::nullopt) {
            return id;
        }
    }
    return std::nullopt;
}

} // namespace tarvik
