#include "cli/Command.h"
#include "history/ConditionsRecorder.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvik-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    tarvik::Services services = tarvik::platformServices();
    services.runWatcher = [](bool strict) {
        tarvik::ConditionsRecorderOptions options;
        options.strict = strict;
        return tarvik::ConditionsRecorder::forPlatform(options);
    };
    const int status = tarvik::cli::runCli(app.arguments().mid(1), services, out, err);
    out.flush();
    err.flush();
    return status;
}
