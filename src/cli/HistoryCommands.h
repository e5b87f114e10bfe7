#pragma once

#include "cli/Command.h"
#include "history/RunHistory.h"

#include <QJsonObject>

namespace tarvik::cli {

// tarvik-cli history [--kind cpu|memory|disk] [--json]: the completed runs in the local history,
// newest first, with their grades and the change against the previous valid run of their kind.
class HistoryCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("history"); }
    QString summary() const override;
    QString usage() const override;
    int execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) override;
};

// tarvik-cli compare [ID [ID]] [--kind cpu|memory|disk] [--json]: two runs' figures and conditions
// side by side; one ID is compared with the run of its kind before it, none gives the last two
// runs of the kind (of the newest run's kind without --kind).
class CompareCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("compare"); }
    QString summary() const override;
    QString usage() const override;
    int execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) override;
};

// One run as the history and compare commands print it (docs/history-json.md).
QJsonObject runJson(const RunRecord& record, const std::optional<double>& changePercent, bool withSamples);

} // namespace tarvik::cli
