#pragma once

#include "cli/Command.h"

namespace tarvik::cli {

// tarvik-cli sensors --watch [--interval S] [--count N] [--json]: one line per sample, every S
// seconds (2 by default), N samples or until interrupted. With --json each line is one JSON object
// (the layout of docs/monitor-json.md); errors go to standard error only. Called by the sensors
// command for its --watch form.
int watchSensors(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err);

// tarvik-cli monitor: records the sensors (into the local history unless --no-record), checks
// alert rules on every sample, prints each alert and its clearing, runs --exec for each, and with
// --listen serves the readings for Prometheus at /metrics.
class MonitorCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("monitor"); }
    QString summary() const override;
    QString usage() const override;
    int execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) override;
};

// tarvik-cli export: the recorded sensor history of a window as CSV or NDJSON.
class ExportCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("export"); }
    QString summary() const override;
    QString usage() const override;
    int execute(const QStringList& arguments, Services& services, QTextStream& out, QTextStream& err) override;
};

} // namespace tarvik::cli
