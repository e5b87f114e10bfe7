#include "cli/Command.h"
#include "util/Logging.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvik-cli"));
    // Quiet unless asked: --verbose (or QT_LOGGING_RULES) shows the subsystems' messages.
    if (tarvik::wantsVerboseLogging(app.arguments().mid(1))) {
        tarvik::enableVerboseLogging();
    }
    if (const auto problem = tarvik::Sysroot::environmentProblem()) {
        std::fprintf(stderr, "tarvik-cli: %s\n", qPrintable(*problem));
        return 2;
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    tarvik::Services services = tarvik::platformServices();
    const int status = tarvik::cli::runCli(app.arguments().mid(1), services, out, err);
    out.flush();
    err.flush();
    return status;
}
