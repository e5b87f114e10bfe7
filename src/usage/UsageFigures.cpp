#include "usage/UsageFigures.h"

#include "util/Patterns.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

namespace tarvik {

namespace {

// Megabytes of a figure such as "15G" or "2074M"; nothing when it carries neither unit.
std::optional<qint64> megabytes(QString text) {
    text.remove(u' ');
    std::optional<qint64> value;
    if (text.contains(u'G')) {
        value = leadingInteger(QString(text).remove(u'G')) * 1024;
    }
    if (text.contains(u'M')) {
        value = leadingInteger(QString(text).remove(u'M'));
    }
    return value;
}

QString existingFolderOrParent(const QString& path) {
    QString current = QDir::cleanPath(path.isEmpty() ? QDir::homePath() : path);
    while (!QFileInfo(current).isDir()) {
        const QString parent = QFileInfo(current).path();
        if (parent == current) {
            break;
        }
        current = parent;
    }
    return current;
}

} // namespace

std::optional<MemoryFigure> parsePhysMem(const QString& topOutput) {
    const QStringList usedTexts = matchAll(QStringLiteral("(?<=m:)(.*?)(?=used)"), topOutput);
    const qint64 used = usedTexts.isEmpty() ? 0 : megabytes(usedTexts.last()).value_or(0);
    const QStringList unusedTexts = matchAll(QStringLiteral("\\d+ *[GM]? *(?=unused)"), topOutput);
    if (unusedTexts.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<qint64> unused = megabytes(unusedTexts.last());
    if (!unused || used < 1 || *unused < 1) {
        return std::nullopt;
    }
    return MemoryFigure{used, *unused};
}

std::optional<float> memoryFraction(const MemoryFigure& figure) {
    if (figure.usedMegabytes < 1 || figure.unusedMegabytes < 1) {
        return std::nullopt;
    }
    const auto used = static_cast<float>(figure.usedMegabytes);
    const auto unused = static_cast<float>(figure.unusedMegabytes);
    return used / (used + unused);
}

std::optional<float> memoryUsageFraction(MemoryInfoSource& source) {
    const auto figure = source.readMemory();
    if (!figure) {
        return std::nullopt;
    }
    return memoryFraction(*figure);
}

QList<qint64> TestMem::getFreeDiskspace(FileSystemInfoSource& source, const QString& documentsPath) {
    constexpr quint64 gibibyte = 1073741824;
    const auto attributes = source.attributes(existingFolderOrParent(documentsPath));
    if (const auto* error = std::get_if<FileSystemError>(&attributes)) {
        qWarning().noquote() << QStringLiteral("Error Obtaining System Memory Info: Domain = %1, Code = %2")
                                    .arg(error->domain)
                                    .arg(error->code);
        return {};
    }
    const auto& size = std::get<FileSystemSize>(attributes);
    return {static_cast<qint64>(size.totalBytes / gibibyte), static_cast<qint64>(size.freeBytes / gibibyte)};
}

std::optional<float> diskUsageFraction(FileSystemInfoSource& source, const QString& documentsPath) {
    const QList<qint64> space = TestMem::getFreeDiskspace(source, documentsPath);
    if (space.isEmpty() || space.first() <= 0) {
        return std::nullopt;
    }
    const auto total = static_cast<float>(space.first());
    const auto free = static_cast<float>(space.last());
    return (total - free) / total;
}

} // namespace tarvik
