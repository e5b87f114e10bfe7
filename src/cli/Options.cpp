/*
 * Helpers shared by the commands: argument parsing that reports errors after the command's name,
 * column counting that gives wide East Asian characters two columns so tables line up, and JSON
 * output stamped with the format version.
 */
#include "cli/Options.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace tarvik::cli {

bool parseCommandOptions(QCommandLineParser& parser, const QString& command, const QStringList& arguments,
                         QTextStream& err, qsizetype maxPositional) {
    const QString prefix = QStringLiteral("tarvik-cli ") + command + QStringLiteral(": ");
    // QCommandLineParser takes the first entry as the program name, so the command's name is put
    // in front of the arguments.
    if (!parser.parse(QStringList{QStringLiteral("tarvik-cli ") + command} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString name = unknown.first();
            err << prefix
                << QCoreApplication::translate("Cli", "未知选项 '%1'")
                       .arg((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name)
                << '\n';
        } else {
            err << prefix << parser.errorText() << '\n';
        }
        return false;
    }
    const QStringList positional = parser.positionalArguments();
    // The first surplus argument is named. With the default limit 0, any positional argument is
    // refused.
    if (positional.size() > maxPositional) {
        err << prefix << QCoreApplication::translate("Cli", "未知参数 '%1'").arg(positional.at(maxPositional)) << '\n';
        return false;
    }
    return true;
}

namespace {

// Two columns for the wide East Asian characters: the CJK blocks, Hangul, the full-width forms.
bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

} // namespace

int displayWidth(const QString& text) {
    int columns = 0;
    for (const char32_t c : text.toUcs4()) {
        columns += isWide(c) ? 2 : 1;
    }
    return columns;
}

QString padded(const QString& text, int width, bool right) {
    // Text already as wide as `width` or wider gets no fill; a two-character Chinese string takes
    // 4 columns, so width 4 adds nothing.
    const QString fill(std::max(0, width - displayWidth(text)), u' ');
    return right ? fill + text : text + fill;
}

QByteArray jsonText(QJsonObject object, QJsonDocument::JsonFormat format) {
    object.insert(QStringLiteral("formatVersion"), kJsonFormatVersion);
    return QJsonDocument(object).toJson(format);
}

} // namespace tarvik::cli
