#include "platform/Services.h"

#include "platform/RecordedSMCDriver.h"
#include "util/Bundle.h"
#include "util/UserDefaults.h"

#include <QDir>
#include <QStandardPaths>

#if defined(Q_OS_LINUX)
#include "platform/linux/HwmonSMCDriver.h"
#include "platform/linux/LinuxComponentDetails.h"
#include "platform/linux/LinuxFileSystemInfo.h"
#include "platform/linux/LinuxHardwareInfo.h"
#include "platform/linux/LinuxMemoryInfo.h"
#include "platform/linux/LinuxProcessorTicks.h"
#else
#error "Tarvik has platform services for Linux only so far"
#endif

namespace tarvik {

Services platformServices(const Sysroot& root) {
    Services services;
#if defined(Q_OS_LINUX)
    services.processorTicks = std::make_shared<LinuxProcessorTicks>(root);
    services.memoryInfo = std::make_shared<LinuxMemoryInfo>(root);
    services.fileSystemInfo = std::make_shared<LinuxFileSystemInfo>();
#endif
    services.openSMCDriver = platformSMCDriverOpener(root);
    services.hardwareInfo = platformHardwareInfo(root);
#if defined(Q_OS_LINUX)
    services.componentDetails = std::make_shared<LinuxComponentDetails>(root, QDir::homePath());
#endif
    services.bundlePath = mainBundlePath();
    services.documentsPath = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    services.defaults = &UserDefaults::standard();
    return services;
}

SMCDriverOpener platformSMCDriverOpener(const Sysroot& root) {
    return [root]() -> SMCExpected<std::shared_ptr<SMCDriver>> {
        const QString recording = qEnvironmentVariable("TARVIK_SMC_RECORDING");
        if (!recording.isEmpty()) {
            return openRecordedSMCDriver(recording);
        }
#if defined(Q_OS_LINUX)
        return openHwmonSMCDriver(root);
#endif
    };
}

std::shared_ptr<HardwareInfoSource> platformHardwareInfo(const Sysroot& root) {
#if defined(Q_OS_LINUX)
    return std::make_shared<LinuxHardwareInfo>(root);
#endif
}

std::shared_ptr<FileSystemInfoSource> platformFileSystemInfo() {
#if defined(Q_OS_LINUX)
    return std::make_shared<LinuxFileSystemInfo>();
#endif
}

} // namespace tarvik
