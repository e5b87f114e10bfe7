#include "cli/Command.h"
#include "history/ConditionsRecorder.h"
#include "util/Language.h"
#include "util/Logging.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvik-cli"));
    // Quiet unless asked: --verbose (or QT_LOGGING_RULES) shows the subsystems' messages.
    if (tarvik::wantsVerboseLogging(app.arguments().mid(1))) {
        tarvik::enableVerboseLogging();
    }
    if (const auto problem = tarvik::Sysroot::environmentProblem()) {
        std::fprintf(stderr, "tarvik-cli: %s\n", qPrintable(*problem));
        return 2;
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    // --lang zh|en, anywhere on the line, chooses the language of the human-readable output (the
    // locale does otherwise); JSON output never changes.
    QStringList arguments = app.arguments().mid(1);
    std::optional<tarvik::Language> language = tarvik::languageFromEnvironment();
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString value;
        if (arguments.at(i) == QLatin1String("--lang") && i + 1 < arguments.size()) {
            value = arguments.takeAt(i + 1);
        } else if (arguments.at(i).startsWith(QLatin1String("--lang="))) {
            value = arguments.at(i).mid(7);
        } else {
            continue;
        }
        arguments.removeAt(i);
        const std::optional<tarvik::Language> asked = tarvik::parseLanguage(value);
        if (!asked) {
            // Said in the locale's language, as nothing else was chosen.
            tarvik::installLanguage(*language);
            err << "tarvik-cli: " << QCoreApplication::translate("Cli", "未知语言 '%1'（zh 或 en）").arg(value) << '\n';
            return 2;
        }
        language = asked;
        break;
    }
    tarvik::installLanguage(*language);
    tarvik::Services services = tarvik::platformServices();
    services.runWatcher = [](bool strict) {
        tarvik::ConditionsRecorderOptions options;
        options.strict = strict;
        return tarvik::ConditionsRecorder::forPlatform(options);
    };
    const int status = tarvik::cli::runCli(arguments, services, out, err);
    out.flush();
    err.flush();
    return status;
}
