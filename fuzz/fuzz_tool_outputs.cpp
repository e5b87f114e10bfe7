// The readers of the other tools' outputs and system texts: smartctl identities, ioreg board ids,
// the fan tool's lines, system_profiler's memory JSON, os-release and cpuinfo.
#include "FuzzInput.h"
#include "overview/HardwareParsers.h"
#include "platform/linux/LinuxHardwareInfo.h"
#include "smc/FanTool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = tarvik::fuzz::bytes(data, size);
    const QString text = tarvik::fuzz::text(data, size);
    tarvik::parseSmartctlIdentity(text);
    tarvik::diskModelFromSmartctl(text);
    tarvik::boardIdFromIoreg(bytes);
    tarvik::parseFanToolOutput(text);
    tarvik::parseMemoryReport(bytes);
    tarvik::parseOsReleaseName(bytes);
    tarvik::parseCpuinfoBrand(bytes);
    return 0;
}
