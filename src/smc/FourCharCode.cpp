#include "smc/FourCharCode.h"

namespace tarvik {

std::optional<FourCharCode> packFourCharCode(QStringView text) {
    if (text.size() != 4) {
        return std::nullopt;
    }
    FourCharCode code = 0;
    for (const QChar c : text) {
        // Only printable ASCII fits one byte per character; a wider character would shift bits
        // of its neighbours out of the code.
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
            return std::nullopt;
        }
        code = (code << 8) | c.unicode();
    }
    return code;
}

QString fourCharCodeText(FourCharCode code) {
    const char bytes[4] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
                           static_cast<char>(code)};
    return QString::fromLatin1(bytes, 4);
}

} // namespace tarvik
