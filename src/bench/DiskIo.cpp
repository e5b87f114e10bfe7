/*
 * Low-level POSIX file I/O for the disk phases. writeStep opens, positions, writes, fsyncs and
 * closes a file on each call, and recreateEmpty resets a file to empty. readUncached and
 * readRandomBlocksUncached read past the page cache, with O_DIRECT or, where the file system
 * refuses it, after dropping the file's cached pages. Every read buffer is 4096-aligned, and
 * WholeFileBuffer is kept by the caller across reads and only grows. Each failure returns false or
 * nothing and puts a message built from errno into error.
 */
#include "bench/DiskIo.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvik::diskio {

namespace {

// Alignment and size granularity of every buffer passed to pread here, so the same buffers work
// with O_DIRECT descriptors.
constexpr qint64 kAlignment = 4096;
// Largest single pread of a whole-file read; a 1 GiB file is read in 64 calls.
constexpr qint64 kReadChunk = 16 * 1024 * 1024;

// Reads errno, so it must be called directly after the failing call, before anything else can
// change errno.
QString describe(const char* what, const QString& path) {
    return QStringLiteral("%1 %2: %3").arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Memory from posix_memalign must be released with free, not delete.
struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};
using AlignedBuffer = std::unique_ptr<char, FreeDeleter>;

AlignedBuffer alignedBuffer(qint64 size) {
    void* p = nullptr;
    // A nonzero return means no memory; the caller gets a null buffer and reports the failure
    // itself.
    if (posix_memalign(&p, kAlignment, static_cast<size_t>(size)) != 0) {
        return nullptr;
    }
    return AlignedBuffer(static_cast<char*>(p));
}

// Closes the descriptor on every early return; close() lets the success path check the result,
// after which m_fd is -1 and the destructor does nothing.
class Fd final {
public:
    explicit Fd(int fd)
        : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Closes now and reports whether the close succeeded.
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Opens for reading past the cache: O_DIRECT where the file system allows it, otherwise a plain
// descriptor whose cached pages were dropped. `direct` tells which.
int openUncached(const QString& path, bool* direct) {
    const QByteArray native = QFile::encodeName(path);
    int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_DIRECT);
    *direct = fd >= 0;
    // EINVAL is how open refuses O_DIRECT on a file system without it; any other error is returned
    // as is, with direct false.
    if (fd < 0 && errno == EINVAL) {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        // fdatasync writes dirty pages back first, because POSIX_FADV_DONTNEED drops only clean
        // ones; after both, the reads that follow reach the device.
        if (fd >= 0) {
            ::fdatasync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        }
    }
    return fd;
}

} // namespace

// Opening and closing on each call puts open, seek, write, fsync and close inside each step's
// time; the file must already exist, as O_CREAT is not given.
bool writeStep(const QString& path, qint64 offset, const char* data, qint64 size, QString* error) {
    Fd fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        *error = describe("cannot open", path);
        return false;
    }
    // kAtEnd makes the step an append: the position is the current size, so the fifth 16 MiB
    // append starts at 67108864.
    const off_t position = offset == kAtEnd ? ::lseek(fd.get(), 0, SEEK_END) : ::lseek(fd.get(), offset, SEEK_SET);
    if (position < 0) {
        *error = describe("cannot position in", path);
        return false;
    }
    qint64 written = 0;
    // write may take fewer bytes than asked; the loop resumes where it stopped, retries EINTR, and
    // treats 0 as failure so it cannot spin.
    while (written < size) {
        const ssize_t n = ::write(fd.get(), data + written, static_cast<size_t>(size - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            *error = describe("cannot write", path);
            return false;
        }
        written += n;
    }
    // fsync makes the step wait for the device, so the time measures storage rather than the page
    // cache.
    if (::fsync(fd.get()) != 0) {
        *error = describe("cannot flush", path);
        return false;
    }
    // The close result is checked as well, since write errors can surface at close.
    if (!fd.close()) {
        *error = describe("cannot close", path);
        return false;
    }
    return true;
}

bool recreateEmpty(const QString& path, QString* error) {
    const QByteArray native = QFile::encodeName(path);
    // A missing file (ENOENT) is not an error, so the first run and later runs take the same path.
    if (::unlink(native.constData()) != 0 && errno != ENOENT) {
        *error = describe("cannot delete", path);
        return false;
    }
    // O_NOFOLLOW|O_EXCL: never write through a link someone placed at the file's name.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = describe("cannot create", path);
        return false;
    }
    ::close(fd);
    return true;
}

WholeFileBuffer::~WholeFileBuffer() {
    std::free(m_data);
}

bool WholeFileBuffer::reserve(qint64 size, QString* error) {
    // Rounds up to a multiple of 4096, at least one page: size 5000 gives 8192 and size 0 gives
    // 4096.
    const qint64 capacity = std::max<qint64>(kAlignment, (size + kAlignment - 1) / kAlignment * kAlignment);
    // The buffer only grows; a smaller file reuses the memory, with the old contents left in
    // place.
    if (capacity <= m_capacity) {
        return true;
    }
    // The old block is freed before the new one is taken, so a failed allocation leaves the buffer
    // empty with capacity 0.
    std::free(m_data);
    m_data = nullptr;
    m_capacity = 0;
    void* p = nullptr;
    if (posix_memalign(&p, kAlignment, static_cast<size_t>(capacity)) != 0) {
        *error = QStringLiteral("cannot allocate %1 bytes to read into").arg(capacity);
        return false;
    }
    m_data = static_cast<char*>(p);
    m_capacity = capacity;
    // Touching every page here maps them before any timed read.
    std::memset(m_data, 0, static_cast<size_t>(capacity));
    return true;
}

std::optional<QByteArray> readUncached(const QString& path, qint64 keepBytes, WholeFileBuffer& buffer, QString* error) {
    bool direct = false;
    Fd fd(openUncached(path, &direct));
    if (fd.get() < 0) {
        *error = describe("cannot open", path);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        *error = describe("cannot inspect", path);
        return std::nullopt;
    }
    const qint64 size = info.st_size;
    if (!buffer.reserve(size, error)) {
        return std::nullopt;
    }
    qint64 done = 0;
    while (done < size) {
        // Asks up to capacity rather than size, so each request covers whole aligned blocks; for a
        // 5000-byte file in an 8192 buffer, pread returns 5000 and then 0.
        const qint64 want = std::min(kReadChunk, buffer.capacity() - done);
        const ssize_t n = ::pread(fd.get(), buffer.data() + done, static_cast<size_t>(want), done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            *error = describe("cannot read", path);
            return std::nullopt;
        }
        // End of file; a file that shrank since fstat ends here and fails the check below.
        if (n == 0) {
            break;
        }
        done += n;
    }
    if (done < size) {
        *error = QStringLiteral("short read of %1").arg(path);
        return std::nullopt;
    }
    // Only the first keepBytes bytes are copied out; a keepBytes larger than the file gives the
    // whole file.
    return QByteArray(buffer.data(), static_cast<qsizetype>(std::min(keepBytes, size)));
}

bool readRandomBlocksUncached(const QString& path, int count, quint32 slotCount, qint64 blockSize, QString* error,
                              std::vector<double>* requestMicroseconds) {
    bool direct = false;
    Fd fd(openUncached(path, &direct));
    if (fd.get() < 0) {
        *error = describe("cannot open", path);
        return false;
    }
    // At least one alignment unit, even for 512-byte blocks.
    AlignedBuffer block = alignedBuffer(std::max(blockSize, kAlignment));
    if (!block) {
        *error = QStringLiteral("cannot allocate a read buffer");
        return false;
    }
    QRandomGenerator* random = QRandomGenerator::system();
    for (int i = 0; i < count; ++i) {
        // Slot 3 with 4096-byte blocks reads at 12288; offsets stay multiples of blockSize.
        const qint64 offset = static_cast<qint64>(random->generate() % slotCount) * blockSize;
        ssize_t n;
        // The clock spans only the pread loop, EINTR retries included, so each sample is one
        // request.
        const auto start = std::chrono::steady_clock::now();
        do {
            n = ::pread(fd.get(), block.get(), static_cast<size_t>(blockSize), offset);
        } while (n < 0 && errno == EINTR);
        // The sample is recorded before the length check, so a failing read still adds its time.
        if (requestMicroseconds != nullptr) {
            requestMicroseconds->push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        // Anything but a full block fails the call, a short read near the end of the file
        // included.
        if (n != blockSize) {
            *error = n < 0 ? describe("cannot read", path) : QStringLiteral("short read of %1").arg(path);
            return false;
        }
    }
    return true;
}

} // namespace tarvik::diskio
