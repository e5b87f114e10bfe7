// How long one tick of the system state page holds the main thread with its five tables full: an
// SMC recording that answers every catalogue temperature key and ten spinning fans, the page shown
// at its window size, then `--ticks` (default 200) ticks timed one by one. Prints the median, the
// mean and the slowest tick in milliseconds.
//
//   build/bench/bench_state_tick [--ticks N]
#include "platform/FileSystemInfo.h"
#include "platform/MemoryInfo.h"
#include "platform/Services.h"
#include "smc/SMCKit.h"
#include "smc/TemperatureSensors.h"
#include "state/ui/SystemStateViewController.h"
#include "support/EventWait.h"
#include "support/SMCFakes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tarvik;

namespace {

struct HalfFullVolume final : FileSystemInfoSource {
    std::variant<FileSystemSize, FileSystemError> attributes(const QString&) override {
        return FileSystemSize{500ull << 30, 250ull << 30};
    }
};

struct HalfUsedMemory final : MemoryInfoSource {
    std::optional<MemoryFigure> readMemory() override { return MemoryFigure{8192, 8192}; }
};

// Every catalogue key at a different temperature, and ten fans (as many as the fan keys can name)
// at 1800 rpm: every table as full as the SMC can make it.
QByteArray fullRecording() {
    QByteArray text;
    int degrees = 30;
    for (const TemperatureSensor& sensor : TemperatureSensors::catalogue().all()) {
        text += fourCharCodeText(sensor.code).toLatin1() + " sp78 " + QByteArray::number(degrees++, 16) + " 00\n";
    }
    text += "FNum ui8  0a\n";
    for (int id = 0; id < 10; ++id) {
        const QByteArray fan = "F" + QByteArray::number(id);
        text += fan + "Ac flt  00 00 e1 44\n";
        text += fan + "Mn flt  00 00 96 44\n";
        text += fan + "Mx flt  00 e0 ab 45\n";
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    int ticks = 200;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--ticks") == 0) {
            ticks = std::max(1, atoi(argv[i + 1]));
        }
    }

    Services services;
    services.openSMCDriver = test::recordingOpener(fullRecording());
    services.bundlePath = QStringLiteral(TARVIK_BUILD_BUNDLE);
    services.memoryInfo = std::make_shared<HalfUsedMemory>();
    services.fileSystemInfo = std::make_shared<HalfFullVolume>();
    services.documentsPath = QStringLiteral("/home/user/Documents");
    SystemStateViewController page(services);
    int ticked = 0;
    QObject::connect(&page, &SystemStateViewController::tickFinished, [&ticked](bool) { ++ticked; });
    page.resize(930, 650);
    page.show();
    if (!test::waitUntil([&ticked] { return ticked >= 1; }, 10000)) {
        std::fprintf(stderr, "the page did not tick\n");
        return 1;
    }
    page.timer.stop();

    std::vector<double> milliseconds;
    QElapsedTimer clock;
    for (int i = 0; i < ticks; ++i) {
        clock.start();
        page.tick();
        QCoreApplication::processEvents(); // the layout and paint work the tick posted
        milliseconds.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    double sum = 0;
    for (double ms : milliseconds) {
        sum += ms;
    }
    int rows = 0;
    for (const QTableView* table :
         {page.cpuTableView, page.gpuTableView, page.hddTableView, page.memTableView, page.smcTableView}) {
        rows += table->model()->rowCount();
    }
    std::printf("state page tick, five tables with %d rows in all, %d ticks: median %.3f ms, mean %.3f ms, "
                "slowest %.3f ms\n",
                rows, ticks, milliseconds[milliseconds.size() / 2], sum / milliseconds.size(), milliseconds.back());
    SMCKit::close();
    return 0;
}
