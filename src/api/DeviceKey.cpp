/*
 * Keeps the device's Ed25519 signing identity: a 32-byte seed in a file under the user's data
 * folder, expanded by libsodium into the key pair. loadOrCreate reads the seed through readSeed,
 * moves a damaged file aside, and otherwise writes a fresh random seed through writeSeed and reads
 * back whatever ended in place, so concurrent first runs agree on one key. shared loads the
 * default path once per process; seal adds the public key and a signature over bodySigningMessage
 * to a request's fields. The secret key lives only in the object and is wiped when it is
 * destroyed.
 */
#include "api/DeviceKey.h"

#include "api/BodySignature.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvik {

namespace {

// Size of the seed libsodium expands into the key pair; a file of any other size is treated as not
// a key.
constexpr int kSeedBytes = 32;

QString systemError(const QString& what, const QString& path) {
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Reads the whole seed file: the seed, an empty array for a file that is not a key, or nothing
// when the file does not exist or cannot be read (`error` set unless it is missing).
std::optional<QByteArray> readSeed(const QByteArray& file, const QString& path, QString* error) {
    // O_NOFOLLOW makes open fail on a symbolic link at the key's path instead of reading its
    // target; only ENOENT counts as a missing key without an error.
    const int fd = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            *error = systemError(QStringLiteral("cannot open the device key"), path);
        }
        return std::nullopt;
    }
    struct stat info {};
    QByteArray seed;
    // Anything but a regular file of exactly 32 bytes falls through with seed empty, which the
    // caller reads as a damaged key.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == kSeedBytes) {
        // A key owned by another user is an error, not a damaged key, so it is never moved aside
        // or replaced.
        if (info.st_uid != ::geteuid()) {
            *error = QStringLiteral("the device key %1 belongs to another user").arg(path);
            ::close(fd);
            return std::nullopt;
        }
        // Group or others could read it: from now on only the owner can.
        if ((info.st_mode & 077) != 0) {
            qWarning("tarvik: the device key was readable by others; it is now owner-only");
            ::fchmod(fd, S_IRUSR | S_IWUSR);
        }
        seed.resize(kSeedBytes);
        qsizetype got = 0;
        while (got < kSeedBytes) {
            // Loops because read may return fewer bytes than asked; EINTR retries, while end of
            // file or another error empties the seed so a short read also counts as damaged.
            const ssize_t n = ::read(fd, seed.data() + got, std::size_t(kSeedBytes - got));
            if (n <= 0) {
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                seed.clear();
                break;
            }
            got += n;
        }
    }
    ::close(fd);
    return seed;
}

// Writes a new seed under a temporary name and links it into place, so that a reader never sees
// half a key and two processes starting at once end up with the same one.
bool writeSeed(const QByteArray& file, const QByteArray& seed, const QString& path, QString* error) {
    // The process id keeps the temporary names of two writing processes apart; a leftover from an
    // earlier run with the same id is unlinked first.
    const QByteArray temporary = file + ".new." + QByteArray::number(qint64(::getpid()));
    ::unlink(temporary.constData());
    const int fd =
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        *error = systemError(QStringLiteral("cannot create the device key"), path);
        return false;
    }
    // The seed is flushed to disk before it gets its final name.
    const bool written = ::write(fd, seed.constData(), std::size_t(seed.size())) == seed.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        *error = systemError(QStringLiteral("cannot write the device key"), path);
        ::unlink(temporary.constData());
        return false;
    }
    // link, unlike rename, fails with EEXIST instead of replacing a key already in place; errno is
    // saved before unlink can change it.
    const int linked = ::link(temporary.constData(), file.constData());
    const int linkError = errno;
    ::unlink(temporary.constData());
    // EEXIST counts as success: another process's key is in place, and the caller reads that one
    // back.
    if (linked != 0 && linkError != EEXIST) {
        errno = linkError;
        *error = systemError(QStringLiteral("cannot create the device key"), path);
        return false;
    }
    return true;
}

} // namespace

// Example: with XDG_DATA_HOME unset and home /home/user the key is
// /home/user/.local/share/Tarvik/device.key.
QString DeviceKey::defaultPath() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty()) {
        data = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return data + QStringLiteral("/Tarvik/device.key");
}

// Null for a seed of the wrong size or when libsodium cannot start; the same seed gives the same
// key pair each time.
std::unique_ptr<DeviceKey> DeviceKey::fromSeed(const QByteArray& seed) {
    if (seed.size() != kSeedBytes || sodium_init() < 0) {
        return nullptr;
    }
    std::unique_ptr<DeviceKey> key(new DeviceKey);
    key->m_public.resize(kPublicKeyBytes);
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(key->m_public.data()), key->m_secret,
                             reinterpret_cast<const unsigned char*>(seed.constData()));
    return key;
}

std::unique_ptr<DeviceKey> DeviceKey::loadOrCreate(const QString& path, QString* error) {
    QString ignored;
    // Lets the helpers write the error unconditionally when the caller passed null.
    error = error ? error : &ignored;
    if (sodium_init() < 0) {
        *error = QStringLiteral("the signing library cannot start");
        return nullptr;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return nullptr;
    }
    const QByteArray file = QFile::encodeName(path);
    // Each round reads first and returns at once on a full seed. Example: a missing file in round
    // 0 leads to a fresh write, and round 1 reads back either that seed or the one another process
    // linked first.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto seed = readSeed(file, path, error);
        if (seed && seed->size() == kSeedBytes) {
            return fromSeed(*seed);
        }
        // readSeed sets the error only for failures other than a missing file, such as a foreign
        // owner or an unreadable file; those stop without writing.
        if (!error->isEmpty()) {
            return nullptr;
        }
        // A present seed that is not 32 bytes means the file exists with the wrong size or type.
        if (seed) {
            // Present but not a key: keep it for inspection and start a new identity.
            const QByteArray aside = file + ".corrupt";
            qWarning("tarvik: the device key is damaged; it is kept as %s and a new one is made", aside.constData());
            if (::rename(file.constData(), aside.constData()) != 0) {
                *error = systemError(QStringLiteral("cannot move aside the damaged device key"), path);
                return nullptr;
            }
        }
        QByteArray fresh(kSeedBytes, Qt::Uninitialized);
        randombytes_buf(fresh.data(), std::size_t(fresh.size()));
        if (!writeSeed(file, fresh, path, error)) {
            return nullptr;
        }
        // Read back what is in place: another process may have linked its key first.
    }
    *error = QStringLiteral("cannot settle on a device key at %1").arg(path);
    // Reached when even the third round had to write a new seed, since no earlier read found a
    // full key in place.
    return nullptr;
}

// std::call_once makes concurrent first callers wait for one load; a failure is warned about once
// and leaves null for the rest of the process.
const DeviceKey* DeviceKey::shared() {
    static std::once_flag once;
    static std::unique_ptr<DeviceKey> key;
    std::call_once(once, [] {
        QString error;
        key = loadOrCreate(defaultPath(), &error);
        if (!key) {
            qWarning("tarvik: requests go out without a device signature: %s", qPrintable(error));
        }
    });
    return key.get();
}

// Wipes the secret key so it does not linger in freed memory.
DeviceKey::~DeviceKey() {
    sodium_memzero(m_secret, sizeof m_secret);
}

// A detached 64-byte signature made with the secret key; the message itself is not part of it.
QByteArray DeviceKey::sign(const QByteArray& message) const {
    QByteArray signature(kBodySignatureBytes, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.constData()), quint64(message.size()),
                         m_secret);
    return signature;
}

// The public key is inserted before the message is built, so the signature covers it;
// bodySigningMessage leaves the signature field out.
void DeviceKey::seal(const QString& path, Parameters& fields) const {
    fields.remove(QLatin1String(kBodySignatureField));
    fields.insert(QLatin1String(kPublicKeyField), QString::fromLatin1(m_public.toHex()));
    fields.insert(QLatin1String(kBodySignatureField),
                  QString::fromLatin1(sign(bodySigningMessage(path, fields)).toHex()));
}

} // namespace tarvik
