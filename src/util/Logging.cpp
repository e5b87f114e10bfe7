#include "util/Logging.h"

#include <QStringList>

namespace tarvik {

// Below warnings nothing is shown unless a rule turns it on.
Q_LOGGING_CATEGORY(lcApi, "tarvik.api", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSmc, "tarvik.smc", QtWarningMsg)
Q_LOGGING_CATEGORY(lcOverview, "tarvik.overview", QtWarningMsg)
Q_LOGGING_CATEGORY(lcState, "tarvik.state", QtWarningMsg)
Q_LOGGING_CATEGORY(lcBench, "tarvik.bench", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUsage, "tarvik.usage", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPlatform, "tarvik.platform", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUtil, "tarvik.util", QtWarningMsg)
Q_LOGGING_CATEGORY(lcApp, "tarvik.app", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMonitor, "tarvik.monitor", QtWarningMsg)
Q_LOGGING_CATEGORY(lcNotify, "tarvik.notify", QtWarningMsg)

void enableVerboseLogging() {
    // Filter rules set here come before QT_LOGGING_CONF and QT_LOGGING_RULES, which keep the last word.
    QLoggingCategory::setFilterRules(QStringLiteral("tarvik.*.debug=true\ntarvik.*.info=true"));
}

bool wantsVerboseLogging(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("--verbose"));
}

} // namespace tarvik
