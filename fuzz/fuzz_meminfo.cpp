// The memory figure's reader of /proc/meminfo.
#include "FuzzInput.h"
#include "platform/linux/LinuxMemoryInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tarvik::parseMeminfo(tarvik::fuzz::bytes(data, size));
    return 0;
}
