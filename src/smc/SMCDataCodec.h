#pragma once

#include "smc/SMCTypes.h"

#include <QByteArray>

#include <optional>

namespace tarvik {

// Encoding and decoding of the SMC data types, both directions in one place: the readers decode
// what a driver answers, the substitute drivers encode what they read from their sources.

// "sp78": bit 7 of byte 0 the sign, bits 0..6 the whole degrees; byte 1 unused.
double decodeSP78(const SMCBytes& bytes);
// "flt ": little-endian single precision truncated toward zero; nothing when NaN, infinite or
// outside the int range.
std::optional<int> decodeFLT(const SMCBytes& bytes);
// "ui8 ": byte 0.
int decodeUI8(const SMCBytes& bytes);
// "ui16": big-endian.
int decodeUI16(const SMCBytes& bytes);
// "fpe2": unsigned fixed point, 14 integer and 2 fraction bits, most significant byte first;
// the whole part.
int decodeFPE2(const SMCBytes& bytes);

// "sp78" of a temperature in thousandths of a degree: the sign bit, the whole degrees clamped to
// 127, and the fraction in 256ths in byte 1.
QByteArray encodeSP78(qint64 milliCelsius);
// "flt ": the little-endian bytes of a single precision value.
QByteArray encodeFLT(float value);

} // namespace tarvik
