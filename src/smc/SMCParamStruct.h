#pragma once

#include "smc/SMCTypes.h"

#include <QByteArray>

#include <optional>

namespace tarvik {

// The two byte layouts of the SMC request record. They differ only in the width of
// keyInfo.dataSize (the platform's IOByteCount): 8 bytes on arm64 (88-byte record), 4 bytes on
// x86-64 (80-byte record).
enum class SMCRecordLayout { arm64, x86_64 };

// The layout of the build's own platform: arm64 on 64-bit Arm, the x86-64 layout elsewhere.
SMCRecordLayout hostRecordLayout();
// 88 or 80.
qsizetype recordSize(SMCRecordLayout layout);

struct SMCVersion {
    quint8 major = 0;
    quint8 minor = 0;
    quint8 build = 0;
    quint8 reserved = 0;
    quint16 release = 0;
    friend bool operator==(const SMCVersion&, const SMCVersion&) = default;
};

struct SMCPLimitData {
    quint16 version = 0;
    quint16 length = 0;
    quint32 cpuPLimit = 0;
    quint32 gpuPLimit = 0;
    quint32 memPLimit = 0;
    friend bool operator==(const SMCPLimitData&, const SMCPLimitData&) = default;
};

struct SMCKeyInfoData {
    quint64 dataSize = 0; // 32 bits wide in the x86-64 layout
    FourCharCode dataType = 0;
    quint8 dataAttributes = 0;
    friend bool operator==(const SMCKeyInfoData&, const SMCKeyInfoData&) = default;
};

// The one record exchanged with the SMC driver, sent and received whole. A default-constructed
// record is all zero; an operation fills only the fields it names. In serialised form every
// multi-byte field is in host byte order and every alignment gap is zero.
struct SMCParamStruct {
    FourCharCode key = 0;
    SMCVersion vers;
    SMCPLimitData pLimitData;
    SMCKeyInfoData keyInfo;
    quint16 padding = 0;
    quint8 result = 0;
    quint8 status = 0;
    quint8 data8 = 0;
    quint32 data32 = 0;
    SMCBytes bytes{};

    // The record's bytes in `layout`; nothing when keyInfo.dataSize does not fit the layout's field.
    std::optional<QByteArray> serialise(SMCRecordLayout layout = hostRecordLayout()) const;
    // The record held in `bytes`; nothing unless it has exactly the layout's size.
    static std::optional<SMCParamStruct> parse(const QByteArray& bytes, SMCRecordLayout layout = hostRecordLayout());

    friend bool operator==(const SMCParamStruct&, const SMCParamStruct&) = default;
};

} // namespace tarvik
