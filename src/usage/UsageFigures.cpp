/*
 * Derives usage fractions for memory and for the volume holding the documents folder. Memory comes
 * either from the text of top's PhysMem line, parsed with regular expressions into megabytes, or
 * from a MemoryInfoSource reading. The disk figures query a FileSystemInfoSource for the documents
 * folder or its nearest existing parent; documentsVolume logs any error and both disk functions
 * then return nothing.
 */
#include "usage/UsageFigures.h"

#include "util/Logging.h"
#include "util/Patterns.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

namespace tarvik {

namespace {

// 2^30 bytes; the divisions by it truncate to whole gibibytes, so 499.9 GiB reads 499.
constexpr quint64 kGibibyte = 1073741824;

// Megabytes of a figure such as "15G" or "2074M"; nothing when it carries neither unit.
std::optional<qint64> megabytes(QString text) {
    // Spaces go first so that "15 G" reads like "15G".
    text.remove(u' ');
    std::optional<qint64> value;
    if (text.contains(u'G')) {
        // Example: "15G" with leadingInteger giving 15 becomes 15360 megabytes.
        value = leadingInteger(QString(text).remove(u'G')) * 1024;
    }
    // When both letters appear, this megabyte reading replaces the gibibyte one.
    if (text.contains(u'M')) {
        value = leadingInteger(QString(text).remove(u'M'));
    }
    return value;
}

QString existingFolderOrParent(const QString& path) {
    // An empty path starts from the home folder.
    QString current = QDir::cleanPath(path.isEmpty() ? QDir::homePath() : path);
    while (!QFileInfo(current).isDir()) {
        const QString parent = QFileInfo(current).path();
        // The walk stops where a path is its own parent, as for the root, and returns that path
        // even if it is not a folder.
        if (parent == current) {
            break;
        }
        current = parent;
    }
    return current;
}

} // namespace

std::optional<MemoryFigure> parsePhysMem(const QString& topOutput) {
    // For "PhysMem: 15G used (2074M wired), 900M unused." the used text is " 15G ", giving 15360,
    // and the unused text "900M " gives 900, so the fraction is 15360 / 16260, about 0.94.
    const QStringList usedTexts = matchAll(QStringLiteral("(?<=m:)(.*?)(?=used)"), topOutput);
    // A missing or unreadable used figure becomes 0, which the check below rejects.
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

namespace {

std::optional<FileSystemSize> documentsVolume(FileSystemInfoSource& source, const QString& documentsPath) {
    const auto attributes = source.attributes(existingFolderOrParent(documentsPath));
    // The source answers with either an error or the sizes, never both.
    if (const auto* error = std::get_if<FileSystemError>(&attributes)) {
        qCWarning(lcUsage).noquote() << QStringLiteral("Error Obtaining System Memory Info: Domain = %1, Code = %2")
                                            .arg(error->domain)
                                            .arg(error->code);
        return std::nullopt;
    }
    return std::get<FileSystemSize>(attributes);
}

} // namespace

QList<qint64> TestMem::getFreeDiskspace(FileSystemInfoSource& source, const QString& documentsPath) {
    const auto size = documentsVolume(source, documentsPath);
    if (!size) {
        return {};
    }
    return {static_cast<qint64>(size->totalBytes / kGibibyte), static_cast<qint64>(size->freeBytes / kGibibyte)};
}

std::optional<float> diskFraction(const FileSystemSize& size) {
    if (size.totalBytes / kGibibyte == 0) {
        return std::nullopt;
    }
    const quint64 unused = size.freeBytes + size.reservedBytes;
    // Clamped at 0 when free and reserved blocks together exceed the total.
    const quint64 used = size.totalBytes > unused ? size.totalBytes - unused : 0;
    const quint64 counted = used + size.freeBytes;
    if (counted == 0) {
        return std::nullopt;
    }
    // Example: total 100 GiB, free 20, reserved 5 give unused 25, used 75, counted 95, fraction
    // about 0.79 rather than 0.75.
    return static_cast<float>(static_cast<double>(used) / static_cast<double>(counted));
}

std::optional<float> diskUsageFraction(FileSystemInfoSource& source, const QString& documentsPath) {
    const auto size = documentsVolume(source, documentsPath);
    return size ? diskFraction(*size) : std::nullopt;
}

} // namespace tarvik
