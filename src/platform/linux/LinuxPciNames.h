#pragma once

#include "platform/Sysroot.h"

#include <QString>

struct pci_access;

namespace tarvik {

// Names PCI devices through libpci and the system's PCI id database below the sysroot, the way
// lspci prints them: the vendor's name followed by the device's ("NVIDIA Corporation GA102
// [GeForce RTX 3080]"), with hexadecimal ids standing in for names the database does not know
// ("NVIDIA Corporation Device 2206", "Device 10de:2206"). A damaged database gives ids only.
class PciNameDatabase final {
public:
    explicit PciNameDatabase(const Sysroot& root);
    ~PciNameDatabase();
    PciNameDatabase(const PciNameDatabase&) = delete;
    PciNameDatabase& operator=(const PciNameDatabase&) = delete;

    QString deviceName(quint16 vendorId, quint16 deviceId);

private:
    pci_access* m_access = nullptr;
};

} // namespace tarvik
