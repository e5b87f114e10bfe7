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

} // namespace tarvik::cli
