#pragma once

#include "platform/HardwareInfo.h"

#include <QByteArray>
#include <QList>

namespace tarvik {

// The installed memory modules described by the SMBIOS memory-device records (type 17) of a raw
// SMBIOS structure table (/sys/firmware/dmi/tables/DMI), in table order, as the memory report's
// module texts: size "8 GB" or "512 MB", speed "3200 MHz" (the configured speed when given, else
// the rated one), type "DDR4", manufacturer as recorded. Empty slots are skipped; a truncated or
// malformed table yields the records before the damage.
QList<MemoryModule> parseSmbiosMemoryDevices(const QByteArray& table);

} // namespace tarvik
