/*
 * Turns the text and JSON printed by macOS tools and smartctl into hardware values. Each function
 * reads the whole output at once and keeps no state, so the functions can be called in any order.
 * The board identifier is cut from ioreg text at a fixed distance past its key. Memory modules
 * come from the system_profiler report. The disk identity comes from smartctl's key lines, with a
 * regular expression for the older Device line.
 */
#include "overview/HardwareParsers.h"

#include "util/Utf8.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace tarvik {

namespace {

// The length of the quote, space, equals sign, space, angle bracket and quote that lie between the
// key and its value.
constexpr int kBoardIdOffset = 6;
constexpr int kBoardIdLength = 20;

} // namespace

QString boardIdFromIoreg(const QString& output) {
    const QString key = QStringLiteral("board-id");
    const qsizetype found = output.indexOf(key);
    // With "board-id" at index 10, the value starts at 10 + 8 + 6 = 24; a missing key is caught by
    // the found < 0 test first.
    const qsizetype start = found + key.size() + kBoardIdOffset;
    if (found < 0 || start >= output.size()) {
        return QStringLiteral("-");
    }
    QString id = output.mid(start, kBoardIdLength);
    // Older boards have shorter identifiers (Mac-F2268DC8): end at the value's closing quote rather
    // than carry the quote, the bracket and the next line into the identifier.
    const qsizetype quote = id.indexOf(u'"');
    if (quote >= 0) {
        id.truncate(quote);
    }
    return id;
}

QString boardIdFromIoreg(const QByteArray& output) {
    const std::optional<QString> text = decodeUtf8(output);
    return text ? boardIdFromIoreg(*text) : QStringLiteral("-");
}

QList<MemoryModule> parseMemoryReport(const QByteArray& json) {
    const QJsonObject report = QJsonDocument::fromJson(json).object();
    // A missing key or an empty array leads to an empty entry object, so every lookup below gives
    // empty text.
    const QJsonObject entry = report.value(QStringLiteral("SPMemoryDataType")).toArray().at(0).toObject();
    auto text = [](const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toString(); };
    QList<MemoryModule> modules;
    const QJsonValue items = entry.value(QStringLiteral("_items"));
    // Each array element becomes a module even when all four of its texts are empty.
    if (items.isArray()) {
        for (const QJsonValue& item : items.toArray()) {
            const QJsonObject module = item.toObject();
            modules.append(MemoryModule{text(module, "dimm_manufacturer"), text(module, "dimm_size"),
                                        text(module, "dimm_speed"), text(module, "dimm_type")});
        }
        return modules;
    }
    // Apple silicon: the memory is one package beside the processor, described by the entry itself,
    // with its size under the data type's own name.
    const MemoryModule package{text(entry, "dimm_manufacturer"), text(entry, "SPMemoryDataType"),
                               text(entry, "dimm_speed"), text(entry, "dimm_type")};
    // Speed is not tested, so an entry that has only a speed gives no module.
    if (!package.manufacturer.isEmpty() || !package.size.isEmpty() || !package.type.isEmpty()) {
        modules.append(package);
    }
    return modules;
}

std::optional<SmartctlIdentity> parseSmartctlIdentity(const QString& output) {
    // "Key:   value" lines; the first of each key counts. A last line without its line feed is cut off.
    QHash<QString, QString> values;
    // Text after the last line feed is dropped. Output with no line feed gives no lines, and the
    // SCSI path below then returns nothing.
    const qsizetype end = output.lastIndexOf(u'\n');
    for (const QStringView line : QStringView(output).left(end < 0 ? 0 : end).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        // A colon at index 0 would make an empty key.
        if (colon <= 0) {
            continue;
        }
        const QString key = line.left(colon).trimmed().toString();
        if (!values.contains(key)) {
            values.insert(key, line.mid(colon + 1).trimmed().toString());
        }
    }
    auto value = [&](const char* key) { return values.value(QLatin1String(key)); };
    auto firstOf = [&](std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            if (const QString text = value(key); !text.isEmpty()) {
                return text;
            }
        }
        return QString();
    };

    SmartctlIdentity identity;
    identity.serialNumber = firstOf({"Serial Number", "Serial number"});
    // This is tested before "Device Model", so NVMe wins; the ATA path keeps the default ata
    // class.
    if (const QString nvme = value("Model Number"); !nvme.isEmpty()) {
        identity.deviceClass = SmartctlIdentity::DeviceClass::nvme;
        identity.model = nvme;
        identity.firmwareVersion = value("Firmware Version");
        return identity;
    }
    if (const QString ata = value("Device Model"); !ata.isEmpty()) {
        identity.model = ata;
        identity.firmwareVersion = value("Firmware Version");
        return identity;
    }
    identity.deviceClass = SmartctlIdentity::DeviceClass::scsi;
    QString vendor = value("Vendor");
    QString product = value("Product");
    identity.firmwareVersion = value("Revision");
    if (vendor.isEmpty() && product.isEmpty()) {
        // smartctl before 5.40: "Device: SEAGATE  ST3146855LC      Version: 0003".
        static const QRegularExpression device(QStringLiteral("^Device:\\s+(\\S+)\\s+(.+?)\\s+Version:\\s*(\\S*)\\s*$"),
                                               QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = device.match(output.left(end < 0 ? 0 : end));
        if (!match.hasMatch()) {
            return std::nullopt;
        }
        vendor = match.captured(1);
        product = match.captured(2);
        identity.firmwareVersion = match.captured(3);
    }
    // A SATA disk behind a SAS controller answers with the translation layer's vendor "ATA".
    if (vendor.compare(QStringLiteral("ATA"), Qt::CaseInsensitive) == 0) {
        vendor.clear();
    }
    // A cleared vendor leaves just the product after trimming; when both are empty, one space is
    // left, which trims to empty.
    identity.model = (vendor + u' ' + product).trimmed();
    if (identity.model.isEmpty()) {
        return std::nullopt;
    }
    return identity;
}

std::optional<QString> diskModelFromSmartctl(const QString& output) {
    const auto identity = parseSmartctlIdentity(output);
    return identity ? std::optional<QString>(identity->model) : std::nullopt;
}

QString macOSVersionText(const QString& productVersion, const QString& buildVersion) {
    return QStringLiteral("macOS ") + productVersion + u'(' + buildVersion + u')';
}

} // namespace tarvik
