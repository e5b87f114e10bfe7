#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace tarvik {

class HardwareInfoSource;

// Request parameters: text keys to text values.
using Parameters = QMap<QString, QString>;

// The two literals that enclose the string to sign. They are settings (TARVIK_SIGN_PREFIX and
// TARVIK_SIGN_SUFFIX override them) whose defaults are the values the scoring server expects.
// Never log them.
struct SigningKeys {
    QString prefix;
    QString suffix;
    static SigningKeys fromEnvironment();
};

// Signing, nonces and request times shared by every request to the scoring server.
class Common final {
public:
    // The machine's hardware serial number with surrounding white space and line breaks removed,
    // or nothing when the platform has none. Requests send the empty text in its place.
    static std::optional<QString> deviceIdentifier(HardwareInfoSource& source);
    // The same, from the running platform.
    static std::optional<QString> deviceIdentifier();
    // `length` characters drawn uniformly from 0-9, a-z, A-Z with the system's random source;
    // nothing for a negative length.
    static std::optional<QString> randomString(int length);
    // The current Unix time in whole seconds, as decimal text.
    static QString requestTime();
    // MD5 over prefix + (key + value for each entry in byte order of the keys) + suffix, as 32
    // upper-case hexadecimal digits.
    static QString signParameters(const Parameters& parameters, const SigningKeys& keys);
    static QString signParameters(const Parameters& parameters);
};

} // namespace tarvik
