#pragma once

#include "cli/Command.h"

namespace tarvik::cli {

// tarvik-cli usage [--json]: processor load over a short interval, memory fraction, and the
// documents volume's size, free space and fraction.
class UsageCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("usage"); }
    QString summary() const override;
    QString usage() const override;
    int execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) override;
};

} // namespace tarvik::cli
