/*
 * Dispatches tarvik-cli's command line to one of its subcommands. runCli parses only the
 * program-level options and answers help, version and usage errors itself. It then looks up the
 * command by name in the list allCommands builds, and hands that command the remaining arguments
 * and the output streams. Exit status 2 marks a usage error and 0 a help or version answer;
 * otherwise the command's own status is returned.
 */
#include "cli/Command.h"

#include "cli/BenchCommand.h"
#include "cli/HistoryCommands.h"
#include "cli/MonitorCommands.h"
#include "cli/OverviewCommand.h"
#include "cli/SensorsCommand.h"
#include "cli/UsageCommand.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace tarvik::cli {

// Builds fresh instances on each call; the bench command gets its default disk plan and home
// folder.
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
    stream << QCoreApplication::translate("Cli", "用法：tarvik-cli [--verbose] [--lang zh|en] <命令> [选项]") << "\n\n"
           << QCoreApplication::translate("Cli", "命令：") << '\n';
    for (const auto& command : commands) {
        // Names are padded to 12 columns so the summaries line up; a longer name is not cut and
        // pushes its summary to the right.
        stream << "  " << command->name().leftJustified(12) << command->summary() << '\n';
    }
    stream << '\n'
           << QCoreApplication::translate("Cli", "选项：\n"
                                                 "  -h, --help  显示本帮助\n"
                                                 "  --version   显示版本\n"
                                                 "  --verbose   把各子系统的消息写到标准错误（QT_LOGGING_RULES\n"
                                                 "              可单独挑选，例如 \"tarvik.api.debug=true\"）\n"
                                                 "  --lang zh|en  可读输出的语言，可写在命令行的任意位置（默认\n"
                                                 "              取自区域设置；JSON 输出始终不变）")
           << "\n\n"
           << QCoreApplication::translate("Cli", "运行 'tarvik-cli <命令> --help' 查看某个命令的选项。") << '\n';
}

} // namespace

int runCli(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) {
    const auto commands = allCommands();

    // The options before the command are the program's; everything from the command on is the
    // command's own, which it checks itself.
    QCommandLineParser parser;
    // Without this mode, an option after the command name, such as a command's --json, would be
    // rejected here as unknown.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version(QStringLiteral("version"), QString());
    const QCommandLineOption verbose(QStringLiteral("verbose"), QString());
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(verbose);
    // QCommandLineParser takes the first element as the program name, so one is put in front.
    if (!parser.parse(QStringList{QStringLiteral("tarvik-cli")} + arguments)) {
        err << "tarvik-cli: " << parser.errorText() << '\n'
            << QCoreApplication::translate("Cli", "运行 'tarvik-cli --help' 查看命令和选项。") << '\n';
        return 2;
    }
    // Help is checked before version, so giving both prints the help.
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
        err << "tarvik-cli: " << QCoreApplication::translate("Cli", "没有给出命令") << '\n';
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
            // A command's --help or -h anywhere in its arguments prints its usage and returns 0
            // without parsing the rest, so invalid options beside it are not reported.
            if (rest.contains(QStringLiteral("--help")) || rest.contains(QStringLiteral("-h"))) {
                out << command->usage() << '\n';
                return 0;
            }
            return command->execute(rest, services, out, err);
        }
    }
    // An unknown command name is a usage error: the message and the help both go to the error
    // stream.
    err << "tarvik-cli: " << QCoreApplication::translate("Cli", "未知命令 '%1'").arg(commandName) << '\n';
    printHelp(commands, err);
    return 2;
}

} // namespace tarvik::cli
