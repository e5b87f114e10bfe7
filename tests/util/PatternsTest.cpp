/*
 * These tests cover text helpers used on tool output. matchAll returns each non-overlapping match
 * of a regular expression, left to right, without the lookaround context, and returns nothing for
 * a pattern that fails to compile. extractNumbers lists integers and decimals in order.
 * leadingInteger reads a signed integer at the start of text.
 */
#include "util/Patterns.h"

#include <gtest/gtest.h>

using namespace tarvik;

TEST(MatchAll, TakesAllNonOverlappingMatchesWithLookaroundLeftToRight) {
    const QString line = QStringLiteral("PhysMem: 15G used (2074M wired, 3154M compressor), 135M unused.");
    // The lazy group stops at the first "used", giving " 15G ".
    EXPECT_EQ(matchAll(QStringLiteral("(?<=m:)(.*?)(?=used)"), line), QStringList{QStringLiteral(" 15G ")});
    // The lookbehind takes the first comma, after "wired". The lazy group then runs to just before
    // "unused", swallowing the second comma, so only one match results.
    EXPECT_EQ(matchAll(QStringLiteral("(?<=,)(.*?)(?=unused)"), line),
              QStringList{QStringLiteral(" 3154M compressor), 135M ")});
    EXPECT_EQ(matchAll(QStringLiteral("(?<=Actual speed : )\\d+"),
                       QStringLiteral("Actual speed : 1200\nActual speed : 0\n")),
              (QStringList{QStringLiteral("1200"), QStringLiteral("0")}));
    EXPECT_EQ(matchAll(QStringLiteral("a"), QStringLiteral("xyz")), QStringList{});
}

TEST(MatchAll, InvalidPatternGivesNoMatches) {
    EXPECT_TRUE(matchAll(QStringLiteral("(unclosed"), QStringLiteral("(unclosed")).isEmpty());
    // An unbounded lookbehind gives no matches, just like the unclosed group.
    EXPECT_TRUE(matchAll(QStringLiteral("(?<=a+)b"), QStringLiteral("aab")).isEmpty());
}

TEST(ExtractNumbers, FindsIntegersAndDecimalsInOrder) {
    EXPECT_EQ(extractNumbers(QStringLiteral("Avr:   741   3588  26548 |  792  3199  25339")),
              (QStringList{"741", "3588", "26548", "792", "3199", "25339"}));
    // A trailing dot still counts as a decimal ("3."), while letters and slashes split numbers.
    EXPECT_EQ(extractNumbers(QStringLiteral("read 20.5 GB/s, 3. x")), (QStringList{"20.5", "3."}));
    EXPECT_TRUE(extractNumbers(QString()).isEmpty());
}

struct LeadingIntegerCase {
    const char* name;
    const char* text;
    qint64 value;
};

class LeadingInteger : public ::testing::TestWithParam<LeadingIntegerCase> {};

TEST_P(LeadingInteger, ReadsTheDigitsAtTheStart) {
    // Leading blanks are skipped and one sign is allowed only directly before the digits. No
    // digits gives 0, and values past the qint64 range saturate at its maximum.
    EXPECT_EQ(leadingInteger(QString::fromUtf8(GetParam().text)), GetParam().value);
}

// The last argument names each instance after its case, such as Texts/LeadingInteger.Saturates.
INSTANTIATE_TEST_SUITE_P(Texts, LeadingInteger,
                         ::testing::Values(LeadingIntegerCase{"DigitsThenText", "3154Mcompressor),135", 3154},
                                           LeadingIntegerCase{"LeadingSpace", "  42abc", 42},
                                           LeadingIntegerCase{"Negative", "-7", -7},
                                           LeadingIntegerCase{"PlusSign", "+8x", 8},
                                           LeadingIntegerCase{"Empty", "", 0},
                                           LeadingIntegerCase{"NoLeadingDigits", "abc12", 0},
                                           LeadingIntegerCase{"SignThenSpace", "- 5", 0},
                                           LeadingIntegerCase{"Saturates", "99999999999999999999999",
                                                              9223372036854775807}),
                         [](const auto& info) { return std::string(info.param.name); });
