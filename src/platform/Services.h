#pragma once

#include "platform/ComponentDetails.h"
#include "platform/FileSystemInfo.h"
#include "platform/HardwareInfo.h"
#include "platform/MemoryInfo.h"
#include "platform/ProcessorTicks.h"
#include "platform/RunConditionsSource.h"
#include "platform/Sysroot.h"
#include "smc/SMCDriver.h"

#include <QString>

#include <functional>
#include <memory>

namespace tarvik {

class RunWatcher;
class SensorMonitor;
class UserDefaults;

// The data sources the pages and the CLI work from, gathered in one place so that tests can fill
// it with recordings and fixtures. The application fills it from the running platform.
struct Services {
    std::shared_ptr<ProcessorTicksSource> processorTicks;
    std::shared_ptr<MemoryInfoSource> memoryInfo;
    std::shared_ptr<FileSystemInfoSource> fileSystemInfo;
    // Opens the SMC driver the pages read sensors and fans through (SMCKit::open).
    SMCDriverOpener openSMCDriver;
    std::shared_ptr<HardwareInfoSource> hardwareInfo;
    // The readers of the home page's component detail views; none in tests that do not need them.
    std::shared_ptr<ComponentDetailsSource> componentDetails;
    // The application bundle whose Contents/Resources hold the tools.
    QString bundlePath;
    // The folder whose volume the disk figure describes (the user's documents folder).
    QString documentsPath;
    // Not owned; the standard store unless a test supplies another.
    UserDefaults* defaults = nullptr;
    // Makes the watcher that records each benchmark run's conditions, grade and history; `strict`
    // refuses runs in poor conditions. The application and the CLI set it; without it runs are
    // not recorded (tests that do not look at the history).
    std::function<std::shared_ptr<RunWatcher>(bool strict)> runWatcher;
    // The window's one sensor recorder with its alerts (not owned); none in the CLI, which samples
    // only while a command asks, and in tests that do not need it.
    SensorMonitor* monitor = nullptr;
};

// Services of the running platform, reading below `root`, with the standard defaults store and
// the bundle found from the executable.
Services platformServices(const Sysroot& root = Sysroot::fromEnvironment());

// The SMC driver of the running platform: the recorded driver when TARVIK_SMC_RECORDING names a
// recording (read when the opener runs), else the platform's own, reading below `root`.
SMCDriverOpener platformSMCDriverOpener(const Sysroot& root = Sysroot::fromEnvironment());
// The running platform's hardware names, reading below `root`.
std::shared_ptr<HardwareInfoSource> platformHardwareInfo(const Sysroot& root = Sysroot::fromEnvironment());
// The running platform's file-system sizes.
std::shared_ptr<FileSystemInfoSource> platformFileSystemInfo();
// The running platform's run conditions (load, power, clocks, swap, mounts), reading below `root`.
std::shared_ptr<RunConditionsSource> platformRunConditions(const Sysroot& root = Sysroot::fromEnvironment());

} // namespace tarvik
