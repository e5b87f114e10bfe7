/*
 * Builds the shared pieces of a scoring server request: the signing literals, the device
 * identifier, random nonces, the request time and the MD5 signature over the sorted parameters.
 * The overloads without a source or keys read the running platform and the environment, so their
 * results follow TARVIK_SIGN_PREFIX and TARVIK_SIGN_SUFFIX as set at each call.
 */
#include "api/Common.h"

#include "platform/HardwareInfo.h"
#include "platform/Services.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

namespace tarvik {

namespace {

constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Must match the 62 characters of kAlphabet, 10 digits and 26 letters of each case; bounded then
// picks every index with equal chance.
constexpr int kAlphabetSize = 62;

} // namespace

// Read on each call, so a change of either variable applies to the next signature.
SigningKeys SigningKeys::fromEnvironment() {
    return SigningKeys{
        qEnvironmentVariable("TARVIK_SIGN_PREFIX", QStringLiteral("fqjwrrZbfCNNIQAIS")),
        qEnvironmentVariable("TARVIK_SIGN_SUFFIX", QStringLiteral("EnvlvsNowHTILDJUIBK9886MPGBALQNFIIDY"))};
}

std::optional<QString> Common::deviceIdentifier(HardwareInfoSource& source) {
    const std::optional<QString> serial = source.serialNumber();
    if (!serial) {
        return std::nullopt;
    }
    // Example: a serial of " ABC123\n" becomes "ABC123"; an empty serial stays an empty text
    // rather than becoming nothing.
    return serial->trimmed();
}

std::optional<QString> Common::deviceIdentifier() {
    return deviceIdentifier(*platformHardwareInfo());
}

std::optional<QString> Common::randomString(int length) {
    if (length < 0) {
        return std::nullopt;
    }
    QString text;
    text.reserve(length);
    QRandomGenerator* random = QRandomGenerator::system();
    for (int i = 0; i < length; ++i) {
        text.append(QLatin1Char(kAlphabet[random->bounded(kAlphabetSize)]));
    }
    return text;
}

QString Common::requestTime() {
    return QString::number(static_cast<quint64>(QDateTime::currentSecsSinceEpoch()));
}

// Example: prefix P, fields {b: 2, a: 1} and suffix S hash the text Pa1b2S; the hex digest is then
// upper-cased.
QString Common::signParameters(const Parameters& parameters, const SigningKeys& keys) {
    // QMap keeps its keys ordered by QString's operator<, which compares UTF-16 code units: for the
    // ASCII keys of the wire that is byte order.
    QString text = keys.prefix;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        text += it.key();
        text += it.value();
    }
    text += keys.suffix;
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex()).toUpper();
}

QString Common::signParameters(const Parameters& parameters) {
    return signParameters(parameters, SigningKeys::fromEnvironment());
}

} // namespace tarvik
