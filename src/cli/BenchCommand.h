#pragma once

#include "cli/Command.h"

namespace tarvik::cli {

// tarvik-cli bench cpu|memory [--json] [--no-upload]: runs a benchmark with a progress bar on the
// error stream, stores its scores like the benchmark page and prints them. Ctrl-C cancels the
// run, ending the tools it started; nothing is stored then.
class BenchCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("bench"); }
    QString summary() const override;
    QString usage() const override;
    int execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) override;
};

} // namespace tarvik::cli
