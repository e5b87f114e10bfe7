/*
 * Tests SMCKit: the byte decoders for sp78, flt and ui8 values, the mapping of driver status and
 * result codes to SMCError, and the fan and temperature queries built on them. Most tests install
 * a driver through SMCSession, either a ScriptedSMCDriver answering from a lambda or one opened
 * from a text recording of key, type and bytes. SMCKit's static calls then go to that driver.
 * Asserting on driver->requests checks what was sent, not only what came back.
 */
#include "smc/SMCKit.h"

#include "support/SMCFakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tarvik;
using test::ScriptedSMCDriver;
using test::SMCSession;

namespace {

// Copies the given bytes to the front of a zeroed SMCBytes; the rest stay zero.
SMCBytes bytesOf(std::initializer_list<quint8> data) {
    SMCBytes bytes{};
    std::copy(data.begin(), data.end(), bytes.begin());
    return bytes;
}

// A default record with just the result byte set.
SMCParamStruct withResult(quint8 result) {
    SMCParamStruct record;
    record.result = result;
    return record;
}

struct Sp78Case {
    const char* name;
    quint8 byte0;
    quint8 byte1;
    double celsius;
};

class Sp78 : public ::testing::TestWithParam<Sp78Case> {};

} // namespace

TEST_P(Sp78, DecodesSignAndWholeDegreesOfByteZero) {
    const double value = SMCKit::decodeSP78(bytesOf({GetParam().byte0, GetParam().byte1}));
    EXPECT_EQ(value, GetParam().celsius);
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is compared separately to keep the
    // minus_zero case meaningful.
    EXPECT_EQ(std::signbit(value), std::signbit(GetParam().celsius));
}

INSTANTIATE_TEST_SUITE_P(Values, Sp78,
                         ::testing::Values(Sp78Case{"plus42_byte1_ignored", 0x2A, 0x80, 42.0},
                                           Sp78Case{"minus42", 0xAA, 0x00, -42.0},
                                           Sp78Case{"minus_zero", 0x80, 0x00, -0.0},
                                           Sp78Case{"plus51", 0x33, 0x80, 51.0},
                                           Sp78Case{"plus127", 0x7F, 0xFF, 127.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Flt, TruncatesLittleEndianFloatsAndRefusesWhatIsNoInt) {
    EXPECT_EQ(SMCKit::decodeFLT(bytesOf({0x00, 0x00, 0x7A, 0x44})), 1000);
    EXPECT_EQ(SMCKit::decodeFLT(bytesOf({0x66, 0x66, 0xF6, 0x42})), 123);
    EXPECT_EQ(SMCKit::decodeFLT(bytesOf({0x66, 0x66, 0xF6, 0xC2})), -123);         // toward zero
    EXPECT_EQ(SMCKit::decodeFLT(bytesOf({0x1C, 0x1C, 0x00, 0x00})), 0);            // a denormal is 0
    EXPECT_EQ(SMCKit::decodeFLT(bytesOf({0x00, 0x00, 0xC0, 0x7F})), std::nullopt); // NaN
    EXPECT_EQ(SMCKit::decodeFLT(bytesOf({0x00, 0x00, 0x80, 0x7F})), std::nullopt); // +infinity
    // 2^31 is one above the largest int and is refused, while -2^31 on the next line is exactly
    // INT_MIN and is accepted.
    EXPECT_EQ(SMCKit::decodeFLT(bytesOf({0x00, 0x00, 0x00, 0x4F})), std::nullopt); // 2^31
    EXPECT_EQ(SMCKit::decodeFLT(bytesOf({0x00, 0x00, 0x00, 0xCF})), std::numeric_limits<int>::min());
    // Only byte 0 is read: 0xFE gives 254 and the 0x01 after it is ignored.
    EXPECT_EQ(SMCKit::decodeUI8(bytesOf({0xFE, 0x01})), 254);
}

TEST(CallDriver, MapsStatusAndResultToErrors) {
    qint32 status = 0;
    quint8 result = 0;
    // The lambda captures status and result by reference, so each assignment below changes the
    // next answer.
    auto driver = std::make_shared<ScriptedSMCDriver>(
        [&](quint32, const SMCParamStruct&) { return test::answerWith(withResult(result), status); });
    SMCSession session(driver);
    SMCParamStruct request;
    request.key = fourCharCode("TC0P");

    // Result 132 with status 0 becomes keyNotFound, carrying the key's four characters as text.
    result = 132;
    auto answer = SMCKit::callDriver(request);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), SMCError::keyNotFound(QStringLiteral("TC0P")));
    EXPECT_EQ(answer.error().description(), QStringLiteral("keyNotFound(code: \"TC0P\")"));

    // Any other nonzero result with status 0 is reported as unknown with both codes.
    result = 1;
    answer = SMCKit::callDriver(request);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), SMCError::unknown(0, 1));

    // A not-privileged status wins over the result, which is still 1 here.
    status = kIOReturnNotPrivileged;
    answer = SMCKit::callDriver(request);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), SMCError::notPrivileged());

    status = kIOReturnBadArgument;
    result = 7;
    answer = SMCKit::callDriver(request);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error(), SMCError::unknown(kIOReturnBadArgument, 7));

    status = 0;
    result = 0;
    answer = SMCKit::callDriver(request);
    ASSERT_TRUE(answer.ok());
    for (const auto& sent : driver->requests) {
        EXPECT_EQ(sent.selector, 2u); // kSMCHandleYPCEvent for every call
    }
}

TEST(CallDriver, FailsWithoutAConnectionOrOnAnAnswerOfTheWrongSize) {
    // With no connection, callDriver fails with kIOReturnNotOpen and result 0.
    SMCKit::close();
    const auto closed = SMCKit::callDriver(SMCParamStruct());
    ASSERT_FALSE(closed.ok());
    EXPECT_EQ(closed.error(), SMCError::unknown(kIOReturnNotOpen, 0));

    SMCSession session(std::make_shared<ScriptedSMCDriver>([](quint32, const SMCParamStruct&) {
        // An answer of 12 bytes is rejected even though its status is 0.
        return SMCDriverAnswer{0, QByteArray(12, '\0')};
    }));
    EXPECT_FALSE(SMCKit::callDriver(SMCParamStruct()).ok());
}

TEST(SMCKit, ReadAndKeyInformationSendOnlyTheFieldsTheyName) {
    auto driver = std::make_shared<ScriptedSMCDriver>([](quint32, const SMCParamStruct& request) {
        SMCParamStruct answer;
        answer.keyInfo.dataSize = 2;
        answer.keyInfo.dataType = fourCharCode("sp78");
        answer.bytes[0] = 0x33;
        answer.bytes[1] = request.data8;
        return test::answerWith(answer);
    });
    SMCSession session(driver);

    const auto bytes = SMCKit::readData(SMCKey{fourCharCode("TC0P"), DataTypes::SP78});
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ((*bytes)[0], 0x33);
    // The read request carries only the key, size 2 and command 5. Comparing serialised bytes
    // fails if any other field is set.
    SMCParamStruct expectedRead;
    expectedRead.key = fourCharCode("TC0P");
    expectedRead.keyInfo.dataSize = 2;
    expectedRead.data8 = 5;
    ASSERT_EQ(driver->requests.size(), 1u);
    EXPECT_EQ(driver->requests[0].bytes, *expectedRead.serialise());

    const auto info = SMCKit::keyInformation(fourCharCode("TC0P"));
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(*info, DataTypes::SP78);
    // keyInformation sends only the key and command 9, with no size, and takes the type from the
    // answer's sp78 dataType.
    SMCParamStruct expectedInfo;
    expectedInfo.key = fourCharCode("TC0P");
    expectedInfo.data8 = 9;
    EXPECT_EQ(driver->requests[1].bytes, *expectedInfo.serialise());
}

TEST(SMCKit, OpenFailuresAreReportedAndKeepNoConnection) {
    SMCKit::close();
    EXPECT_EQ(SMCKit::open([] { return SMCExpected<std::shared_ptr<SMCDriver>>(SMCError::driverNotFound()); }),
              SMCError::driverNotFound());
    EXPECT_EQ(SMCKit::open([] { return SMCExpected<std::shared_ptr<SMCDriver>>(SMCError::failedToOpen()); }),
              SMCError::failedToOpen());
    // An empty opener counts as driverNotFound.
    EXPECT_EQ(SMCKit::open(SMCDriverOpener()), SMCError::driverNotFound());
    EXPECT_FALSE(SMCKit::isOpen());
}

TEST(SMCKitDeathTest, OpenOrExitEndsTheProcessWithStatus69) {
    // The threadsafe style re-runs the test binary for each death test instead of only forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SMCKit::openOrExit(test::recordingOpener("open failedToOpen\n")), ::testing::ExitedWithCode(69), "");
    // On success openOrExit returns, so the child exits with 0 only through the explicit exit.
    EXPECT_EXIT(
        {
            SMCKit::openOrExit(test::recordingOpener("FNum ui8  00\n"));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Fans, ZeroFansGiveAnEmptyListWithoutFurtherRequests) {
    auto driver = ScriptedSMCDriver::wrapping(*test::recordingOpener("FNum ui8  00\n")());
    SMCSession session(driver);
    const auto fans = SMCKit::allFans();
    ASSERT_TRUE(fans.ok());
    EXPECT_TRUE(fans->empty());
    // With FNum 0 no per-fan keys are asked for, and the single FNum request uses the one-byte
    // size of ui8.
    ASSERT_EQ(driver->requests.size(), 1u);
    EXPECT_EQ(driver->requests[0].record.key, fourCharCode("FNum"));
    EXPECT_EQ(driver->requests[0].record.keyInfo.dataSize, 1u);
}

TEST(Fans, ReadsMinimumAndMaximumPerFanAndStopsAtTheFirstError) {
    // Fan 1 has only a minimum in the recording, so allFans fails at F1Mx. The error names F1Mx
    // rather than F1Ac, so allFans does not read current speeds.
    SMCSession session(test::recordingOpener("FNum ui8  02\n"
                                             "F0Ac flt  00 00 e1 44\n"
                                             "F0Mn flt  00 00 96 44\n"
                                             "F0Mx flt  00 e0 ab 45\n"
                                             "F1Mn flt  00 00 96 44\n"));
    // fanCurrentSpeedRPM reads F0Ac as a flt, and these bytes yield 1800.
    EXPECT_EQ(SMCKit::fanCurrentSpeedRPM(0).value(), 1800);
    const auto fans = SMCKit::allFans();
    ASSERT_FALSE(fans.ok());
    EXPECT_EQ(fans.error(), SMCError::keyNotFound(QStringLiteral("F1Mx")));
}

TEST(Fans, FanNumbersOutsideZeroToNineFormNoKeyAndSendNothing) {
    auto driver = std::make_shared<ScriptedSMCDriver>();
    SMCSession session(driver);
    // The fan number fills a single digit of the key, so 9 is the last valid one.
    EXPECT_EQ(SMCKit::fanKey(9, u"Ac"), fourCharCode("F9Ac"));
    for (const int id : {10, 11, -1}) {
        EXPECT_FALSE(SMCKit::fanKey(id, u"Ac").has_value());
        const auto speed = SMCKit::fanCurrentSpeedRPM(id);
        ASSERT_FALSE(speed.ok());
        // Numbers outside 0 to 9 fail with a bad-argument error before any request is made, as the
        // empty request list below confirms.
        EXPECT_EQ(speed.error(), SMCError::unknown(kIOReturnBadArgument, 0));
    }
    EXPECT_TRUE(driver->requests.empty());
}

TEST(Fans, ASpeedThatIsNoNumberIsAnError) {
    // These flt bytes are the NaN case from the Flt test, which decodeFLT refuses.
    SMCSession session(test::recordingOpener("F0Ac flt  00 00 c0 7f\n"));
    const auto speed = SMCKit::fanCurrentSpeedRPM(0);
    ASSERT_FALSE(speed.ok());
    EXPECT_EQ(speed.error().kind(), SMCError::Case::unknown);
}

TEST(TemperatureSensors, ProbesTheCatalogueAndAbsorbsOnlyKeyNotFound) {
    {
        auto driver = std::make_shared<ScriptedSMCDriver>(); // answers 132 to everything
        SMCSession session(driver);
        const auto none = SMCKit::temperatureSensors();
        ASSERT_TRUE(none.ok());
        EXPECT_TRUE(none->empty());
        // keyNotFound is absorbed for each probe, so the result is empty and probing goes on
        // through all 30 requests.
        EXPECT_EQ(driver->requests.size(), 30u);
    }
    {
        // Only two sensors come back: TCGC is in the recording but is not among the reported
        // sensors.
        SMCSession session(test::recordingOpener("TC0P sp78 33 80\nTh0H sp78 20 00\nTCGC sp78 40 00\n"));
        const auto present = SMCKit::temperatureSensors();
        ASSERT_TRUE(present.ok());
        ASSERT_EQ(present->size(), 2u);
        EXPECT_TRUE(std::find(present->begin(), present->end(), TemperatureSensors::CPU_0_PROXIMITY) != present->end());
        EXPECT_TRUE(std::find(present->begin(), present->end(), TemperatureSensors::HEATSINK_0) != present->end());
    }
    {
        int calls = 0;
        SMCSession session(std::make_shared<ScriptedSMCDriver>(
            [&](quint32, const SMCParamStruct&) { return test::answerWith(withResult(++calls == 3 ? 1 : 132)); }));
        const auto failed = SMCKit::temperatureSensors();
        ASSERT_FALSE(failed.ok());
        EXPECT_EQ(failed.error(), SMCError::unknown(0, 1));
        EXPECT_EQ(calls, 3);
    }
}
