#include "app/AppDelegate.h"
#include "app/DisplayCheck.h"
#include "app/MainWindow.h"
#include "bench/WorkFolder.h"
#include "history/ConditionsRecorder.h"
#include "platform/Services.h"
#include "util/Dispatch.h"
#include "widgets/Fonts.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (!tarvik::canShowWindows()) {
        std::fputs(tarvik::noDisplayMessage().toLocal8Bit().constData(), stderr);
        return 1;
    }
    // The ranking page's web view shares its graphics contexts with the window.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvik"));
    QApplication::setApplicationVersion(QStringLiteral(TARVIK_VERSION));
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
    tarvik::MainWindow window(services);
    window.show();
    return QApplication::exec();
}
