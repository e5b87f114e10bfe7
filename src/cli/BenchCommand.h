#pragma once

#include "bench/DiskBenchmark.h"
#include "cli/Command.h"

namespace tarvik::cli {

// tarvik-cli bench cpu|memory|disk|all [--json] [--no-upload]: runs a benchmark, or CPU, memory
// and disk in a row, with a progress bar on the error stream, stores the scores like the
// benchmark page, sends each completed run's score upload and prints the scores. Ctrl-C cancels
// the running work, ending the tools it started; the cancelled run stores nothing.
class BenchCommand final : public Command {
public:
    // The disk run always uses the standard plan and the user's home folder; tests pass a smaller
    // plan and a temporary home.
    explicit BenchCommand(DiskBenchmarkPlan diskPlan = DiskBenchmarkPlan::standard(), QString homePath = QString());

    QString name() const override { return QStringLiteral("bench"); }
    QString summary() const override;
    QString usage() const override;
    int execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) override;

private:
    DiskBenchmarkPlan m_diskPlan;
    QString m_homePath;
};

} // namespace tarvik::cli
