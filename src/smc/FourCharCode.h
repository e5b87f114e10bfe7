#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace tarvik {

// An SMC key or type code: four ASCII characters packed into 32 bits, the first character in the
// most significant byte ("TC0P" is 0x54433050).
using FourCharCode = quint32;

// Packs a literal of exactly four characters at compile time.
consteval FourCharCode fourCharCode(const char (&text)[5]) {
    FourCharCode code = 0;
    for (int i = 0; i < 4; ++i) {
        code = (code << 8) | static_cast<unsigned char>(text[i]);
    }
    return code;
}

// Packs a text of exactly four printable ASCII characters; anything else forms no code, so a
// malformed key can never reach the driver.
std::optional<FourCharCode> packFourCharCode(QStringView text);

// The four characters of a code, most significant byte first.
QString fourCharCodeText(FourCharCode code);

} // namespace tarvik
