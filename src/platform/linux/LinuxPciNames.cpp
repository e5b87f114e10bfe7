#include "platform/linux/LinuxPciNames.h"

#include "util/Logging.h"

#include <QByteArray>
#include <QtGlobal>

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <pci/pci.h>
}

namespace tarvik {

namespace {

// libpci reports a damaged id database through an error hook that must not return (its default
// ends the process). The hook jumps back to the lookup instead, which then answers with ids. Only
// C frames of libpci lie between the two, so no destructor is skipped.
thread_local std::jmp_buf* t_escape = nullptr;

// The GNU spelling: libpci's handler type carries it, and clang counts it as part of the type.
__attribute__((noreturn)) void pciError(char* format, ...) {
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    qCWarning(lcPlatform, "PCI id database: %s", message);
    if (t_escape != nullptr) {
        std::longjmp(*t_escape, 1);
    }
    std::abort();
}

void pciQuiet(char*, ...) {}

constexpr int kNameFlags = PCI_LOOKUP_VENDOR | PCI_LOOKUP_DEVICE | PCI_LOOKUP_NO_HWDB;

// Kept apart from deviceName so that the frame holding the jump buffer owns only plain C values.
const char* guardedLookup(pci_access* access, char* buffer, int size, unsigned vendorId, unsigned deviceId) {
    std::jmp_buf escape;
    t_escape = &escape;
    if (setjmp(escape) == 0) {
        const char* name = pci_lookup_name(access, buffer, size, kNameFlags, vendorId, deviceId);
        t_escape = nullptr;
        return name;
    }
    t_escape = nullptr;
    pci_free_name_list(access);
    access->id_load_failed = 1;
    // With the load marked as failed, libpci answers with ids the way it does for unknown devices.
    return pci_lookup_name(access, buffer, size, kNameFlags, vendorId, deviceId);
}

} // namespace

PciNameDatabase::PciNameDatabase(const Sysroot& root)
    : m_access(pci_alloc()) {
    m_access->error = pciError;
    m_access->warning = pciQuiet;
    m_access->debug = pciQuiet;
    // Everything libpci might read stays below the sysroot, like every other platform reader.
    m_access->method = PCI_ACCESS_SYS_BUS_PCI;
    QByteArray sysfs = root.path(QStringLiteral(PCI_PATH_SYS_BUS_PCI)).toLocal8Bit();
    QByteArray proc = root.path(QStringLiteral(PCI_PATH_PROC_BUS_PCI)).toLocal8Bit();
    pci_set_param(m_access, const_cast<char*>("sysfs.path"), sysfs.data());
    pci_set_param(m_access, const_cast<char*>("dir.path"), proc.data());
    pci_init(m_access);
    const QByteArray ids = root.path(QString::fromLocal8Bit(m_access->id_file_name)).toLocal8Bit();
    // libpci keeps the pointer and frees it (to_be_freed = 1) with malloc's partner.
    char* idsCopy = static_cast<char*>(std::malloc(ids.size() + 1));
    if (idsCopy != nullptr) {
        std::memcpy(idsCopy, ids.constData(), ids.size() + 1);
        pci_set_name_list_path(m_access, idsCopy, 1);
    }
}

PciNameDatabase::~PciNameDatabase() {
    pci_cleanup(m_access);
}

QString PciNameDatabase::deviceName(quint16 vendorId, quint16 deviceId) {
    char buffer[512];
    const char* name = guardedLookup(m_access, buffer, sizeof buffer, vendorId, deviceId);
    return name != nullptr ? QString::fromUtf8(name) : QString();
}

} // namespace tarvik
