/*
 * Converts between SMC data bytes and numbers for the types sp78, flt, ui8, ui16 and fpe2. The
 * decoders index fixed positions of an SMCBytes. The encoders return exactly the bytes of their
 * type: two for sp78 and four for flt.
 */
#include "smc/SMCDataCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tarvik {

double decodeSP78(const SMCBytes& bytes) {
    // The fraction byte is ignored, so the result is whole degrees: 0x33 gives 51.0 and 0xB3 gives
    // -51.0.
    const double degrees = bytes[0] & 0x7F;
    return (bytes[0] & 0x80) ? -degrees : degrees;
}

std::optional<int> decodeFLT(const SMCBytes& bytes) {
    // Byte 0 is least significant: 00 00 E1 44 forms 0x44E10000, which is 1800.0f.
    const quint32 bits = quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24;
    float value;
    static_assert(sizeof value == sizeof bits);
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    // Truncates toward zero (1799.6 gives 1799, -2.7 gives -2). The range is checked in double so
    // that the cast to int is always defined.
    const double truncated = std::trunc(double(value));
    if (truncated < double(std::numeric_limits<int>::min()) || truncated > double(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return static_cast<int>(truncated);
}

int decodeUI8(const SMCBytes& bytes) {
    return bytes[0];
}

int decodeUI16(const SMCBytes& bytes) {
    // Most significant byte first: 0x01 0x2C gives 300.
    return int(bytes[0]) << 8 | int(bytes[1]);
}

int decodeFPE2(const SMCBytes& bytes) {
    // Drops the two fraction bits: 0x1C 0x20 is 7200, and shifting right by 2 gives 1800.
    return decodeUI16(bytes) >> 2;
}

QByteArray encodeSP78(qint64 milliCelsius) {
    const bool negative = milliCelsius < 0;
    // Negates in unsigned arithmetic, so even the most negative qint64 has a defined magnitude.
    const quint64 magnitude = negative ? quint64(0) - quint64(milliCelsius) : quint64(milliCelsius);
    const quint64 whole = std::min<quint64>(magnitude / 1000, 127);
    // 51500 gives whole 51 and fraction 500*256/1000 = 128, which is bytes 0x33 0x80. 200000
    // clamps to 0x7F 0x00. 127500 keeps its fraction, because the whole part is exactly 127.
    const quint64 fraction = whole == 127 && magnitude / 1000 > 127 ? 0 : (magnitude % 1000) * 256 / 1000;
    QByteArray bytes(2, '\0');
    bytes[0] = static_cast<char>((negative ? 0x80 : 0) | whole);
    bytes[1] = static_cast<char>(fraction);
    return bytes;
}

QByteArray encodeFLT(float value) {
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        // Writes the least significant byte first, so 1800.0f becomes 00 00 E1 44.
        bytes[i] = static_cast<char>(bits >> (8 * i));
    }
    return bytes;
}

} // namespace tarvik
