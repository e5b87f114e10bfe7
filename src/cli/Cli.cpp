#include "cli/Command.h"

#include "cli/BenchCommand.h"
#include "cli/HistoryCommands.h"
#include "cli/OverviewCommand.h"
#include "cli/SensorsCommand.h"
#include "cli/UsageCommand.h"

namespace tarvik::cli {

std::vector<std::unique_ptr<Command>> allCommands() {
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<UsageCommand>());
    commands.push_back(std::make_unique<SensorsCommand>());
    commands.push_back(std::make_unique<OverviewCommand>());
    commands.push_back(std::make_unique<BenchCommand>());
    commands.push_back(std::make_unique<HistoryCommand>());
    commands.push_back(std::make_unique<CompareCommand>());
    return commands;
}

namespace {

void printHelp(const std::vector<std::unique_ptr<Command>>& commands, QTextStream& stream) {
    stream << "Usage: tarvik-cli <command> [options]\n\nCommands:\n";
    for (const auto& command : commands) {
        stream << "  " << command->name().leftJustified(12) << command->summary() << '\n';
    }
    stream << "\nRun 'tarvik-cli <command> --help' for a command's options.\n";
}

} // namespace

int runCli(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) {
    const auto commands = allCommands();
    if (arguments.isEmpty() || arguments.first() == QStringLiteral("--help") ||
        arguments.first() == QStringLiteral("-h") || arguments.first() == QStringLiteral("help")) {
        printHelp(commands, arguments.isEmpty() ? err : out);
        return arguments.isEmpty() ? 2 : 0;
    }
    for (const auto& command : commands) {
        if (command->name() == arguments.first()) {
            const QStringList rest = arguments.mid(1);
            if (rest.contains(QStringLiteral("--help")) || rest.contains(QStringLiteral("-h"))) {
                out << command->usage() << '\n';
                return 0;
            }
            return command->execute(rest, services, out, err);
        }
    }
    err << "tarvik-cli: unknown command '" << arguments.first() << "'\n";
    printHelp(commands, err);
    return 2;
}

} // namespace tarvik::cli
