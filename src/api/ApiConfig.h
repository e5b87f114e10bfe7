#pragma once

#include <QString>

namespace tarvik {

// The default address of the scoring server: a tarvik-server on this machine.
inline constexpr const char* kDefaultApiBase = "http://127.0.0.1:8330";

// The scoring server's base address, without a trailing slash: TARVIK_API_BASE when set, else
// the local tarvik-server.
QString apiBaseAddress();

} // namespace tarvik
