/*
 * Maps a raw selector byte back to a Selector, accepting only the five enumerated values, so a
 * byte such as 3 or 7 gives nothing.
 */
#include "smc/SMCTypes.h"

namespace tarvik {

std::optional<Selector> selectorFromRaw(quint8 raw) {
    switch (raw) {
    case quint8(Selector::kSMCHandleYPCEvent):
    case quint8(Selector::kSMCReadKey):
    case quint8(Selector::kSMCWriteKey):
    case quint8(Selector::kSMCGetKeyFromIndex):
    case quint8(Selector::kSMCGetKeyInfo):
        return static_cast<Selector>(raw);
    default:
        return std::nullopt;
    }
}

} // namespace tarvik
