#pragma once

#include "api/Common.h"

#include <QByteArray>
#include <QString>

namespace tarvik {

// The whole-body signature: every request carries its device's Ed25519 public key and a signature
// by that key over all of its fields, as two fields after the specified ones. The MD5 "sign" stays
// beside them unchanged.
inline constexpr char kPublicKeyField[] = "pubkey";
inline constexpr char kBodySignatureField[] = "bodysig";
inline constexpr int kPublicKeyBytes = 32;
inline constexpr int kBodySignatureBytes = 64;

// The bytes that are signed: a version tag and the endpoint's path, then each field but the
// signature in byte order of the keys, each key and value as decimal UTF-8 length, ":" and the
// text. The lengths make the message unambiguous whatever the values hold.
QByteArray bodySigningMessage(const QString& path, const Parameters& fields);

// True when `fields` holds a signature field that is a valid signature by `publicKey` (32 bytes)
// over the message above.
bool verifyBodySignature(const QString& path, const Parameters& fields, const QByteArray& publicKey);

} // namespace tarvik
