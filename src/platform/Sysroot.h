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
    // A whole (small) file, or nothing when it cannot be read.
    std::optional<QByteArray> readFile(const QString& absolutePath) const;
    // The first line of a file with surrounding white space removed, or nothing.
    std::optional<QString> readLine(const QString& absolutePath) const;

private:
    QString m_root;
};

} // namespace tarvik
