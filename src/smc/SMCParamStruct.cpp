/*
 * Converts the SMC request record between the in-memory SMCParamStruct and the byte image
 * exchanged with the driver, in either the arm64 or the x86-64 layout. Private mirror structs
 * define where each field sits in each layout, and static_asserts pin those offsets and the total
 * sizes at compile time. serialise and parse pick a mirror by layout and hand off to template
 * helpers that copy every field one by one with memcpy at the mirror's offset, so no struct is
 * ever reinterpreted in place. The host layout is fixed when the code is compiled.
 */
#include "smc/SMCParamStruct.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace tarvik {

namespace {

// Mirrors of the record in each layout. The offsets of their fields are the record's layout; the
// checks below hold them to it, and serialising writes each field at its mirror's offset into a
// zeroed buffer, so alignment gaps are always zero.
struct RawVersion {
    // Four single bytes at offsets 4 to 7, then release at 8; the struct's 2-byte alignment and
    // the 4-byte alignment of the next member leave offsets 10 and 11 as a gap.
    std::uint8_t major, minor, build, reserved;
    std::uint16_t release;
};
struct RawPLimit {
    std::uint16_t version, length;
    std::uint32_t cpuPLimit, gpuPLimit, memPLimit;
};
// keyInfo is spelled out field by field: the record places `padding` right after dataAttributes
// (no tail padding of a nested key-info structure).
template <typename ByteCount> struct RawRecord {
    std::uint32_t key;
    RawVersion vers;
    RawPLimit pLimitData;
    ByteCount dataSize;
    std::uint32_t dataType;
    std::uint8_t dataAttributes;
    std::uint16_t padding;
    std::uint8_t result;
    std::uint8_t status;
    std::uint8_t data8;
    std::uint32_t data32;
    std::uint8_t bytes[32];
};
using RawArm64 = RawRecord<std::uint64_t>;
using RawX86_64 = RawRecord<std::uint32_t>;

// A compiler that laid a mirror out differently fails the build here, and the message names the
// mirror and field, rather than sending misplaced bytes to the driver.
#define TARVIK_CHECK_OFFSET(Raw, field, offset) static_assert(offsetof(Raw, field) == offset, #Raw "." #field)
TARVIK_CHECK_OFFSET(RawArm64, key, 0);
TARVIK_CHECK_OFFSET(RawArm64, vers.major, 4);
TARVIK_CHECK_OFFSET(RawArm64, vers.minor, 5);
TARVIK_CHECK_OFFSET(RawArm64, vers.build, 6);
TARVIK_CHECK_OFFSET(RawArm64, vers.reserved, 7);
TARVIK_CHECK_OFFSET(RawArm64, vers.release, 8);
TARVIK_CHECK_OFFSET(RawArm64, pLimitData.version, 12);
TARVIK_CHECK_OFFSET(RawArm64, pLimitData.length, 14);
TARVIK_CHECK_OFFSET(RawArm64, pLimitData.cpuPLimit, 16);
TARVIK_CHECK_OFFSET(RawArm64, pLimitData.gpuPLimit, 20);
TARVIK_CHECK_OFFSET(RawArm64, pLimitData.memPLimit, 24);
TARVIK_CHECK_OFFSET(RawArm64, dataSize, 32);
TARVIK_CHECK_OFFSET(RawArm64, dataType, 40);
TARVIK_CHECK_OFFSET(RawArm64, dataAttributes, 44);
TARVIK_CHECK_OFFSET(RawArm64, padding, 46);
TARVIK_CHECK_OFFSET(RawArm64, result, 48);
TARVIK_CHECK_OFFSET(RawArm64, status, 49);
TARVIK_CHECK_OFFSET(RawArm64, data8, 50);
TARVIK_CHECK_OFFSET(RawArm64, data32, 52);
TARVIK_CHECK_OFFSET(RawArm64, bytes, 56);
// 56 plus 32 data bytes gives 88 with no tail padding, so the buffer ends exactly at the last data
// byte.
static_assert(sizeof(RawArm64) == 88);

TARVIK_CHECK_OFFSET(RawX86_64, key, 0);
TARVIK_CHECK_OFFSET(RawX86_64, vers.major, 4);
TARVIK_CHECK_OFFSET(RawX86_64, vers.release, 8);
TARVIK_CHECK_OFFSET(RawX86_64, pLimitData.version, 12);
TARVIK_CHECK_OFFSET(RawX86_64, pLimitData.memPLimit, 24);
TARVIK_CHECK_OFFSET(RawX86_64, dataSize, 28);
TARVIK_CHECK_OFFSET(RawX86_64, dataType, 32);
TARVIK_CHECK_OFFSET(RawX86_64, dataAttributes, 36);
TARVIK_CHECK_OFFSET(RawX86_64, padding, 38);
TARVIK_CHECK_OFFSET(RawX86_64, result, 40);
TARVIK_CHECK_OFFSET(RawX86_64, status, 41);
TARVIK_CHECK_OFFSET(RawX86_64, data8, 42);
TARVIK_CHECK_OFFSET(RawX86_64, data32, 44);
TARVIK_CHECK_OFFSET(RawX86_64, bytes, 48);
static_assert(sizeof(RawX86_64) == 80);
#undef TARVIK_CHECK_OFFSET

// memcpy writes the value in host byte order and needs no alignment at the destination; offsets
// come from offsetof on a buffer of sizeof(Raw), so the write stays inside it.
template <typename T> void put(QByteArray& out, std::size_t offset, T value) {
    std::memcpy(out.data() + offset, &value, sizeof value);
}

// The uninitialised value is fully overwritten by the copy; parseAs checks the input size first,
// so the read stays in bounds.
template <typename T> T get(const QByteArray& in, std::size_t offset) {
    T value;
    std::memcpy(&value, in.constData() + offset, sizeof value);
    return value;
}

template <typename Raw> std::optional<QByteArray> serialiseAs(const SMCParamStruct& r) {
    using ByteCount = decltype(Raw::dataSize);
    // The record stores dataSize as 64 bits; a value such as 5000000000 fits the arm64 field but
    // exceeds the x86-64 one, so that layout gives nothing instead of a truncated size.
    if (r.keyInfo.dataSize > std::numeric_limits<ByteCount>::max()) {
        return std::nullopt;
    }
    // Starting from all zeros keeps the alignment gaps zero: arm64 has gaps at 10 to 11, 28 to 31,
    // 45 and 51; x86-64 has gaps at 10 to 11, 37 and 43.
    QByteArray out(sizeof(Raw), '\0');
    put(out, offsetof(Raw, key), r.key);
    put(out, offsetof(Raw, vers.major), r.vers.major);
    put(out, offsetof(Raw, vers.minor), r.vers.minor);
    put(out, offsetof(Raw, vers.build), r.vers.build);
    put(out, offsetof(Raw, vers.reserved), r.vers.reserved);
    put(out, offsetof(Raw, vers.release), r.vers.release);
    put(out, offsetof(Raw, pLimitData.version), r.pLimitData.version);
    put(out, offsetof(Raw, pLimitData.length), r.pLimitData.length);
    put(out, offsetof(Raw, pLimitData.cpuPLimit), r.pLimitData.cpuPLimit);
    put(out, offsetof(Raw, pLimitData.gpuPLimit), r.pLimitData.gpuPLimit);
    put(out, offsetof(Raw, pLimitData.memPLimit), r.pLimitData.memPLimit);
    // Narrowing is lossless here because of the range check above.
    put(out, offsetof(Raw, dataSize), static_cast<ByteCount>(r.keyInfo.dataSize));
    put(out, offsetof(Raw, dataType), r.keyInfo.dataType);
    put(out, offsetof(Raw, dataAttributes), r.keyInfo.dataAttributes);
    put(out, offsetof(Raw, padding), r.padding);
    put(out, offsetof(Raw, result), r.result);
    put(out, offsetof(Raw, status), r.status);
    put(out, offsetof(Raw, data8), r.data8);
    put(out, offsetof(Raw, data32), r.data32);
    // The whole 32-byte array is copied regardless of keyInfo.dataSize.
    std::memcpy(out.data() + offsetof(Raw, bytes), r.bytes.data(), r.bytes.size());
    return out;
}

template <typename Raw> std::optional<SMCParamStruct> parseAs(const QByteArray& in) {
    using ByteCount = decltype(Raw::dataSize);
    // A buffer of the other layout's size (80 against 88) is rejected rather than misread at
    // shifted offsets.
    if (in.size() != qsizetype(sizeof(Raw))) {
        return std::nullopt;
    }
    SMCParamStruct r;
    r.key = get<quint32>(in, offsetof(Raw, key));
    r.vers.major = get<quint8>(in, offsetof(Raw, vers.major));
    r.vers.minor = get<quint8>(in, offsetof(Raw, vers.minor));
    r.vers.build = get<quint8>(in, offsetof(Raw, vers.build));
    r.vers.reserved = get<quint8>(in, offsetof(Raw, vers.reserved));
    r.vers.release = get<quint16>(in, offsetof(Raw, vers.release));
    r.pLimitData.version = get<quint16>(in, offsetof(Raw, pLimitData.version));
    r.pLimitData.length = get<quint16>(in, offsetof(Raw, pLimitData.length));
    r.pLimitData.cpuPLimit = get<quint32>(in, offsetof(Raw, pLimitData.cpuPLimit));
    r.pLimitData.gpuPLimit = get<quint32>(in, offsetof(Raw, pLimitData.gpuPLimit));
    r.pLimitData.memPLimit = get<quint32>(in, offsetof(Raw, pLimitData.memPLimit));
    // Reads at the layout's own width and widens to quint64, so an x86-64 answer gives the same
    // value an arm64 one would.
    r.keyInfo.dataSize = get<ByteCount>(in, offsetof(Raw, dataSize));
    r.keyInfo.dataType = get<quint32>(in, offsetof(Raw, dataType));
    r.keyInfo.dataAttributes = get<quint8>(in, offsetof(Raw, dataAttributes));
    // The named padding field is read back, but the alignment gaps are skipped.
    r.padding = get<quint16>(in, offsetof(Raw, padding));
    r.result = get<quint8>(in, offsetof(Raw, result));
    r.status = get<quint8>(in, offsetof(Raw, status));
    r.data8 = get<quint8>(in, offsetof(Raw, data8));
    r.data32 = get<quint32>(in, offsetof(Raw, data32));
    std::memcpy(r.bytes.data(), in.constData() + offsetof(Raw, bytes), r.bytes.size());
    return r;
}

} // namespace

// Any target other than 64-bit Arm, not only x86-64, gets the x86-64 layout.
SMCRecordLayout hostRecordLayout() {
#if defined(__aarch64__)
    return SMCRecordLayout::arm64;
#else
    return SMCRecordLayout::x86_64;
#endif
}

qsizetype recordSize(SMCRecordLayout layout) {
    // Any layout other than arm64 reports the 80-byte size, matching the dispatch in serialise and
    // parse.
    return layout == SMCRecordLayout::arm64 ? qsizetype(sizeof(RawArm64)) : qsizetype(sizeof(RawX86_64));
}

std::optional<QByteArray> SMCParamStruct::serialise(SMCRecordLayout layout) const {
    return layout == SMCRecordLayout::arm64 ? serialiseAs<RawArm64>(*this) : serialiseAs<RawX86_64>(*this);
}

std::optional<SMCParamStruct> SMCParamStruct::parse(const QByteArray& bytes, SMCRecordLayout layout) {
    return layout == SMCRecordLayout::arm64 ? parseAs<RawArm64>(bytes) : parseAs<RawX86_64>(bytes);
}

} // namespace tarvik
