#include "overview/HardwareParsers.h"

#include "util/Logging.h"
#include "util/Patterns.h"
#include "util/Utf8.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvik {

namespace {

constexpr int kBoardIdOffset = 6;
constexpr int kBoardIdLength = 20;

} // namespace

QString boardIdFromIoreg(const QString& output) {
    const QString key = QStringLiteral("board-id");
    const qsizetype found = output.indexOf(key);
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
    const QJsonObject entry = report.value(QStringLiteral("SPMemoryDataType")).toArray().at(0).toObject();
    QList<MemoryModule> modules;
    for (const QJsonValue& item : entry.value(QStringLiteral("_items")).toArray()) {
        const QJsonObject module = item.toObject();
        modules.append(MemoryModule{
            module.value(QStringLiteral("dimm_manufacturer")).toString(),
            module.value(QStringLiteral("dimm_size")).toString(), module.value(QStringLiteral("dimm_speed")).toString(),
            module.value(QStringLiteral("dimm_type")).toString(), module.value(QStringLiteral("_name")).toString(),
            module.value(QStringLiteral("dimm_part_number")).toString()});
    }
    return modules;
}

std::optional<QString> diskModelFromSmartctl(const QString& output) {
    if (output.isEmpty()) {
        return std::nullopt;
    }
    const QStringList nvme = matchAll(QStringLiteral("(?<=Model Number:)(.*?)(?=\\n)"), output);
    if (!nvme.isEmpty()) {
        return nvme.first().trimmed();
    }
    const QStringList sata = matchAll(QStringLiteral("(?<=Device Model:)(.*?)(?=\\n)"), output);
    if (!sata.isEmpty()) {
        qCDebug(lcOverview).noquote() << sata.first();
        return sata.first().trimmed();
    }
    return std::nullopt;
}

QString macOSVersionText(const QString& productVersion, const QString& buildVersion) {
    return QStringLiteral("macOS ") + productVersion + u'(' + buildVersion + u')';
}

} // namespace tarvik
