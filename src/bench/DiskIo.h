#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace tarvik::diskio {

// Where a write step positions before writing.
inline constexpr qint64 kAtEnd = -1;

// One timed write step: open the file for writing, position (at `offset`, or at the end),
// write all `size` bytes, flush them to the storage device, close. False on any failure, with
// the reason in `error`.
bool writeStep(const QString& path, qint64 offset, const char* data, qint64 size, QString* error);

// Deletes the file if present and creates it empty. False when it cannot.
bool recreateEmpty(const QString& path, QString* error);

// Memory that holds a whole file: aligned for direct I/O, its pages made present when reserved,
// so that a timed read into it measures the device and not the kernel handing out fresh pages.
class WholeFileBuffer final {
public:
    WholeFileBuffer() = default;
    ~WholeFileBuffer();
    WholeFileBuffer(const WholeFileBuffer&) = delete;
    WholeFileBuffer& operator=(const WholeFileBuffer&) = delete;

    // Makes room for `size` bytes (rounded up to the alignment) and touches every page.
    bool reserve(qint64 size, QString* error);
    char* data() const { return m_data; }
    qint64 capacity() const { return m_capacity; }

private:
    char* m_data = nullptr;
    qint64 m_capacity = 0;
};

// Reads the whole file into `buffer` past the page cache (direct I/O; where the file system
// refuses direct I/O, the file's cached pages are dropped first), growing the buffer if the file
// does not fit, and returns its first `keepBytes` bytes. Nothing on failure.
std::optional<QByteArray> readUncached(const QString& path, qint64 keepBytes, WholeFileBuffer& buffer, QString* error);

// Reads `count` blocks of `blockSize` bytes at random block-aligned offsets within the first
// `slotCount` blocks of the file, past the page cache. False on failure. Each read's time in
// microseconds is appended to `requestMicroseconds` when given.
bool readRandomBlocksUncached(const QString& path, int count, quint32 slotCount, qint64 blockSize, QString* error,
                              std::vector<double>* requestMicroseconds = nullptr);

} // namespace tarvik::diskio
