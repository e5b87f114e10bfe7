#pragma once

#include "smc/FourCharCode.h"

#include <QString>

#include <array>
#include <optional>

namespace tarvik {

// The 32 data bytes of an SMC record.
using SMCBytes = std::array<quint8, 32>;

// The SMC operation carried in a request's data8 byte (and, as kSMCHandleYPCEvent, the selector
// of every driver call).
enum class Selector : quint8 {
    kSMCHandleYPCEvent = 2,
    kSMCReadKey = 5,
    kSMCWriteKey = 6,
    kSMCGetKeyFromIndex = 8,
    kSMCGetKeyInfo = 9,
};
// The Selector with this raw value; other values are no Selector.
std::optional<Selector> selectorFromRaw(quint8 raw);

// The result byte of an SMC answer.
enum class Result : quint8 {
    kSMCSuccess = 0,
    kSMCError = 1,
    kSMCKeyNotFound = 132,
};

// A key's data type: its type code and byte count. Equal when both members are equal.
struct DataType {
    FourCharCode type = 0;
    quint32 size = 0;
    friend bool operator==(const DataType&, const DataType&) = default;
};

// The data types this system knows.
namespace DataTypes {
inline constexpr DataType FDS{fourCharCode("{fds"), 16};
inline constexpr DataType Flag{fourCharCode("flag"), 1};
inline constexpr DataType FPE2{fourCharCode("fpe2"), 2};
inline constexpr DataType FLT{fourCharCode("flt "), 4};
inline constexpr DataType SP78{fourCharCode("sp78"), 2};
inline constexpr DataType UI8{fourCharCode("ui8 "), 1};
inline constexpr DataType UI32{fourCharCode("ui32"), 4};
} // namespace DataTypes

// An SMC key with the data type it is read as.
struct SMCKey {
    FourCharCode code = 0;
    DataType info;
};

// One fan as the SMC describes it; speeds in revolutions per minute.
struct Fan {
    int id = 0;
    QString name; // "Fan%02d" of the id
    int minSpeed = 0;
    int maxSpeed = 0;
    friend bool operator==(const Fan&, const Fan&) = default;
};

} // namespace tarvik
