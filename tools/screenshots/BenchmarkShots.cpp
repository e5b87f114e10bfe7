// The benchmark page in its states, each drawn in a main window of its own over a temporary bundle
// whose tools are small scripts (a 7z and a memory_profiler that print fixed reports or wait until
// they are ended), a temporary defaults store and a temporary home folder.
#include "BenchmarkShots.h"

#include "app/MainSplitViewController.h"
#include "app/MainViewController.h"
#include "app/MainWindow.h"
#include "bench/BenchmarkController.h"
#include "bench/BenchmarkRun.h"
#include "bench/ScoreStore.h"
#include "bench/ui/TestViewController.h"
#include "platform/Services.h"
#include "util/UserDefaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>

namespace tarvik::screenshots {

namespace {

// A widget of the benchmark page, by its objectName.
template <typename T> T* widget(const QWidget* page, const char* name) {
    // The search is recursive by default, so widgets nested anywhere under the page are found, as
    // long as the objectName matches exactly.
    T* found = page->findChild<T*>(QLatin1String(name));
    // A renamed or missing widget stops the whole program with qFatal, so a broken page can't
    // silently produce shots with nothing clicked.
    if (found == nullptr) {
        qFatal("the benchmark page has no widget named %s", name);
    }
    return found;
}

} // namespace

namespace {

// The script checks its whole argument list against four fixed cases and prints a fixed report
// line for each, so the CPU tool finishes at once; any other argument list prints nothing.
const QByteArray kQuick7z = "case \"$*\" in\n"
                            "\"b -mx=9 -mm=AES256CBC:1 -mmt1\") echo 'Tot:  100  5904  5904';;\n"
                            "\"b -mx=9 -mm=AES256CBC:1\") echo 'Tot:  190  5590  10620';;\n"
                            "\"b -mmt1\") echo 'Avr:  100  3807  3807 |  100  3964  3964';;\n"
                            "\"b -mx=9\") echo 'Avr:  190  5408  10275 |  190  3884  7379';;\n"
                            "esac\n";
// exec swaps the shell for sleep, so the tool just waits, up to ten minutes, and ending that one
// process ends the tool.
const QByteArray kWaitingTool = "exec sleep 600\n";

// Keeps the event loop running for up to ms milliseconds, in rounds of at most 20 ms, and returns
// early once done is given and returns true; with no done it always waits the full time.
void waitFor(int ms, const std::function<bool()>& done = {}) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !(done && done())) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// A window with the benchmark page over its own bundle, store and home.
class Scene final {
public:
    // Only paths inside the temporary directory are used, so each scene starts with an empty
    // store, an empty home and a bundle holding only the tools added with tool().
    Scene() {
        QDir().mkpath(m_dir.filePath(QStringLiteral("home")));
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
        m_services.bundlePath = m_dir.filePath(QStringLiteral("Tarvik.app"));
        m_services.defaults = m_defaults.get();
        m_services.fileSystemInfo = platformFileSystemInfo();
    }
    // This body runs before the members are destroyed, so any run the page started is cancelled,
    // and waited on for at most ten seconds, while the window, store and temporary directory still
    // exist.
    ~Scene() {
        if (page() != nullptr) {
            page()->controller().cancel(TRVKCancelType::all);
            page()->controller().waitUntilIdle(std::chrono::seconds(10));
        }
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Each tool is written into the bundle's Resources folder as a shell script with the owner's
    // execute bit set; if the file can't be opened, nothing is written and no error is reported.
    void tool(const QString& name, const QByteArray& body) {
        const QString path = m_dir.filePath(QStringLiteral("Tarvik.app/Contents/Resources/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("#!/bin/sh\n" + body);
            file.close();
            file.setPermissions(file.permissions() | QFile::ExeOwner);
        }
    }
    UserDefaults& defaults() { return *m_defaults; }

    TestViewController* open() {
        const QString home = m_dir.filePath(QStringLiteral("home"));
        PageFactories factories{[](Services&) { return makeEmptyPage(QStringLiteral("MainHomeViewController")); },
                                [home](Services& services) { return new TestViewController(services, home); },
                                [](Services&) { return makeEmptyPage(QStringLiteral("SystemStateViewController")); },
                                [](Services&) { return makeEmptyPage(QStringLiteral("RankController")); }};
        m_window = std::make_unique<MainWindow>(m_services, factories);
        m_window->move(0, 0);
        m_window->show();
        // Row 1 selects the second page, the one built by the second factory; the 300 ms wait
        // gives the window time to show and lay it out before the page is returned.
        m_window->splitViewController()->sideBar()->selectRow(1);
        waitFor(300);
        return page();
    }
    // This is null before open(), or if item 1 is not a TestViewController.
    TestViewController* page() const {
        return m_window ? qobject_cast<TestViewController*>(m_window->splitViewController()->item(1)) : nullptr;
    }
    QWidget& window() { return *m_window; }

private:
    // The members are destroyed in reverse order, so the window goes first and the temporary
    // directory, with the store's file and the tools, is removed last.
    QTemporaryDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;
    Services m_services;
    std::unique_ptr<MainWindow> m_window;
};

// A disk run that has got through its first three phases and waits there until it is cancelled.
class HeldDiskRun final : public BenchmarkRun {
public:
    explicit HeldDiskRun(RunEnvironment environment)
        : BenchmarkRun(BenchmarkKind::disk, std::move(environment)) {}

protected:
    // The same table is sent again after each step, so the view gets one, then two, then three
    // filled cells, just as a real run would build them up.
    RunOutcome execute(BenchmarkObserver& observer) override {
        observer.runStarted(BenchmarkKind::disk);
        DiskTable table;
        table.write[0] = QStringLiteral("1187.35 MB/s");
        observer.diskTableUpdated(table);
        table.read[0] = QStringLiteral("1523.80 MB/s");
        observer.diskTableUpdated(table);
        table.write[1] = QStringLiteral("31.62 MB/s");
        observer.diskTableUpdated(table);
        // The loop checks every 20 ms and ends only when the scene's destructor, or a click on
        // stop, cancels the run.
        while (!isCancelled()) {
            QThread::msleep(20);
        }
        return cancelledOutcome();
    }
};

// These values are written before open(), so the page reads them as results already stored and
// shows its finished state without running anything.
void storeResults(UserDefaults& defaults) {
    defaults.setString(StoredKeys::cpuName.name, QStringLiteral("Intel(R) Core(TM) i7-9750H CPU @ 2.60GHz"));
    defaults.setString(StoredKeys::gpuName.name, QStringLiteral("AMD Radeon Pro 5500M"));
    defaults.setString(StoredKeys::memName.name, QStringLiteral("16 GB 2667 MHz DDR4"));
    defaults.setString(StoredKeys::hddName.name, QStringLiteral("APPLE SSD AP0512M"));
    defaults.setString(StoredKeys::memSpeed.name, QStringLiteral("2667 MHz"));
    ScoreStore store(defaults);
    store.storeCpuScores(26577.56, 12854.5);
    store.storeMemoryScore(20370);
    DiskResult disk;
    disk.totalScore = 10800;
    disk.writeScore = 4000;
    disk.readScore = 4900;
    disk.writeInfo = {QStringLiteral("1200.00 MB/s"), QStringLiteral("30.00 MB/s"), QStringLiteral("250.00 MB/s"),
                      QStringLiteral("1.234 ms")};
    disk.readInfo = {QStringLiteral("1500.00 MB/s"), QStringLiteral("40.00 MB/s"), QStringLiteral("300.00 MB/s"),
                     QStringLiteral("0.052 ms")};
    store.storeDiskResult(disk);
}

} // namespace

// It returns the number of images that could not be saved. Each file is named name-mode.png in
// outDir, and its path is printed even when saving fails.
int shootBenchmarkPage(const QString& outDir, const QString& mode, const std::function<QImage(QWidget&)>& capture) {
    int failures = 0;
    auto shoot = [&](Scene& scene, const QString& name) {
        waitFor(700); // the tab underline moves for half a second
        const QString file = QDir(outDir).filePath(name + QLatin1Char('-') + mode + QStringLiteral(".png"));
        if (!capture(scene.window()).save(file)) {
            ++failures;
        }
        std::printf("%s\n", qPrintable(file));
    };

    {
        Scene scene;
        scene.open();
        shoot(scene, QStringLiteral("bench-1-intro"));
    }
    {
        Scene scene;
        // The waiting 7z keeps the CPU test running, so the shot taken after 4.5 s shows it still
        // in progress.
        scene.tool(QStringLiteral("7z"), kWaitingTool);
        TestViewController* page = scene.open();
        widget<QAbstractButton>(page, "cpuTab")->click();
        widget<QAbstractButton>(page, "cpuStartButton")->click();
        waitFor(4500);
        shoot(scene, QStringLiteral("bench-2-cpu-running"));
        // Cancelled: back at the start, with a word that nothing was stored.
        widget<QAbstractButton>(page, "cpuStartButton")->click();
        waitFor(5000, [page] { return !page->isAllTesting(); });
        shoot(scene, QStringLiteral("bench-2b-cpu-cancelled"));
    }
    {
        Scene scene;
        // 7z answers at once while memory_profiler never ends, so the all-test can't finish while
        // these shots are taken.
        scene.tool(QStringLiteral("7z"), kQuick7z);
        scene.tool(QStringLiteral("memory_profiler"), kWaitingTool);
        // A stored memory speed is set before the page opens, so the page can read it when it is
        // built.
        scene.defaults().setString(StoredKeys::memSpeed.name, QStringLiteral("2667 MHz"));
        TestViewController* page = scene.open();
        widget<QAbstractButton>(page, "allStartButton")->click();
        // The wait ends once the hint label shows the given text, or after ten seconds.
        waitFor(10000,
                [page] { return widget<QLabel>(page, "allHintLabel")->text().contains(QStringLiteral("内存")); });
        shoot(scene, QStringLiteral("bench-3-alltest-running"));
        widget<QAbstractButton>(page, "memTab")->click();
        waitFor(3000);
        shoot(scene, QStringLiteral("bench-4-memory-running"));
        widget<QAbstractButton>(page, "cpuTab")->click();
        shoot(scene, QStringLiteral("bench-5-cpu-done"));
    }
    {
        Scene scene;
        TestViewController* page = scene.open();
        // The factory is replaced before the start click, so the disk test runs HeldDiskRun
        // instead of a real disk measurement.
        page->controller().setRunFactory(BenchmarkKind::disk, [](const RunEnvironment& environment) {
            return std::make_unique<HeldDiskRun>(environment);
        });
        widget<QAbstractButton>(page, "hddTab")->click();
        widget<QAbstractButton>(page, "hddStartButton")->click();
        shoot(scene, QStringLiteral("bench-5b-disk-running"));
    }
    {
        Scene scene;
        // The results are written to this scene's store before open(), so all four tabs show
        // finished figures.
        storeResults(scene.defaults());
        TestViewController* page = scene.open();
        shoot(scene, QStringLiteral("bench-6-result"));
        widget<QAbstractButton>(page, "hddTab")->click();
        shoot(scene, QStringLiteral("bench-7-disk-done"));
        widget<QAbstractButton>(page, "memTab")->click();
        shoot(scene, QStringLiteral("bench-8-memory-done"));
        widget<QAbstractButton>(page, "gpuTab")->click();
        shoot(scene, QStringLiteral("bench-9-graphics"));
    }
    return failures;
}

} // namespace tarvik::screenshots
