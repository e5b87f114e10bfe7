// The 7z adapter's rewriting of a modern 7-Zip report, for each benchmark the CPU run asks for.
#include "ClassicReport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string report(reinterpret_cast<const char*>(data), size);
    static const std::vector<std::vector<std::string>> runs = {
        {"b", "-mmt1"}, {"b", "-mx=9"}, {"b", "-mx=9", "-mm=AES256CBC:1"}, {"b", "-mx=9", "-mm=AES256CBC:1", "-mmt1"}};
    for (const auto& arguments : runs) {
        tarvik::sevenzip::classicReport(arguments, report);
    }
    return 0;
}
