#include "app/AppDelegate.h"
#include "app/DisplayCheck.h"
#include "app/MainSplitViewController.h"
#include "app/MainViewController.h"
#include "app/MainWindow.h"
#include "bench/WorkFolder.h"
#include "history/ConditionsRecorder.h"
#include "platform/Services.h"
#include "util/Dispatch.h"
#include "util/Language.h"
#include "widgets/Fonts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (!tarvik::canShowWindows()) {
        std::fputs(tarvik::noDisplayMessage().toLocal8Bit().constData(), stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvik"));
    QApplication::setApplicationVersion(QStringLiteral(TARVIK_VERSION));
    // Ties the window to the installed desktop entry (its icon and name in docks and switchers).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tarvik.Tarvik"));

    QCommandLineParser parser;
    const QStringList pages = {QStringLiteral("home"), QStringLiteral("bench"), QStringLiteral("state"),
                               QStringLiteral("rank")};
    const QCommandLineOption pageOption(QStringLiteral("page"),
                                        QStringLiteral("The page the window opens on: home, bench, state or rank."),
                                        QStringLiteral("page"), QStringLiteral("home"));
    parser.addOption(pageOption);
    const QCommandLineOption langOption(QStringLiteral("lang"),
                                        QStringLiteral("The interface language: zh or en (default: from the locale)."),
                                        QStringLiteral("zh|en"));
    parser.addOption(langOption);
    parser.addHelpOption();
    parser.process(app);
    const std::optional<tarvik::Language> language =
        parser.isSet(langOption) ? tarvik::parseLanguage(parser.value(langOption)) : tarvik::languageFromEnvironment();
    if (!language) {
        std::fprintf(stderr, "tarvik: unknown language \"%s\" (zh or en)\n", qPrintable(parser.value(langOption)));
        return 2;
    }
    tarvik::installLanguage(*language);
    const int page = static_cast<int>(pages.indexOf(parser.value(pageOption)));
    if (page < 0) {
        std::fprintf(stderr, "tarvik: unknown page \"%s\" (home, bench, state or rank)\n",
                     qPrintable(parser.value(pageOption)));
        return 2;
    }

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
    if (page > 0) {
        window.splitViewController()->sideBar()->selectRow(page);
    }
    window.show();
    return QApplication::exec();
}
