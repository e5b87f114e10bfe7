/*
 * Turns /proc/cpuinfo text, EDID base blocks and smartctl reports into detail structs, and formats
 * disk capacities. Each parser is a pure function whose unfound fields keep their defaults. The
 * smartctl fields are found through firstCapture, which uses multiline expressions anchored at
 * line starts, and each field tries the report wordings of ATA, NVMe and SCSI in turn, keeping the
 * first that yields a value.
 */
#include "platform/DetailParsers.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace tarvik {

namespace {

constexpr int kEdidBlockSize = 128;

// MultilineOption lets ^ and $ match at every line. Only the first match counts, and no match
// gives an empty string, which callers test to fall back to the next wording.
QString firstCapture(const QString& text, const QString& pattern) {
    const QRegularExpressionMatch match = QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

// "500,107,862,016" or "500.107.862.016" (the locale's grouping) as a number.
std::optional<quint64> groupedNumber(QString text) {
    // Strips comma, period, space, U+2019 and apostrophe group separators: "500,107,862,016"
    // becomes 500107862016.
    text.remove(u',').remove(u'.').remove(u' ').remove(QChar(0x2019)).remove(u'\'');
    bool ok = false;
    const quint64 value = text.toULongLong(&ok);
    // Empty, unparsable or zero text gives nothing, so the capacity loop moves on to its next
    // pattern.
    return ok && value > 0 ? std::optional<quint64>(value) : std::nullopt;
}

} // namespace

ProcessorDetails parseCpuinfoDetails(const QByteArray& cpuinfo) {
    ProcessorDetails details;
    // Keys are "physical/core" pairs, so core 0 of package 0 and core 0 of package 1 count as two
    // cores.
    QSet<QString> cores;
    QSet<QString> packages;
    int coresPerPackage = 0;
    // Holds the latest "physical id", which each "core id" line is paired with.
    QString physical;
    double megahertzSum = 0;
    int megahertzCount = 0;
    for (const QByteArray& rawLine : cpuinfo.split('\n')) {
        const qsizetype colon = rawLine.indexOf(':');
        // Skips blank separator lines and lines with nothing before the colon.
        if (colon <= 0) {
            continue;
        }
        const QString key = QString::fromUtf8(rawLine.left(colon)).trimmed();
        const QString value = QString::fromUtf8(rawLine.mid(colon + 1)).trimmed();
        if (key == QStringLiteral("processor")) {
            ++details.threads;
        } else if (key == QStringLiteral("physical id")) {
            physical = value;
            packages.insert(value);
        } else if (key == QStringLiteral("core id")) {
            cores.insert(physical + u'/' + value);
        } else if (key == QStringLiteral("cpu cores")) {
            coresPerPackage = value.toInt();
        } else if (key == QStringLiteral("cpu MHz")) {
            bool ok = false;
            const double megahertz = value.toDouble(&ok);
            if (ok && megahertz > 0) {
                megahertzSum += megahertz;
                ++megahertzCount;
            }
        } else if ((key == QStringLiteral("flags") || key == QStringLiteral("Features")) && details.flags.isEmpty()) {
            details.flags = value.split(u' ', Qt::SkipEmptyParts);
        }
    }
    // Pairs 0/0, 0/1, 1/0, 1/1 give 4 cores. With no core ids, "cpu cores: 4" and no physical ids
    // gives 4 × max(1, 0) = 4. With neither, the core count equals the thread count.
    if (!cores.isEmpty()) {
        details.cores = static_cast<int>(cores.size());
    } else if (coresPerPackage > 0) {
        details.cores = coresPerPackage * static_cast<int>(std::max<qsizetype>(1, packages.size()));
    } else {
        details.cores = details.threads;
    }
    // The mean over the blocks with a positive "cpu MHz": 3000 and 1000 give 2000.
    if (megahertzCount > 0) {
        details.currentMegahertz = megahertzSum / megahertzCount;
    }
    return details;
}

std::optional<EdidDetails> parseEdidDetails(const QByteArray& edid) {
    static const QByteArray header("\x00\xff\xff\xff\xff\xff\xff\x00", 8);
    // Requires a whole 128-byte base block that starts with the fixed 8-byte EDID header.
    if (edid.size() < kEdidBlockSize || !edid.startsWith(header)) {
        return std::nullopt;
    }
    // at() yields a signed char; the cast keeps bytes above 127 from turning negative.
    const auto byte = [&edid](int offset) { return static_cast<quint8>(edid.at(offset)); };
    EdidDetails details;
    details.widthCentimetres = byte(21);
    details.heightCentimetres = byte(22);
    // The first detailed timing descriptor is the preferred mode when its pixel clock is not 0.
    const int clock = byte(54) | (byte(55) << 8); // in 10 kHz
    // A zero pixel clock marks a descriptor that is not a timing, so the pixel sizes stay 0 and
    // the refresh stays unset.
    if (clock != 0) {
        // Each value has 12 bits: the low 8 in its own byte and the high 4 in a nibble of byte 58
        // or 61. For example, 0x80 with a high nibble of 7 gives 0x780 = 1920.
        const int hActive = byte(56) | ((byte(58) & 0xF0) << 4);
        const int hBlank = byte(57) | ((byte(58) & 0x0F) << 8);
        const int vActive = byte(59) | ((byte(61) & 0xF0) << 4);
        const int vBlank = byte(60) | ((byte(61) & 0x0F) << 8);
        details.widthPixels = hActive;
        details.heightPixels = vActive;
        const double total = double(hActive + hBlank) * double(vActive + vBlank);
        if (total > 0) {
            // A clock of 14850 (148.5 MHz) over 2200 × 1125 = 2,475,000 pixels per frame gives 60
            // Hz.
            details.refreshHertz = clock * 10000.0 / total;
        }
    }
    return details;
}

DiskDetails parseSmartctlDetails(const QString& report) {
    DiskDetails details;

    for (const char* pattern : {"^User Capacity:\\s*([0-9,.' ]+) bytes", "^Total NVM Capacity:\\s*([0-9,.' ]+)",
                                "^Namespace 1 Size/Capacity:\\s*([0-9,.' ]+)"}) {
        if (const auto bytes = groupedNumber(firstCapture(report, QLatin1String(pattern)))) {
            details.capacityBytes = bytes;
            break;
        }
    }

    // The capture stops before "(", so "SATA 3.2, 6.0 Gb/s (current: 6.0 Gb/s)" becomes "SATA 3.2,
    // 6.0 Gb/s".
    if (const QString sata = firstCapture(report, QStringLiteral("^SATA Version is:\\s*([^(\\n]*)")); !sata.isEmpty()) {
        details.interfaceName = sata.trimmed();
    } else if (report.contains(QStringLiteral("NVMe Version:")) || report.contains(QStringLiteral("Model Number:"))) {
        details.interfaceName = QStringLiteral("NVMe");
    } else if (const QString transport = firstCapture(report, QStringLiteral("^Transport protocol:\\s*(.*)$"));
               !transport.isEmpty()) {
        details.interfaceName = transport;
    }

    // The ATA and NVMe health line is tried first, then the SCSI "SMART Health Status" line.
    details.health =
        firstCapture(report, QStringLiteral("^SMART overall-health self-assessment test result:\\s*(.*)$"));
    if (details.health.isEmpty()) {
        details.health = firstCapture(report, QStringLiteral("^SMART Health Status:\\s*(.*)$"));
    }

    // NVMe "Temperature: 38 Celsius"; SCSI "Current Drive Temperature: 35 C"; ATA attribute 194
    // (or 190) whose raw value starts with the temperature.
    QString celsius = firstCapture(report, QStringLiteral("^Temperature:\\s*(-?\\d+) Celsius"));
    if (celsius.isEmpty()) {
        celsius = firstCapture(report, QStringLiteral("^Current Drive Temperature:\\s*(-?\\d+) C"));
    }
    if (celsius.isEmpty()) {
        for (const char* id : {"194", "190"}) {
            // An attribute row is its id, its name, seven skipped columns and then the raw value.
            // In "194 Temperature_Celsius 0x0022 036 052 000 Old_age Always - 36 (Min/Max 20/52)",
            // the capture is 36.
            celsius =
                firstCapture(report, QStringLiteral("^\\s*%1\\s+\\S+\\s+(?:\\S+\\s+){7}(\\d+)").arg(QLatin1String(id)));
            if (!celsius.isEmpty()) {
                break;
            }
        }
    }
    bool ok = false;
    const int degrees = celsius.toInt(&ok);
    // An empty capture fails toInt, so the temperature stays unset.
    if (ok) {
        details.celsius = degrees;
    }
    return details;
}

QString capacityText(quint64 bytes) {
    constexpr double gigabyte = 1e9;
    const double gigabytes = double(bytes) / gigabyte;
    // Decimal units: 512,110,190,592 bytes gives "512 GB", 1.5e12 gives "1.5 TB", and 12e12 drops
    // the decimal to give "12 TB".
    if (gigabytes >= 1000) {
        return QString::number(gigabytes / 1000, 'f', gigabytes >= 10000 ? 0 : 1) + QStringLiteral(" TB");
    }
    return QString::number(gigabytes, 'f', 0) + QStringLiteral(" GB");
}

} // namespace tarvik
