/*
 * Turns the window's command line into StartOptions. Arguments from --webEngineArgs on are cut
 * off, and the rest goes through a QCommandLineParser. Help and version are answered first, then
 * positional arguments, the page name and the language are checked. Each failure returns at once
 * with status 2 and a message; success leaves exitStatus empty.
 */
#include "app/StartOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace tarvik {

QStringList startPageNames() {
    // The list position is the page number stored in StartOptions::page.
    return {QStringLiteral("home"), QStringLiteral("bench"), QStringLiteral("state"), QStringLiteral("rank")};
}

StartOptions parseStartOptions(const QStringList& arguments) {
    StartOptions options;
    QStringList ours = arguments;
    const qsizetype engine = ours.indexOf(QStringLiteral("--webEngineArgs"));
    // Everything from the marker on is cut off: "--page bench --webEngineArgs --x" leaves "--page
    // bench".
    if (engine >= 0) {
        ours = ours.mid(0, engine);
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tarvik: hardware detection, sensors and benchmarks."));
    // One dash works like two here, so "-page bench" is read as "--page bench".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    const QCommandLineOption verbose(QStringLiteral("verbose"),
                                     QStringLiteral("Log every subsystem's messages (as QT_LOGGING_RULES="
                                                    "\"tarvik.*=true\" does)."));
    // The page option takes a value and defaults to "home", so the page check further down always
    // has a name.
    const QCommandLineOption page(QStringLiteral("page"),
                                  QStringLiteral("Open the window on this page: ") +
                                      startPageNames().join(QStringLiteral(", ")) + u'.',
                                  QStringLiteral("name"), QStringLiteral("home"));
    const QCommandLineOption lang(QStringLiteral("lang"),
                                  QStringLiteral("The interface language: zh or en (default: from the locale)."),
                                  QStringLiteral("zh|en"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(verbose);
    parser.addOption(page);
    parser.addOption(lang);

    // Returns a copy of options marked with status 2, so every check can end with a single return.
    const auto fail = [&options](const QString& message) {
        options.exitStatus = 2;
        options.message = QStringLiteral("tarvik: ") + message + QStringLiteral("\nTry 'tarvik --help'.\n");
        return options;
    };
    // The program name is the parser's first argument.
    if (!parser.parse(QStringList{QStringLiteral("tarvik")} + ours)) {
        return fail(parser.errorText());
    }
    // Help is checked before version and before any other option, so "--help --page x" still
    // prints help.
    if (parser.isSet(help)) {
        options.exitStatus = 0;
        // Before the application object exists the parser cannot know the program's name.
        options.message = parser.helpText();
        // Only the first "Usage: word" at the very start of the help text is replaced.
        options.message.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: tarvik"));
        return options;
    }
    if (parser.isSet(version)) {
        options.exitStatus = 0;
        // TARVIK_VERSION has to be a string literal defined at build time, since QStringLiteral
        // accepts only literals.
        options.message = QStringLiteral("tarvik ") + QStringLiteral(TARVIK_VERSION) + u'\n';
        return options;
    }
    // Every positional argument is rejected; the message names only the first.
    if (!parser.positionalArguments().isEmpty()) {
        return fail(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    }
    const QString pageName = parser.value(page);
    // indexOf is case-sensitive and gives -1 for an unknown name, so "Bench" fails here.
    options.page = static_cast<int>(startPageNames().indexOf(pageName));
    if (options.page < 0) {
        return fail(QStringLiteral("unknown page '%1' (choose one of %2)")
                        .arg(pageName, startPageNames().join(QStringLiteral(", "))));
    }
    if (parser.isSet(lang)) {
        options.language = parseLanguage(parser.value(lang));
        // An empty optional from parseLanguage means the value was not understood.
        if (!options.language) {
            return fail(QStringLiteral("unknown language '%1' (zh or en)").arg(parser.value(lang)));
        }
    }
    options.verbose = parser.isSet(verbose);
    return options;
}

} // namespace tarvik
