#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tarvik {

// The root below which the Linux platform layer reads every file: "/" unless TARVIK_SYSROOT names
// another folder (a tree of fixture files for tests and bug reports).
class Sysroot final {
public:
    explicit Sysroot(QString root = QStringLiteral("/"));
    static Sysroot fromEnvironment();
    // What is wrong with TARVIK_SYSROOT, or nothing when it is unset or names an existing folder
    // (an empty folder is a machine that gives nothing). The programs refuse to start on a root
    // that is not there rather than show a machine of blanks.
    static std::optional<QString> environmentProblem();

    QString root() const { return m_root; }
    // The path of an absolute system path below the root.
    QString path(const QString& absolutePath) const;
    // How much a read takes at most, by the kind of file: a sysfs or configuration value, or a
    // table (procfs tables, EDID blocks, SMBIOS tables).
    static constexpr qint64 kValueLimit = 64 * 1024;
    static constexpr qint64 kTableLimit = 4 * 1024 * 1024;

    // A whole regular file of at most `limit` bytes, or nothing when it cannot be read: missing,
    // not a regular file (a device, a pipe), failing as it is read (EIO), or longer than `limit`.
    std::optional<QByteArray> readFile(const QString& absolutePath, qint64 limit = kValueLimit) const;
    // The first line of a value file with surrounding white space removed, or nothing.
    std::optional<QString> readLine(const QString& absolutePath) const;

private:
    QString m_root;
};

} // namespace tarvik
