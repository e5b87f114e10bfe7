#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

class QCommandLineParser;

namespace tarvik::cli {

// Parses a command's arguments with `parser`, whose options the command added; at most
// `maxPositional` positional arguments are taken. A mistake is reported on `err` after the
// command's name ("tarvik-cli usage: unknown option '--xml'"), and gives false.
bool parseCommandOptions(QCommandLineParser& parser, const QString& command, const QStringList& arguments,
                         QTextStream& err, qsizetype maxPositional = 0);

// How many terminal columns `text` takes: two for a Chinese character, one for the others.
int displayWidth(const QString& text);

// `text` filled with spaces to `width` terminal columns, on the right (or, with `right`, on the
// left). A Chinese character takes two columns, so the tables line up in either language.
QString padded(const QString& text, int width, bool right = false);

// The layout version of every JSON document the commands print, in its "formatVersion" field.
// Raise it when a field changes meaning or goes away; new fields alone keep it.
inline constexpr int kJsonFormatVersion = 1;

// `object` with "formatVersion" added, as text.
QByteArray jsonText(QJsonObject object, QJsonDocument::JsonFormat format = QJsonDocument::Indented);

} // namespace tarvik::cli
