#pragma once

#include "platform/Services.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>
#include <vector>

namespace tarvik::cli {

// One subcommand of tarvik-cli. Commands write to the streams they are given, so tests run them
// in-process; they return the process exit status.
class Command {
public:
    virtual ~Command() = default;
    virtual QString name() const = 0;
    virtual QString summary() const = 0;
    virtual QString usage() const = 0;
    virtual int execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) = 0;
};

// Every subcommand, in the order the help text lists them.
std::vector<std::unique_ptr<Command>> allCommands();

// Runs tarvik-cli with `arguments` (without the program name).
int runCli(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err);

} // namespace tarvik::cli
