#pragma once

#include <QLoggingCategory>

namespace tarvik {

// One logging category per subsystem. Debug and info messages are off unless asked for, so a
// terminal stays quiet: `--verbose` turns every tarvik category on, and QT_LOGGING_RULES (for
// example "tarvik.api.debug=true") picks single ones. Warnings are always shown.
Q_DECLARE_LOGGING_CATEGORY(lcApi)
Q_DECLARE_LOGGING_CATEGORY(lcSmc)
Q_DECLARE_LOGGING_CATEGORY(lcOverview)
Q_DECLARE_LOGGING_CATEGORY(lcState)
Q_DECLARE_LOGGING_CATEGORY(lcBench)
Q_DECLARE_LOGGING_CATEGORY(lcUsage)
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcUtil)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcMonitor)
Q_DECLARE_LOGGING_CATEGORY(lcNotify)

// Turns the debug and info messages of every tarvik category on. Rules in QT_LOGGING_RULES still
// apply after these (they may turn single categories off again).
void enableVerboseLogging();

// Whether `arguments` (a program's arguments without its name) ask for verbose logging.
bool wantsVerboseLogging(const QStringList& arguments);

} // namespace tarvik
