// The processor sampler's reader of /proc/stat ticks.
#include "FuzzInput.h"
#include "platform/linux/LinuxProcessorTicks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tarvik::parseProcStat(tarvik::fuzz::bytes(data, size));
    return 0;
}
