/*
 * Checks the two byte layouts of the SMC parameter record and the small codecs next to it. A
 * record with every field set is serialised for each layout, compared byte by byte with an image
 * built separately from fixed offsets, and then parsed back. Further tests pin the record sizes,
 * the refusal of wrong-sized input and of a key size too wide for the x86-64 field,
 * four-character-code packing and the accepted selector values.
 */
#include "smc/SMCParamStruct.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tarvik;

namespace {

// A record with a distinct value in every field, so that each byte of the layout is traceable.
SMCParamStruct everyFieldSet() {
    SMCParamStruct r;
    r.key = 0x54433050;
    r.vers = {0x11, 0x12, 0x13, 0x14, 0x1516};
    r.pLimitData = {0x2122, 0x2324, 0x25262728, 0x292A2B2C, 0x2D2E2F30};
    r.keyInfo = {0x31323334, 0x35363738, 0x39};
    r.padding = 0x4142;
    r.result = 0x43;
    r.status = 0x44;
    r.data8 = 0x45;
    r.data32 = 0x46474849;
    for (int i = 0; i < 32; ++i) {
        r.bytes[i] = quint8(0x80 + i);
    }
    return r;
}

// Copies the value's bytes unchanged, so the expected image is in host byte order. The comparison
// therefore holds only if serialise also writes host order.
template <typename T> void place(QByteArray& bytes, int offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value); // host order
}

// The expected bytes, written from the layout tables rather than from the code's structures.
QByteArray expectedBytes(SMCRecordLayout layout) {
    const bool arm = layout == SMCRecordLayout::arm64;
    // Starting from zeros means every byte that no field claims (10–11, 45 and 51 at arm64
    // offsets) must also come out as zero from serialise.
    QByteArray b(arm ? 88 : 80, '\0');
    place<quint32>(b, 0, 0x54433050);
    place<quint8>(b, 4, 0x11);
    place<quint8>(b, 5, 0x12);
    place<quint8>(b, 6, 0x13);
    place<quint8>(b, 7, 0x14);
    place<quint16>(b, 8, 0x1516);
    place<quint16>(b, 12, 0x2122);
    place<quint16>(b, 14, 0x2324);
    place<quint32>(b, 16, 0x25262728);
    place<quint32>(b, 20, 0x292A2B2C);
    place<quint32>(b, 24, 0x2D2E2F30);
    // The key-info size is a 64-bit field at 32 on arm64 but a 32-bit field at 28 on x86-64, which
    // leaves 28–31 as a gap on arm64. That difference in width is where the 8-byte shift comes
    // from.
    if (arm) {
        place<quint64>(b, 32, 0x31323334);
    } else {
        place<quint32>(b, 28, 0x31323334);
    }
    const int d = arm ? 0 : -8; // every later field sits 8 bytes earlier in the x86-64 layout
    place<quint32>(b, 40 + d, 0x35363738);
    place<quint8>(b, 44 + d, 0x39);
    place<quint16>(b, 46 + d, 0x4142);
    place<quint8>(b, 48 + d, 0x43);
    place<quint8>(b, 49 + d, 0x44);
    place<quint8>(b, 50 + d, 0x45);
    place<quint32>(b, 52 + d, 0x46474849);
    for (int i = 0; i < 32; ++i) {
        // The 32 trailing bytes end at 88 on arm64 and at 80 on x86-64, filling the buffer
        // exactly.
        place<quint8>(b, 56 + d + i, quint8(0x80 + i));
    }
    return b;
}

class RecordLayout : public ::testing::TestWithParam<SMCRecordLayout> {};

} // namespace

TEST_P(RecordLayout, SerialisesEveryFieldAtItsOffsetWithZeroGaps) {
    const auto bytes = everyFieldSet().serialise(GetParam());
    ASSERT_TRUE(bytes.has_value());
    const QByteArray expected = expectedBytes(GetParam());
    ASSERT_EQ(bytes->size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(quint8(bytes->at(i)), quint8(expected.at(i))) << "byte " << i;
    }
    // Parsing the separately built image must give back the original record, so parse and
    // serialise agree on every offset.
    EXPECT_EQ(SMCParamStruct::parse(expected, GetParam()), everyFieldSet());
}

TEST_P(RecordLayout, NewRecordIsAllZeroAndOtherSizesDoNotParse) {
    const auto bytes = SMCParamStruct().serialise(GetParam());
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, QByteArray(recordSize(GetParam()), '\0'));
    // One byte short is refused, and so is 8 bytes over. For x86-64, 8 over is 88, the arm64 size,
    // so a record of the other layout's length does not parse.
    EXPECT_FALSE(SMCParamStruct::parse(QByteArray(recordSize(GetParam()) - 1, '\0'), GetParam()).has_value());
    EXPECT_FALSE(SMCParamStruct::parse(QByteArray(recordSize(GetParam()) + 8, '\0'), GetParam()).has_value());
}

// Runs each parametrised test once per layout and names the instances arm64 and x86_64.
INSTANTIATE_TEST_SUITE_P(Layouts, RecordLayout, ::testing::Values(SMCRecordLayout::arm64, SMCRecordLayout::x86_64),
                         [](const auto& info) {
                             return std::string(info.param == SMCRecordLayout::arm64 ? "arm64" : "x86_64");
                         });

TEST(Record, SizesAndAKeySizeWiderThanTheX86FieldIsNotSerialised) {
    EXPECT_EQ(recordSize(SMCRecordLayout::arm64), 88);
    EXPECT_EQ(recordSize(SMCRecordLayout::x86_64), 80);
    SMCParamStruct wide;
    // 0x100000000 is one past the largest 32-bit value. It fits the arm64 field but not the x86-64
    // one, where serialise returns an empty result.
    wide.keyInfo.dataSize = 0x100000000ull;
    EXPECT_FALSE(wide.serialise(SMCRecordLayout::x86_64).has_value());
    EXPECT_TRUE(wide.serialise(SMCRecordLayout::arm64).has_value());
#if defined(__x86_64__)
    EXPECT_EQ(hostRecordLayout(), SMCRecordLayout::x86_64);
#elif defined(__aarch64__)
    EXPECT_EQ(hostRecordLayout(), SMCRecordLayout::arm64);
#endif
}

TEST(FourCharCode, PacksExactlyFourAsciiCharacters) {
    EXPECT_EQ(packFourCharCode(u"TC0P"), 0x54433050u);
    EXPECT_EQ(fourCharCode("TC0P"), 0x54433050u);
    EXPECT_EQ(fourCharCodeText(0x54433050), QStringLiteral("TC0P"));
    EXPECT_EQ(packFourCharCode(u"flt "), 0x666C7420u);
    EXPECT_EQ(fourCharCodeText(*packFourCharCode(u"Th0H")), QStringLiteral("Th0H"));
    // The refused texts have three or five characters, no characters at all, a non-ASCII letter or
    // a control character; the last two have exactly four characters and are still refused.
    for (const char16_t* refused : {u"TC0", u"TC0PX", u"", u"F10Ac", u"T\u00e90P", u"TC\n0"}) {
        EXPECT_FALSE(packFourCharCode(refused).has_value()) << QString::fromUtf16(refused).toStdString();
    }
}

TEST(Selector, OnlyTheFiveValuesAreSelectors) {
    EXPECT_EQ(selectorFromRaw(2), Selector::kSMCHandleYPCEvent);
    EXPECT_EQ(selectorFromRaw(9), Selector::kSMCGetKeyInfo);
    for (const quint8 raw : {0, 1, 3, 4, 7, 10, 132}) {
        EXPECT_FALSE(selectorFromRaw(raw).has_value()) << int(raw);
    }
}
