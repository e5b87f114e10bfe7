// The memory-device reader of raw SMBIOS tables.
#include "FuzzInput.h"
#include "platform/linux/LinuxSmbios.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray table = tarvik::fuzz::bytes(data, size);
    tarvik::parseSmbiosMemoryDeviceRecords(table);
    tarvik::parseSmbiosMemoryDevices(table);
    return 0;
}
