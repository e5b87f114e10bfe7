// smc -f: prints, for every fan the SMC counts, its actual, minimum and maximum speed in
// revolutions per minute, in the lines the application's fan-tool reader matches:
//
//   Total fans in system: 2
//
//   Fan #0:
//       Actual speed : 1799
//       Minimum speed: 1200
//       Maximum speed: 5500
//
// Unlike the application's fixed "flt " reads, each fan key is decoded by the type the SMC reports
// for it ("flt ", "fpe2", "ui16", "ui8 "), so machines whose fan keys are not floats still get
// their speeds. Exit status: 0 on success (also with no fans), 64 for wrong arguments, 69 when the
// SMC cannot be opened, 1 when a read fails.
#include "platform/Services.h"
#include "smc/SMCDataCodec.h"
#include "smc/SMCKit.h"

#include <cstdio>

using namespace tarvik;

namespace {

constexpr int kUsageError = 64;
constexpr int kReadError = 1;

void printUsage(std::FILE* stream) {
    std::fputs("Usage: smc -f\n"
               "  Prints each fan's actual, minimum and maximum speed (rpm).\n",
               stream);
}

SMCExpected<int> readSpeed(int fan, QStringView suffix) {
    const auto code = SMCKit::fanKey(fan, suffix);
    if (!code) {
        return SMCError::unknown(kIOReturnBadArgument, 0);
    }
    const auto info = SMCKit::keyInformation(*code);
    if (!info) {
        return info.error();
    }
    const auto bytes = SMCKit::readData(SMCKey{*code, *info});
    if (!bytes) {
        return bytes.error();
    }
    const SMCBytes& b = *bytes;
    if (info->type == DataTypes::FLT.type) {
        const auto rpm = SMCKit::decodeFLT(b);
        if (rpm) {
            return *rpm;
        }
    } else if (info->type == DataTypes::FPE2.type) {
        return decodeFPE2(b);
    } else if (info->type == fourCharCode("ui16")) {
        return decodeUI16(b);
    } else if (info->type == DataTypes::UI8.type) {
        return decodeUI8(b);
    }
    return SMCError::unknown(kIOReturnError, 0);
}

int fail(const char* what, const SMCError& error, int status) {
    std::fprintf(stderr, "smc: %s: %s\n", what, qPrintable(error.description()));
    return status;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 2 && (qstrcmp(argv[1], "-h") == 0 || qstrcmp(argv[1], "--help") == 0)) {
        printUsage(stdout);
        return 0;
    }
    if (argc != 2 || qstrcmp(argv[1], "-f") != 0) {
        std::fprintf(stderr, "smc: %s\n", argc < 2 ? "missing option" : "unsupported arguments");
        printUsage(stderr);
        return kUsageError;
    }
    if (const auto error = SMCKit::open(platformSMCDriverOpener())) {
        return fail("cannot open the SMC", *error, kSMCOpenFailureExitStatus);
    }
    const auto count = SMCKit::readData(SMCKey{fourCharCode("FNum"), DataTypes::UI8});
    if (!count) {
        return fail("cannot read the fan count", count.error(), kReadError);
    }
    const int fans = SMCKit::decodeUI8(*count);
    std::printf("Total fans in system: %d\n", fans);
    for (int fan = 0; fan < fans; ++fan) {
        const auto actual = readSpeed(fan, u"Ac");
        const auto minimum = actual ? readSpeed(fan, u"Mn") : actual;
        const auto maximum = minimum ? readSpeed(fan, u"Mx") : minimum;
        if (!maximum) {
            std::fflush(stdout);
            return fail(qPrintable(QStringLiteral("cannot read fan %1").arg(fan)), maximum.error(), kReadError);
        }
        std::printf("\nFan #%d:\n", fan);
        std::printf("    Actual speed : %d\n", *actual);
        std::printf("    Minimum speed: %d\n", *minimum);
        std::printf("    Maximum speed: %d\n", *maximum);
    }
    return 0;
}
