#include "app/AppDelegate.h"
#include "app/AppMonitor.h"
#include "app/DisplayCheck.h"
#include "app/MainWindow.h"
#include "app/StartOptions.h"
#include "bench/WorkFolder.h"
#include "history/ConditionsRecorder.h"
#include "platform/Services.h"
#include "util/Dispatch.h"
#include "util/Interrupt.h"
#include "util/Language.h"
#include "util/Logging.h"
#include "widgets/Fonts.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    // Help, version and usage errors need no window, so they come before the display check.
    const tarvik::StartOptions options = tarvik::parseStartOptions(arguments);
    if (options.exitStatus) {
        std::fputs(options.message.toLocal8Bit().constData(), *options.exitStatus == 0 ? stdout : stderr);
        return *options.exitStatus;
    }
    if (options.verbose) {
        tarvik::enableVerboseLogging();
    }
    if (const auto problem = tarvik::Sysroot::environmentProblem()) {
        std::fprintf(stderr, "tarvik: %s\n", qPrintable(*problem));
        return 2;
    }
    if (!tarvik::canShowWindows()) {
        std::fputs(tarvik::noDisplayMessage().toLocal8Bit().constData(), stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvik"));
    QApplication::setApplicationVersion(QStringLiteral(TARVIK_VERSION));
    // Ties the window to the installed desktop entry (its icon and name in docks and switchers).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tarvik.Tarvik"));
    tarvik::installLanguage(options.language ? *options.language : tarvik::languageFromEnvironment());

    tarvik::applyApplicationFont();
    // A disk benchmark of a run that was killed may have left its work folder, gigabytes of it.
    tarvik::runInBackground([] { tarvik::WorkFolder::removeLeftover(QDir::homePath()); });

    // The appearance is read before the window is built, so every page made from here on sees it.
    tarvik::AppDelegate delegate;
    delegate.applicationDidFinishLaunching();

    tarvik::Services services = tarvik::platformServices();
    services.runWatcher = [](bool strict) {
        tarvik::ConditionsRecorderOptions options;
        options.strict = strict;
        return tarvik::ConditionsRecorder::forPlatform(options);
    };
    // The one sensor recorder, shared by the pages, sampling from start to quit.
    tarvik::AppMonitor monitor(services);
    services.monitor = &monitor.monitor();
    tarvik::MainWindow window(services);
    window.showPage(options.page);
    window.show();
    // A session's end (SIGTERM, SIGHUP) or Ctrl-C closes the window as a click on close does, so
    // the recorder writes its last samples before the process goes.
    const tarvik::InterruptGuard quitOnSignal([](int) { QCoreApplication::quit(); }, {SIGINT, SIGTERM, SIGHUP});
    return QApplication::exec();
}
