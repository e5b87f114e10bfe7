// The scoring server's form decoding and the field checks of both endpoints.
#include "FuzzInput.h"
#include "server/RequestChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parsed = tarvik::server::parseFormBody(tarvik::fuzz::bytes(data, size));
    if (const auto* fields = std::get_if<tarvik::Parameters>(&parsed)) {
        static const tarvik::server::RequestChecker checker(
            tarvik::SigningKeys{QStringLiteral("p"), QStringLiteral("s")}, 300);
        constexpr qint64 kNow = 1700000000;
        checker.checkDeviceReport(*fields, kNow);
        checker.checkScoreUpload(*fields, kNow);
    }
    return 0;
}
