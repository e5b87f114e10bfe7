/*
 * Tests the Common helpers: parameter signatures with explicit keys and with keys taken from
 * TARVIK_SIGN_PREFIX and TARVIK_SIGN_SUFFIX, random strings drawn from a fixed alphabet, and the
 * request time text.
 */
#include "api/Common.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

// The second test gets the same digest from these keys as from the unset environment, so they
// match the built-in defaults.
const SigningKeys kDefaultKeys{QStringLiteral("fqjwrrZbfCNNIQAIS"), QStringLiteral("EnvlvsNowHTILDJUIBK9886MPGBALQNFIIDY")};

} // namespace

// Expected digests were computed independently with Python's hashlib.md5 over the same text.
TEST(SignParameters, MatchesIndependentlyComputedDigests) {
    // An empty parameter set still has a signature: 32 upper-case hex digits over the keys alone.
    EXPECT_EQ(Common::signParameters({}, kDefaultKeys), QStringLiteral("3F554F8A2F49E11961EA2AFC5A5091CA"));
    // A missing device identifier: "uuid" directly followed by "ver".
    EXPECT_EQ(Common::signParameters({{"type", "1"},
                                      {"uuid", ""},
                                      {"nonce", "abc123"},
                                      {"time", "1700000000"},
                                      {"ver", "1.0.0"}},
                                     kDefaultKeys),
              QStringLiteral("FD6BB03E92C045462AAC027E0973B308"));
    // Upper-case keys sort before lower-case ones.
    EXPECT_EQ(Common::signParameters({{"aakey", "b"}, {"Zkey", "z"}}, kDefaultKeys),
              QStringLiteral("0C092CB800EAB661A6B6B090BC575A0B"));
    // Values are signed as UTF-8.
    EXPECT_EQ(Common::signParameters({{"cpu", QStringLiteral("处理器")}}, kDefaultKeys),
              QStringLiteral("5D423F896748C80C9C9802D2E2B6F723"));
}

TEST(SignParameters, LiteralsAreSettingsWithTheWireDefaults) {
    // With both variables unset, the built-in defaults apply.
    qunsetenv("TARVIK_SIGN_PREFIX");
    qunsetenv("TARVIK_SIGN_SUFFIX");
    EXPECT_EQ(Common::signParameters({}), QStringLiteral("3F554F8A2F49E11961EA2AFC5A5091CA"));
    // Both variables override the defaults. They are cleared afterwards so later tests sign with
    // the defaults.
    qputenv("TARVIK_SIGN_PREFIX", "x");
    qputenv("TARVIK_SIGN_SUFFIX", "y");
    EXPECT_EQ(Common::signParameters({{"a", "1"}}), QStringLiteral("0487F4FD32353D1492F5C3A26C09D059"));
    qunsetenv("TARVIK_SIGN_PREFIX");
    qunsetenv("TARVIK_SIGN_SUFFIX");
}

TEST(RandomString, DrawsOnlyFromTheAlphabet) {
    const QString alphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    for (int round = 0; round < 50; ++round) {
        const auto text = Common::randomString(10);
        ASSERT_TRUE(text.has_value());
        ASSERT_EQ(text->size(), 10);
        for (QChar c : *text) {
            EXPECT_TRUE(alphabet.contains(c)) << int(c.unicode());
        }
    }
    // A length of 0 gives an empty string that still has a value, while a negative length gives no
    // value.
    EXPECT_EQ(Common::randomString(0), QString());
    EXPECT_FALSE(Common::randomString(-1).has_value());
}

TEST(RequestTime, IsTheCurrentUnixSecondInDecimal) {
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const QString text = Common::requestTime();
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    ASSERT_TRUE(ok);
    EXPECT_GE(value, before);
    EXPECT_LE(value, after);
    // A decimal Unix second has no leading zero, and the value lies between the two clock
    // readings.
    EXPECT_FALSE(text.startsWith(u'0'));
}
