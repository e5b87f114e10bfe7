#pragma once

#include "api/Common.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace tarvik {

// This installation's Ed25519 key pair. The private key lives in one file readable by its owner
// only; the scoring server binds the device identifier to the public key the first time it sees
// it, so losing the file means the device can no longer upload under its identifier.
class DeviceKey final {
public:
    // $XDG_DATA_HOME/Tarvik/device.key, ~/.local/share when the variable is unset.
    static QString defaultPath();
    // Reads the key at `path`, or makes and writes a new one when there is none. A file that is
    // not a key is moved aside (".corrupt" appended) and replaced; a file that others may read is
    // made owner-only. Nothing, and `error` set, when the key can be neither read nor made.
    static std::unique_ptr<DeviceKey> loadOrCreate(const QString& path, QString* error);
    // The key of defaultPath(), loaded once per process; nullptr when it cannot be had.
    static const DeviceKey* shared();
    // A key from a 32-byte seed (tests and benchmarks); nullptr for another size.
    static std::unique_ptr<DeviceKey> fromSeed(const QByteArray& seed);

    ~DeviceKey();
    DeviceKey(const DeviceKey&) = delete;
    DeviceKey& operator=(const DeviceKey&) = delete;

    QByteArray publicKey() const { return m_public; }
    QByteArray sign(const QByteArray& message) const;
    // Adds the public key and then the signature over every field (the public key included) for
    // a request to `path`; call it after the last other field is set.
    void seal(const QString& path, Parameters& fields) const;

private:
    DeviceKey() = default;

    QByteArray m_public;
    unsigned char m_secret[64] = {};
};

} // namespace tarvik
