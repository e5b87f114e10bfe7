/*
 * Assembles the Services bundle the application runs on. platformServices calls the makers in the
 * backend namespace, each of which builds a new shared source, and adds the bundle and documents
 * paths and the standard UserDefaults. The SMC is not opened there. It is handed over as an opener
 * closure, so opening happens, and can fail, only when a caller invokes it. The standalone
 * platform makers at the end call the same backend functions, so each call yields a separate
 * source object.
 */
#include "platform/Services.h"

#include "smc/RecordedSMCDriver.h"
#include "util/Bundle.h"
#include "util/UserDefaults.h"

#include <QDir>
#include <QStandardPaths>

#include <cerrno>

// The one choice of operating system: each backend gives the same four makers below, and a system
// without a backend gets the do-nothing one, whose services read nothing (no processor ticks, no
// memory figure, no names, an SMC that answers "not found"), so the pages show their placeholders
// instead of the build failing. A second backend adds one branch to this chain.
#if defined(Q_OS_LINUX)
#include "platform/linux/HwmonSMCDriver.h"
#include "platform/linux/LinuxComponentDetails.h"
#include "platform/linux/LinuxFileSystemInfo.h"
#include "platform/linux/LinuxHardwareInfo.h"
#include "platform/linux/LinuxMemoryInfo.h"
#include "platform/linux/LinuxProcessorTicks.h"
#include "platform/linux/LinuxRunConditions.h"
#else
#include "smc/SMCKeyTableDriver.h"
#endif

namespace tarvik {

namespace backend {

#if defined(Q_OS_LINUX)

std::shared_ptr<ProcessorTicksSource> processorTicks(const Sysroot& root) {
    return std::make_shared<LinuxProcessorTicks>(root);
}
std::shared_ptr<MemoryInfoSource> memoryInfo(const Sysroot& root) {
    return std::make_shared<LinuxMemoryInfo>(root);
}
std::shared_ptr<FileSystemInfoSource> fileSystemInfo() {
    return std::make_shared<LinuxFileSystemInfo>();
}
std::shared_ptr<HardwareInfoSource> hardwareInfo(const Sysroot& root) {
    return std::make_shared<LinuxHardwareInfo>(root);
}
std::shared_ptr<ComponentDetailsSource> componentDetails(const Sysroot& root) {
    // The Linux detail reader also receives the user's home folder path.
    return std::make_shared<LinuxComponentDetails>(root, QDir::homePath());
}
SMCExpected<std::shared_ptr<SMCDriver>> openSMCDriver(const Sysroot& root) {
    // A failure to open the hwmon driver reaches the caller as the SMCExpected error.
    return openHwmonSMCDriver(root);
}

#else

class NoProcessorTicks final : public ProcessorTicksSource {
public:
    // A missing value means the processor display has no samples to compute a load from.
    std::optional<std::vector<CpuTicks>> readTicks() override { return std::nullopt; }
    std::optional<quint32> processorCount() override { return std::nullopt; }
};
class NoMemoryInfo final : public MemoryInfoSource {
public:
    std::optional<MemoryFigure> readMemory() override { return std::nullopt; }
};
class NoFileSystemInfo final : public FileSystemInfoSource {
public:
    std::variant<FileSystemSize, FileSystemError> attributes(const QString&) override {
        // Every path fails with ENOSYS, so disk use always takes its error path on these systems.
        return FileSystemError{QStringLiteral("NSPOSIXErrorDomain"), static_cast<long>(ENOSYS)};
    }
};
class NoHardwareInfo final : public HardwareInfoSource {
public:
    QString machineModel() override { return {}; }
    QString osVersion() override { return {}; }
    QString processorBrand() override { return {}; }
    // Returns "-", the value HardwareInfoSource documents for an unreadable board.
    QString boardId() override { return QStringLiteral("-"); }
    QStringList graphicsNames() override { return {}; }
    QList<MemoryModule> memoryModules() override { return {}; }
    QStringList displayNames() override { return {}; }
    std::optional<QString> serialNumber() override { return std::nullopt; }
};

std::shared_ptr<ProcessorTicksSource> processorTicks(const Sysroot&) {
    return std::make_shared<NoProcessorTicks>();
}
std::shared_ptr<MemoryInfoSource> memoryInfo(const Sysroot&) {
    return std::make_shared<NoMemoryInfo>();
}
std::shared_ptr<FileSystemInfoSource> fileSystemInfo() {
    return std::make_shared<NoFileSystemInfo>();
}
std::shared_ptr<HardwareInfoSource> hardwareInfo(const Sysroot&) {
    return std::make_shared<NoHardwareInfo>();
}
// No detail readers: the detail views show what the hardware names give.
std::shared_ptr<ComponentDetailsSource> componentDetails(const Sysroot&) {
    // Callers of componentDetails must handle a null source.
    return nullptr;
}
SMCExpected<std::shared_ptr<SMCDriver>> openSMCDriver(const Sysroot&) {
    // Opening an empty key table succeeds, so without a recording the SMC opener never returns an
    // error here.
    return std::shared_ptr<SMCDriver>(std::make_shared<SMCKeyTableDriver>(SMCKeyTable{}));
}

#endif

} // namespace backend

Services platformServices(const Sysroot& root) {
    Services services;
    services.processorTicks = backend::processorTicks(root);
    services.memoryInfo = backend::memoryInfo(root);
    services.fileSystemInfo = backend::fileSystemInfo();
    // Stores an opener rather than a driver; nothing is read from the SMC until it is called.
    services.openSMCDriver = platformSMCDriverOpener(root);
    services.hardwareInfo = backend::hardwareInfo(root);
    services.componentDetails = backend::componentDetails(root);
    services.bundlePath = mainBundlePath();
    services.documentsPath = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    services.defaults = &UserDefaults::standard();
    return services;
}

SMCDriverOpener platformSMCDriverOpener(const Sysroot& root) {
    // root is copied into the closure, so the opener stays usable after the argument is gone.
    return [root]() -> SMCExpected<std::shared_ptr<SMCDriver>> {
        // The variable is read at each call, not when the opener is made. A non-empty value
        // replays the recording at that path in place of the backend, on every system.
        const QString recording = qEnvironmentVariable("TARVIK_SMC_RECORDING");
        if (!recording.isEmpty()) {
            return openRecordedSMCDriver(recording);
        }
        return backend::openSMCDriver(root);
    };
}

std::shared_ptr<HardwareInfoSource> platformHardwareInfo(const Sysroot& root) {
    return backend::hardwareInfo(root);
}

std::shared_ptr<FileSystemInfoSource> platformFileSystemInfo() {
    return backend::fileSystemInfo();
}

std::shared_ptr<RunConditionsSource> platformRunConditions(const Sysroot& root) {
#if defined(Q_OS_LINUX)
    return std::make_shared<LinuxRunConditions>(root);
#endif
}

} // namespace tarvik
