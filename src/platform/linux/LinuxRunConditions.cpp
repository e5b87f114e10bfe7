/*
 * Reads the machine's run conditions (load, power, processor frequency and throttling, memory,
 * swap, mounts, virtualization, operating system, per-process ticks) from kernel files below a
 * sysroot. Most members read one or a few files through m_root and hand the text to a free parser,
 * which works on plain text and so can be fed fixture texts. A missing or unparseable file gives
 * nullopt, an empty list, or for powerSource the unknown value. No state is kept between calls, so
 * they may come in any order.
 */
#include "platform/linux/LinuxRunConditions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace tarvik {

namespace {

// Returns the number of the first "key:" line whose first token parses, so "MemAvailable:  8192000
// kB" gives 8192000 (KiB); the colon keeps a key from matching a longer key that starts the same
// way.
std::optional<quint64> meminfoKiB(const QList<QByteArray>& lines, const QByteArray& key) {
    for (const QByteArray& line : lines) {
        if (line.startsWith(key + ':')) {
            const QList<QByteArray> parts = line.mid(key.size() + 1).simplified().split(' ');
            bool ok = false;
            const quint64 value = parts.value(0).toULongLong(&ok);
            if (ok) {
                return value;
            }
        }
    }
    return std::nullopt;
}

// mountinfo escapes space, tab, newline and backslash as three octal digits.
QString unescapeOctal(const QByteArray& field) {
    // Example: "/media/my\040disk" becomes "/media/my disk"; a backslash without a parseable
    // three-digit octal code after it is copied as it is.
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

// The root mount holds every path; elsewhere the prefix must end at a path component, so "/home2"
// is not under "/home".
bool isUnder(const QString& path, const QString& mountPoint) {
    if (mountPoint == QStringLiteral("/")) {
        return true;
    }
    return path == mountPoint || path.startsWith(mountPoint + u'/');
}

QString unquoted(QByteArray value) {
    value = value.trimmed();
    // Quotes are stripped only when the same quote opens and closes the value; quotes inside it
    // stay.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.mid(1, value.size() - 2);
    }
    return QString::fromUtf8(value);
}

} // namespace

std::optional<double> parseLoadAverage(const QByteArray& text) {
    bool ok = false;
    // The first field of /proc/loadavg is the one-minute average: "0.52 0.58 0.59 1/389 12345"
    // gives 0.52.
    const double value = text.simplified().split(' ').value(0).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<MemoryState> parseMemoryState(const QByteArray& meminfo) {
    const QList<QByteArray> lines = meminfo.split('\n');
    // MemAvailable is required, while missing swap lines count as zero, as for a machine without
    // swap.
    const auto available = meminfoKiB(lines, "MemAvailable");
    if (!available) {
        return std::nullopt;
    }
    MemoryState state;
    // meminfo counts in KiB; every value is scaled to bytes.
    state.availableBytes = *available * 1024;
    state.swapTotalBytes = meminfoKiB(lines, "SwapTotal").value_or(0) * 1024;
    state.swapFreeBytes = meminfoKiB(lines, "SwapFree").value_or(0) * 1024;
    return state;
}

std::optional<SwapCounters> parseSwapCounters(const QByteArray& vmstat) {
    std::optional<quint64> in;
    std::optional<quint64> out;
    for (const QByteArray& line : vmstat.split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        // vmstat lines are "name value"; lines of any other shape are skipped.
        if (parts.size() != 2) {
            continue;
        }
        bool ok = false;
        const quint64 value = parts[1].toULongLong(&ok);
        if (!ok) {
            continue;
        }
        if (parts[0] == "pswpin") {
            in = value;
        } else if (parts[0] == "pswpout") {
            out = value;
        }
    }
    if (!in || !out) {
        return std::nullopt;
    }
    return SwapCounters{*in, *out};
}

std::optional<quint64> parseTotalTicks(const QByteArray& procStat) {
    for (const QByteArray& line : procStat.split('\n')) {
        if (!line.startsWith("cpu ")) {
            continue;
        }
        const QList<QByteArray> parts = line.simplified().split(' ');
        quint64 sum = 0;
        // guest and guest_nice (columns 9 and 10) are already inside user and nice.
        for (qsizetype i = 1; i < parts.size() && i <= 8; ++i) {
            bool ok = false;
            sum += parts[i].toULongLong(&ok);
            if (!ok) {
                return std::nullopt;
            }
        }
        // At least four number columns, through idle, are required.
        return parts.size() > 4 ? std::optional<quint64>(sum) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<ProcessTicks> parseProcessStat(const QByteArray& text) {
    // The name lies between the first "(" and the last ")", so "1234 (my (app)) S 1 ..." keeps "my
    // (app)" whole and the pid is the text before "("; a line with nothing before "(" is rejected.
    const qsizetype open = text.indexOf('(');
    const qsizetype close = text.lastIndexOf(')');
    if (open < 1 || close < open) {
        return std::nullopt;
    }
    bool ok = false;
    ProcessTicks ticks;
    ticks.pid = text.left(open).trimmed().toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    // After the name: state, ppid, pgrp, session, tty_nr, tpgid, flags, minflt, cminflt, majflt,
    // cmajflt, utime, stime.
    const QList<QByteArray> fields = text.mid(close + 1).simplified().split(' ');
    // Index 1 is ppid and indices 11 and 12 are utime and stime, so at least 13 fields must follow
    // the name.
    if (fields.size() < 13) {
        return std::nullopt;
    }
    bool okParent = false;
    bool okUser = false;
    bool okSystem = false;
    ticks.parentPid = fields[1].toLongLong(&okParent);
    const quint64 user = fields[11].toULongLong(&okUser);
    const quint64 system = fields[12].toULongLong(&okSystem);
    if (!okParent || !okUser || !okSystem) {
        return std::nullopt;
    }
    // Only the process's own user and system time; the children's columns after stime are not
    // read.
    ticks.ticks = user + system;
    return ticks;
}

std::optional<MountEntry> parseMountInfo(const QByteArray& mountinfo, const QString& path) {
    std::optional<MountEntry> best;
    for (const QByteArray& line : mountinfo.split('\n')) {
        // id parent major:minor root mount-point options [optional fields...] - type source super-options
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-");
        // The "-" separator comes after the six fixed fields and any optional ones, and two
        // fields, type and source, must follow it.
        if (fields.size() < 6 || separator < 6 || separator + 2 >= fields.size()) {
            continue;
        }
        const QString mountPoint = unescapeOctal(fields[4]);
        if (!isUnder(path, mountPoint)) {
            continue;
        }
        // A later mount on the same point hides the earlier one.
        if (best && best->mountPoint.size() > mountPoint.size()) {
            continue;
        }
        MountEntry entry;
        entry.mountPoint = mountPoint;
        entry.options = QString::fromUtf8(fields[5]);
        entry.fileSystem = QString::fromUtf8(fields[separator + 1]);
        entry.device = unescapeOctal(fields[separator + 2]);
        // Example: for "/home/u/work" the mounts "/" and then "/home" both match, and "/home" is
        // kept as the longer one.
        best = entry;
    }
    return best;
}

std::optional<QString> parseOsRelease(const QByteArray& text) {
    QString name;
    QString version;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 1) {
            continue;
        }
        const QByteArray key = line.left(equals).trimmed();
        const QString value = unquoted(line.mid(equals + 1));
        // An empty PRETTY_NAME does not end the search; the NAME and VERSION_ID fallback is used
        // instead.
        if (key == "PRETTY_NAME" && !value.isEmpty()) {
            return value;
        }
        if (key == "NAME") {
            name = value;
        } else if (key == "VERSION_ID") {
            version = value;
        }
    }
    if (name.isEmpty()) {
        return std::nullopt;
    }
    // NAME "Fedora Linux" with VERSION_ID "40" gives "Fedora Linux 40"; without VERSION_ID the
    // name stands alone.
    return version.isEmpty() ? name : name + u' ' + version;
}

bool cpuinfoHasHypervisorFlag(const QByteArray& cpuinfo) {
    for (const QByteArray& line : cpuinfo.split('\n')) {
        // Only the first "flags" line, the first processor's, is consulted.
        if (line.startsWith("flags") && line.contains(':')) {
            const QList<QByteArray> flags = line.mid(line.indexOf(':') + 1).simplified().split(' ');
            return flags.contains("hypervisor");
        }
    }
    return false;
}

LinuxRunConditions::LinuxRunConditions(Sysroot root)
    : m_root(std::move(root)) {}

QStringList LinuxRunConditions::entries(const QString& folder, const QString& pattern) const {
    // Sorting is by name, not by number, so "cpu10" comes before "cpu2".
    return QDir(m_root.path(folder)).entryList({pattern}, QDir::Dirs | QDir::Files | QDir::System, QDir::Name);
}

std::optional<double> LinuxRunConditions::loadAverage1() {
    const auto text = m_root.readFile(QStringLiteral("/proc/loadavg"));
    return text ? parseLoadAverage(*text) : std::nullopt;
}

PowerSource LinuxRunConditions::powerSource() {
    const QString base = QStringLiteral("/sys/class/power_supply/");
    bool mainsOnline = false;
    bool discharging = false;
    bool sawSupply = false;
    for (const QString& name : entries(base, QStringLiteral("*"))) {
        // Skips ".", ".." and hidden entries.
        if (name.startsWith(u'.')) {
            continue;
        }
        const QString type = m_root.readLine(base + name + QStringLiteral("/type")).value_or(QString());
        // Peripheral batteries (mice, keyboards) report a scope of "Device".
        if (m_root.readLine(base + name + QStringLiteral("/scope")).value_or(QString()) == QStringLiteral("Device")) {
            continue;
        }
        // A USB supply counts the same as mains.
        if (type == QStringLiteral("Mains") || type == QStringLiteral("USB")) {
            sawSupply = true;
            mainsOnline |= m_root.readLine(base + name + QStringLiteral("/online")) == QStringLiteral("1");
        } else if (type == QStringLiteral("Battery")) {
            sawSupply = true;
            discharging |= m_root.readLine(base + name + QStringLiteral("/status")) == QStringLiteral("Discharging");
        }
    }
    // An online mains supply wins even when a battery reports discharging.
    if (mainsOnline) {
        return PowerSource::ac;
    }
    if (discharging) {
        return PowerSource::battery;
    }
    // Supplies seen but neither online nor discharging, such as a charged battery, count as mains;
    // no supply at all gives unknown.
    return sawSupply ? PowerSource::ac : PowerSource::unknown;
}

std::optional<QString> LinuxRunConditions::governor() {
    return m_root.readLine(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor"));
}

std::optional<QString> LinuxRunConditions::platformProfile() {
    return m_root.readLine(QStringLiteral("/sys/firmware/acpi/platform_profile"));
}

std::optional<QString> LinuxRunConditions::virtualMachine() {
    const auto cpuinfo = m_root.readFile(QStringLiteral("/proc/cpuinfo"));
    const auto hypervisorType = m_root.readLine(QStringLiteral("/sys/hypervisor/type"));
    // Needs the cpuinfo hypervisor flag or a non-empty /sys/hypervisor/type; with neither the
    // machine is taken as physical.
    if (!(cpuinfo && cpuinfoHasHypervisorFlag(*cpuinfo)) && !(hypervisorType && !hypervisorType->isEmpty())) {
        return std::nullopt;
    }
    // The name prefers the DMI system vendor, then the DMI product name, then the hypervisor type,
    // then a generic text.
    for (const QString& file :
         {QStringLiteral("/sys/class/dmi/id/sys_vendor"), QStringLiteral("/sys/class/dmi/id/product_name")}) {
        const auto name = m_root.readLine(file);
        if (name && !name->isEmpty()) {
            return *name;
        }
    }
    if (hypervisorType && !hypervisorType->isEmpty()) {
        return *hypervisorType;
    }
    return QStringLiteral("virtual machine");
}

std::optional<QString> LinuxRunConditions::kernelRelease() {
    return m_root.readLine(QStringLiteral("/proc/sys/kernel/osrelease"));
}

std::optional<QString> LinuxRunConditions::operatingSystem() {
    auto text = m_root.readFile(QStringLiteral("/etc/os-release"));
    if (!text) {
        text = m_root.readFile(QStringLiteral("/usr/lib/os-release"));
    }
    return text ? parseOsRelease(*text) : std::nullopt;
}

std::optional<MemoryState> LinuxRunConditions::memory() {
    const auto text = m_root.readFile(QStringLiteral("/proc/meminfo"));
    return text ? parseMemoryState(*text) : std::nullopt;
}

std::optional<SwapCounters> LinuxRunConditions::swapCounters() {
    const auto text = m_root.readFile(QStringLiteral("/proc/vmstat"));
    return text ? parseSwapCounters(*text) : std::nullopt;
}

std::vector<double> LinuxRunConditions::frequenciesMHz() {
    std::vector<double> result;
    const QString base = QStringLiteral("/sys/devices/system/cpu/");
    for (const QString& cpu : entries(base, QStringLiteral("cpu[0-9]*"))) {
        const auto line = m_root.readLine(base + cpu + QStringLiteral("/cpufreq/scaling_cur_freq"));
        bool ok = false;
        // scaling_cur_freq holds kHz, so 2400000 gives 2400.0 MHz; processors without a readable
        // positive value are left out, so the list may be shorter than the processor count.
        const double kHz = line ? line->toDouble(&ok) : 0;
        if (ok && kHz > 0) {
            result.push_back(kHz / 1000.0);
        }
    }
    return result;
}

std::optional<quint64> LinuxRunConditions::throttleCount() {
    const QString base = QStringLiteral("/sys/devices/system/cpu/");
    std::optional<quint64> cores;
    quint64 package = 0;
    for (const QString& cpu : entries(base, QStringLiteral("cpu[0-9]*"))) {
        const QString folder = base + cpu + QStringLiteral("/thermal_throttle/");
        bool ok = false;
        const quint64 core =
            m_root.readLine(folder + QStringLiteral("core_throttle_count")).value_or(QString()).toULongLong(&ok);
        if (ok) {
            // Core counts are summed over processors; the result stays nullopt until one is
            // readable, so package counts alone give nothing.
            cores = cores.value_or(0) + core;
        }
        // Every processor of a package repeats the package's count.
        const quint64 pkg =
            m_root.readLine(folder + QStringLiteral("package_throttle_count")).value_or(QString()).toULongLong(&ok);
        if (ok) {
            package = std::max(package, pkg);
        }
    }
    if (!cores) {
        return std::nullopt;
    }
    // Summed core counts plus the largest package count: two processors with core counts 3 and 5
    // that both report package count 7 give 15.
    return *cores + package;
}

std::optional<MountEntry> LinuxRunConditions::mountOf(const QString& path) {
    const auto text = m_root.readFile(QStringLiteral("/proc/self/mountinfo"));
    if (!text) {
        return std::nullopt;
    }
    // The real path: a work folder reached through a link lies on the link target's mount.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return parseMountInfo(*text, QDir::cleanPath(canonical.isEmpty() ? path : canonical));
}

std::optional<quint64> LinuxRunConditions::totalTicks() {
    const auto text = m_root.readFile(QStringLiteral("/proc/stat"));
    return text ? parseTotalTicks(*text) : std::nullopt;
}

// Called once a second by the run sampler, over every process: plain system calls and one
// buffer keep its cost a small share of one processor.
std::vector<ProcessTicks> LinuxRunConditions::processTicks() {
    std::vector<ProcessTicks> result;
    // encodeName gives the local 8-bit file name bytes the POSIX calls below take.
    const QByteArray proc = QFile::encodeName(m_root.path(QStringLiteral("/proc")));
    DIR* folder = ::opendir(proc.constData());
    if (folder == nullptr) {
        return result;
    }
    QByteArray path;
    char buffer[1024];
    while (const dirent* entry = ::readdir(folder)) {
        // Only entries starting with a digit are process folders; "self" and other named entries
        // are skipped.
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') {
            continue;
        }
        path = proc + '/' + entry->d_name + "/stat";
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue; // ended while we listed
        }
        // A single read of at most 1024 bytes; the stat line is parsed from what fits.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        if (n <= 0) {
            continue;
        }
        // fromRawData wraps the stack buffer without copying; the parsed entry holds only numbers,
        // so nothing refers to the buffer afterwards.
        if (const auto ticks = parseProcessStat(QByteArray::fromRawData(buffer, n))) {
            result.push_back(*ticks);
        }
    }
    ::closedir(folder);
    return result;
}

qint64 LinuxRunConditions::ownPid() {
    if (m_root.root() != QStringLiteral("/")) {
        // A fixture tree names "its" process in /proc/self/stat.
        const auto text = m_root.readFile(QStringLiteral("/proc/self/stat"));
        const auto ticks = text ? parseProcessStat(*text) : std::nullopt;
        // An unreadable or malformed fixture file gives pid 0.
        return ticks ? ticks->pid : 0;
    }
    return ::getpid();
}

} // namespace tarvik
