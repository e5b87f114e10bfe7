// The display-name reader of EDID blocks, with the maker lookup it may fall back to.
#include "FuzzInput.h"
#include "platform/linux/LinuxEdid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray edid = tarvik::fuzz::bytes(data, size);
    if (const auto identity = tarvik::parseEdidIdentity(edid)) {
        tarvik::edidDisplayName(*identity, tarvik::pnpVendorName(edid, identity->manufacturerId));
    }
    tarvik::parseEdidProductName(edid);
    return 0;
}
