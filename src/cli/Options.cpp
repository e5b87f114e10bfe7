#include "cli/Options.h"

namespace tarvik::cli {

std::optional<QStringList> acceptFlags(const QString& command, const QStringList& arguments,
                                       std::initializer_list<const char*> allowed, QTextStream& err) {
    for (const QString& argument : arguments) {
        bool known = false;
        for (const char* flag : allowed) {
            known = known || argument == QLatin1String(flag);
        }
        if (!known) {
            err << "tarvik-cli " << command << ": unknown option '" << argument << "'\n";
            return std::nullopt;
        }
    }
    return arguments;
}

QByteArray jsonText(QJsonObject object, QJsonDocument::JsonFormat format) {
    object.insert(QStringLiteral("formatVersion"), kJsonFormatVersion);
    return QJsonDocument(object).toJson(format);
}

} // namespace tarvik::cli
