// tarvik-screenshots: builds the main window as the application does, shows each of its four
// pages in turn and writes what is on screen to PNG files, then the benchmark page in its states
// (BenchmarkShots.cpp), plus a sheet of all named images.
//
//   tarvik-screenshots [--dark] [--out DIR] [--wait MS] [--bench-only] [--history CSV]
//
// --history seeds the sensor history (in $XDG_DATA_HOME, which the script points at a folder of
// its own) with a CSV export, moved in time so that its last sample is a moment ago, before the
// window's recorder starts: the history tab then shows its charts at every window.
// --dark switches the application to a dark Fusion palette before anything is built, which the
// application then detects as the dark appearance. The data sources are the platform's, so
// TARVIK_SYSROOT and TARVIK_SMC_RECORDING apply as in the application. The scoring server is
// always the tool's own stand-in on loopback (StandInServer.h): TARVIK_API_BASE is replaced, so
// no stand-in score ever reaches a real server.
#include "BenchmarkShots.h"
#include "StandInServer.h"
#include "api/ui/RankController.h"
#include "app/AppDelegate.h"
#include "app/AppMonitor.h"
#include "app/MainSplitViewController.h"
#include "app/MainViewController.h"
#include "app/MainWindow.h"
#include "app/TitleBarButtons.h"
#include "overview/ui/ComponentDetailView.h"
#include "monitor/MonitorStore.h"
#include "monitor/SampleExport.h"
#include "monitor/ui/AlertSettingsDialog.h"
#include "monitor/ui/HistoryView.h"
#include "overview/ui/MainHomeViewController.h"
#include "platform/Services.h"
#include "state/ui/SystemStateViewController.h"
#include "util/Language.h"
#include "widgets/Artwork.h"
#include "widgets/Colors.h"
#include "widgets/Fonts.h"
#include "widgets/ImageTint.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStyleFactory>
#include <QTcpServer>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace {

void waitFor(int ms, const std::function<bool()>& done = {}) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !(done && done())) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// Writes the samples of `csvPath` into the sensor history, the last one 2 s ago.
bool seedHistory(const QString& csvPath) {
    QFile file(csvPath);
    QString error;
    const auto samples = file.open(QIODevice::ReadOnly) ? tarvik::samplesFromCsv(file.readAll(), &error) : std::nullopt;
    if (!samples || samples->empty()) {
        std::fprintf(stderr, "tarvik-screenshots: cannot read the history %s: %s\n", qPrintable(csvPath),
                     qPrintable(error.isEmpty() ? file.errorString() : error));
        return false;
    }
    auto database = tarvik::HistoryDatabase::open(tarvik::HistoryDatabase::defaultPath(), &error);
    if (!database || !tarvik::MonitorStore::prepare(*database, &error)) {
        std::fprintf(stderr, "tarvik-screenshots: cannot open the sensor history: %s\n", qPrintable(error));
        return false;
    }
    const qint64 shift = QDateTime::currentMSecsSinceEpoch() - 2000 - samples->back().timeMs;
    tarvik::MonitorStore store(*database);
    store.setBatchSize(int(samples->size()));
    for (tarvik::MonitorSample sample : *samples) {
        sample.timeMs += shift;
        store.add(sample);
    }
    return store.flush(&error);
}

QImage capture(QWidget& window) {
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        return window.screen()->grabWindow(window.winId()).toImage();
    }
    return window.grab().toImage();
}

// Every named image at its own size, and the small ones also tinted as the side bar and the
// home table draw them, on the page background.
QImage artworkSheet() {
    tarvik::hasImage(QStringLiteral("画板 32"));
    const QStringList names = QDir(QStringLiteral(":/images")).entryList(QDir::Files, QDir::Name);
    constexpr int cell = 250;
    constexpr int columns = 6;
    const int rows = static_cast<int>((names.size() + columns - 1) / columns);
    QImage sheet(columns * cell, rows * (cell - 40), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(tarvik::colors::trvkRight().resolve());
    QPainter painter(&sheet);
    painter.setFont(tarvik::systemFont(12));
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        const QPoint origin((i % columns) * cell, (i / columns) * (cell - 40));
        QSize size = tarvik::naturalImageSize(name);
        if (size.width() <= 48) {
            size.scale(48, 48, Qt::KeepAspectRatio);
        }
        painter.drawImage(origin + QPoint(5, 5), tarvik::namedImage(name, size));
        if (size.width() <= 48) {
            painter.drawImage(origin + QPoint(60, 5),
                              tarvik::tintedImage(tarvik::namedImage(name, {20, 20}), tarvik::colors::highlight()));
            painter.fillRect(QRect(origin + QPoint(90, 0), QSize(30, 30)), tarvik::colors::highlight());
            painter.drawImage(origin + QPoint(95, 5),
                              tarvik::tintedImage(tarvik::namedImage(name, {20, 20}), Qt::white));
        }
        painter.setPen(tarvik::colors::pageText().resolve());
        painter.drawText(QRect(origin + QPoint(5, cell - 70), QSize(cell - 10, 24)), Qt::AlignLeft, name);
    }
    return sheet;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvik"));
    QApplication::setApplicationVersion(QStringLiteral(TARVIK_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Renders each page of the Tarvik window, the benchmark page's states and the component detail views to "
        "PNG files. Talks only to its own stand-in scoring server on loopback."));
    parser.addHelpOption();
    const QCommandLineOption darkOption(QStringLiteral("dark"), QStringLiteral("Use the dark appearance."));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder for the PNG files (default .)."),
                                       QStringLiteral("DIR"), QStringLiteral("."));
    const QCommandLineOption waitOption(QStringLiteral("wait"),
                                        QStringLiteral("Milliseconds to let a page settle (default 1500)."),
                                        QStringLiteral("MS"), QStringLiteral("1500"));
    const QCommandLineOption benchOnlyOption(QStringLiteral("bench-only"),
                                             QStringLiteral("Only the benchmark page's states."));
    const QCommandLineOption langOption(QStringLiteral("lang"),
                                        QStringLiteral("The interface language: zh or en (default zh)."),
                                        QStringLiteral("zh|en"), QStringLiteral("zh"));
    const QCommandLineOption historyOption(QStringLiteral("history"),
                                           QStringLiteral("A CSV export to seed the sensor history with."),
                                           QStringLiteral("CSV"));
    parser.addOptions({darkOption, outOption, waitOption, benchOnlyOption, langOption, historyOption});
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "tarvik-screenshots: unexpected argument '%s' (try --help)\n",
                     qPrintable(parser.positionalArguments().first()));
        return 2;
    }
    bool settleOk = false;
    const int settle = parser.value(waitOption).toInt(&settleOk);
    if (!settleOk || settle < 0) {
        std::fprintf(stderr, "tarvik-screenshots: --wait takes milliseconds\n");
        return 2;
    }
    const bool dark = parser.isSet(darkOption);
    const QString outDir = parser.value(outOption);
    QDir().mkpath(outDir);
    // The Chinese source texts unless --lang en asks for the English translation.
    const std::optional<tarvik::Language> language = tarvik::parseLanguage(parser.value(langOption));
    if (!language) {
        std::fprintf(stderr, "tarvik-screenshots: --lang takes zh or en\n");
        return 2;
    }
    tarvik::installLanguage(*language);

    // Before anything reads the server's address: the stand-in, whatever the environment says.
    tarvik::screenshots::StandInServer standIn;
    if (!standIn.isListening()) {
        std::fprintf(stderr, "tarvik-screenshots: cannot listen on loopback for the stand-in server\n");
        return 1;
    }
    qputenv("TARVIK_API_BASE", standIn.baseAddress().toUtf8());

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (dark) {
        QApplication::setPalette(tarvik::darkFusionPalette());
    }
    tarvik::applyApplicationFont();
    tarvik::AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    const QString mode =
        delegate.osAppearance == tarvik::OSAppearance::dark ? QStringLiteral("dark") : QStringLiteral("light");

    // Only the benchmark page's states: quicker when that page is what changed.
    if (parser.isSet(benchOnlyOption)) {
        return tarvik::screenshots::shootBenchmarkPage(outDir, mode, capture) == 0 ? 0 : 1;
    }

    if (parser.isSet(historyOption) && !seedHistory(parser.value(historyOption))) {
        return 1;
    }
    tarvik::Services services = tarvik::platformServices();
    tarvik::AppMonitor monitor(services);
    services.monitor = &monitor.monitor();
    tarvik::MainWindow window(services);
    window.move(0, 0);
    window.show();
    waitFor(settle);

    tarvik::MainViewController* sideBar = window.splitViewController()->sideBar();
    const QStringList files = {QStringLiteral("1-home"), QStringLiteral("2-benchmark"),
                               QStringLiteral("3-system-state"), QStringLiteral("4-ranking")};
    int failures = 0;
    for (int row = 0; row < sideBar->numberOfRows(); ++row) {
        sideBar->selectRow(row);
        if (auto* rank = qobject_cast<tarvik::RankController*>(window.splitViewController()->item(1))) {
            // Loaded, or one of the page's own states; on the offscreen platform the page shows the
            // web view's snapshot, which follows the load.
            waitFor(15000, [rank] {
                const auto state = rank->state();
                return state == tarvik::RankController::State::failed ||
                       state == tarvik::RankController::State::unavailable ||
                       (state == tarvik::RankController::State::shown &&
                        (rank->webHost() != nullptr ||
                         rank->findChild<QLabel*>(QStringLiteral("rankSnapshot"))->isVisible()));
            });
        }
        waitFor(settle);
        // The home page's processor figure arrives with the sampler's first tick, 3 s after loading.
        if (auto* cpuText = window.findChild<QLabel*>(QStringLiteral("cpuUseTextField")); cpuText && row == 0) {
            waitFor(5000, [cpuText] { return cpuText->text().endsWith(u'%'); });
        }
        const QString file = QDir(outDir).filePath(files.at(row) + QLatin1Char('-') + mode + QStringLiteral(".png"));
        if (!capture(window).save(file)) {
            ++failures;
        }
        std::printf("%s\n", qPrintable(file));
        // The home page's detail views: the first row of each component kind.
        if (auto* home = qobject_cast<tarvik::MainHomeViewController*>(window.splitViewController()->item(1))) {
            QSet<int> shot;
            for (int index = 0; index < home->numberOfRows(); ++index) {
                const tarvik::HardwareRow& hardwareRow = home->array2.at(index);
                if (shot.contains(static_cast<int>(hardwareRow.kind))) {
                    continue;
                }
                shot.insert(static_cast<int>(hardwareRow.kind));
                home->selectRow(index);
                home->showComponentDetail(index);
                waitFor(300);
                const QString detail =
                    QDir(outDir).filePath(QStringLiteral("detail-") + tarvik::componentKindName(hardwareRow.kind) +
                                          QLatin1Char('-') + mode + QStringLiteral(".png"));
                if (!capture(window).save(detail)) {
                    ++failures;
                }
                std::printf("%s\n", qPrintable(detail));
                home->detailView()->backButton()->click();
            }
        }
        // The system state page's five tables, each behind its tab, then back to the overview.
        if (auto* state = qobject_cast<tarvik::SystemStateViewController*>(window.splitViewController()->item(1))) {
            const std::pair<QAbstractButton*, QString> tabs[] = {{state->cpuStateBtn, QStringLiteral("cpu")},
                                                                 {state->gpuStateBtn, QStringLiteral("gpu")},
                                                                 {state->hddStateBtn, QStringLiteral("disk")},
                                                                 {state->memStateBtn, QStringLiteral("memory")},
                                                                 {state->smcStateBtn, QStringLiteral("fans")}};
            for (const auto& [button, name] : tabs) {
                button->click();
                waitFor(800);
                const QString table = QDir(outDir).filePath(files.at(row) + QLatin1Char('-') + name + QLatin1Char('-') +
                                                            mode + QStringLiteral(".png"));
                if (!capture(window).save(table)) {
                    ++failures;
                }
                std::printf("%s\n", qPrintable(table));
            }
            // The history at each window.
            if (state->historyStateBtn != nullptr) {
                state->historyStateBtn->click();
                const QString windows[] = {QStringLiteral("10min"), QStringLiteral("1h"), QStringLiteral("24h")};
                for (int index = 0; index < 3; ++index) {
                    state->historyView->setWindowIndex(index);
                    waitFor(500);
                    const QString history = QDir(outDir).filePath(files.at(row) + QStringLiteral("-history-") +
                                                                  windows[index] + QLatin1Char('-') + mode +
                                                                  QStringLiteral(".png"));
                    if (!capture(window).save(history)) {
                        ++failures;
                    }
                    std::printf("%s\n", qPrintable(history));
                }
                // The alert settings over the sensors the recorder has seen.
                tarvik::AlertSettingsDialog alerts(*services.monitor, &window);
                alerts.show();
                waitFor(300);
                const QString alertsFile = QDir(outDir).filePath(files.at(row) + QStringLiteral("-alerts-") + mode +
                                                                 QStringLiteral(".png"));
                if (!alerts.grab().save(alertsFile)) {
                    ++failures;
                }
                std::printf("%s\n", qPrintable(alertsFile));
            }
            state->allStateBtn->click();
        }
    }

    // The ranking page with its server down: the page's own failed state, with the retry.
    sideBar->selectRow(3);
    if (auto* rank = qobject_cast<tarvik::RankController*>(window.splitViewController()->item(1))) {
        const QByteArray base = qgetenv("TARVIK_API_BASE");
        // A port on loopback where nothing listens.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 deadPort = probe.serverPort();
        probe.close();
        qputenv("TARVIK_API_BASE", QStringLiteral("http://127.0.0.1:%1").arg(deadPort).toUtf8());
        rank->retry();
        waitFor(15000, [rank] { return rank->state() == tarvik::RankController::State::failed; });
        waitFor(300);
        const QString down =
            QDir(outDir).filePath(QStringLiteral("4-ranking-server-down-") + mode + QStringLiteral(".png"));
        if (!capture(window).save(down)) {
            ++failures;
        }
        std::printf("%s\n", qPrintable(down));
        qputenv("TARVIK_API_BASE", base);
    }

    // The title-bar buttons with the pointer over them.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(sideBar->titleBarButtons(), &enter);
    waitFor(200);
    const QString hover = QDir(outDir).filePath(QStringLiteral("5-titlebar-hover-") + mode + QStringLiteral(".png"));
    capture(window).copy(0, 0, 190, 60).scaled(380, 120).save(hover);
    std::printf("%s\n", qPrintable(hover));

    failures += tarvik::screenshots::shootBenchmarkPage(outDir, mode, capture);

    const QString sheet = QDir(outDir).filePath(QStringLiteral("6-artwork-") + mode + QStringLiteral(".png"));
    if (!artworkSheet().save(sheet)) {
        ++failures;
    }
    std::printf("%s\n", qPrintable(sheet));
    return failures == 0 ? 0 : 1;
}
