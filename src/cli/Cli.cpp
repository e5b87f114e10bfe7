#include "cli/Command.h"

#include "cli/BenchCommand.h"
#include "cli/HistoryCommands.h"
#include "cli/MonitorCommands.h"
#include "cli/OverviewCommand.h"
#include "cli/SensorsCommand.h"
#include "cli/UsageCommand.h"

#include <QCommandLineParser>

namespace tarvik::cli {

std::vector<std::unique_ptr<Command>> allCommands() {
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<UsageCommand>());
    commands.push_back(std::make_unique<SensorsCommand>());
    commands.push_back(std::make_unique<OverviewCommand>());
    commands.push_back(std::make_unique<BenchCommand>());
    commands.push_back(std::make_unique<HistoryCommand>());
    commands.push_back(std::make_unique<CompareCommand>());
    commands.push_back(std::make_unique<MonitorCommand>());
    commands.push_back(std::make_unique<ExportCommand>());
    return commands;
}

namespace {

void printHelp(const std::vector<std::unique_ptr<Command>>& commands, QTextStream& stream) {
    stream << "Usage: tarvik-cli [--verbose] [--lang zh|en] <command> [options]\n\nCommands:\n";
    for (const auto& command : commands) {
        stream << "  " << command->name().leftJustified(12) << command->summary() << '\n';
    }
    stream << "\nOptions:\n"
              "  -h, --help  show this help\n"
              "  --version   show the version\n"
              "  --verbose   log every subsystem's messages to standard error (QT_LOGGING_RULES\n"
              "              picks single ones, e.g. \"tarvik.api.debug=true\")\n"
              "  --lang zh|en  the language of the readable output, anywhere on the line (default:\n"
              "              from the locale; JSON output never changes)\n"
              "\nRun 'tarvik-cli <command> --help' for a command's options.\n";
}

} // namespace

int runCli(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) {
    const auto commands = allCommands();

    // The options before the command are the program's; everything from the command on is the
    // command's own, which it checks itself.
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version(QStringLiteral("version"), QString());
    const QCommandLineOption verbose(QStringLiteral("verbose"), QString());
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(verbose);
    if (!parser.parse(QStringList{QStringLiteral("tarvik-cli")} + arguments)) {
        err << "tarvik-cli: " << parser.errorText() << "\nRun 'tarvik-cli --help' for the commands and options.\n";
        return 2;
    }
    if (parser.isSet(help)) {
        printHelp(commands, out);
        return 0;
    }
    if (parser.isSet(version)) {
        out << "tarvik-cli " << TARVIK_VERSION << '\n';
        return 0;
    }
    QStringList rest = parser.positionalArguments();
    if (rest.isEmpty()) {
        err << "tarvik-cli: no command given\n";
        printHelp(commands, err);
        return 2;
    }
    const QString commandName = rest.takeFirst();
    if (commandName == QStringLiteral("help")) {
        printHelp(commands, out);
        return 0;
    }
    // --verbose is the program's wherever it stands; main turns it into logging rules.
    rest.removeAll(QStringLiteral("--verbose"));
    for (const auto& command : commands) {
        if (command->name() == commandName) {
            if (rest.contains(QStringLiteral("--help")) || rest.contains(QStringLiteral("-h"))) {
                out << command->usage() << '\n';
                return 0;
            }
            return command->execute(rest, services, out, err);
        }
    }
    err << "tarvik-cli: unknown command '" << commandName << "'\n";
    printHelp(commands, err);
    return 2;
}

} // namespace tarvik::cli
