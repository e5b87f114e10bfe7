#pragma once

#include "cli/Command.h"

namespace tarvik::cli {

// tarvik-cli overview [--json] [--send-report]: the machine model, OS version and hardware rows
// of the home page, storing the component keys as the page does; optionally sends the device
// report and prints the server's answer.
class OverviewCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("overview"); }
    QString summary() const override;
    QString usage() const override;
    int execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) override;
};

} // namespace tarvik::cli
