/*
 * Builds the canonical message a device signs and checks an Ed25519 signature over it with
 * libsodium. verifyBodySignature rebuilds the message from the received fields with
 * bodySigningMessage, so signer and verifier must assemble it the same way.
 */
#include "api/BodySignature.h"

#include <sodium.h>

namespace tarvik {

namespace {

// Example: the key pubkey is appended as 6:pubkey; the length counts UTF-8 bytes, so a two-byte
// character adds 2, not 1.
void appendCounted(QByteArray& message, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    message += QByteArray::number(utf8.size());
    message += ':';
    message += utf8;
}

} // namespace

QByteArray bodySigningMessage(const QString& path, const Parameters& fields) {
    QByteArray message("tarvik-body-v1\n");
    appendCounted(message, path);
    // QMap iterates in QString order, which is byte order for the ASCII keys the server accepts.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (it.key() == QLatin1String(kBodySignatureField)) {
            continue;
        }
        appendCounted(message, it.key());
        appendCounted(message, it.value());
    }
    return message;
}

bool verifyBodySignature(const QString& path, const Parameters& fields, const QByteArray& publicKey) {
    // A negative sodium_init result means libsodium cannot be used, and verification then fails
    // instead of proceeding.
    if (publicKey.size() != kPublicKeyBytes || sodium_init() < 0) {
        return false;
    }
    // A missing field decodes to an empty array and is rejected by the size check below.
    const QByteArray signature = QByteArray::fromHex(fields.value(QLatin1String(kBodySignatureField)).toLatin1());
    if (signature.size() != kBodySignatureBytes) {
        return false;
    }
    const QByteArray message = bodySigningMessage(path, fields);
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(message.constData()),
                                       quint64(message.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

} // namespace tarvik
