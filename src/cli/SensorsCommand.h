#pragma once

#include "cli/Command.h"

namespace tarvik::cli {

// tarvik-cli sensors [--json]: the catalogue sensors this machine answers (name, key, degrees) and
// its fans (name, current, minimum and maximum speed, and whether the figures came from the SMC
// or the fan tool), read by the same rules as the pages. Exit status 69 when the SMC cannot be
// opened, 1 when a reading fails.
class SensorsCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("sensors"); }
    QString summary() const override;
    QString usage() const override;
    int execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) override;
};

} // namespace tarvik::cli
