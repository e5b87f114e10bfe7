#include "platform/Sysroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarvik {

Sysroot::Sysroot(QString root)
    : m_root(root.isEmpty() ? QStringLiteral("/") : QDir::cleanPath(root)) {}

Sysroot Sysroot::fromEnvironment() {
    return Sysroot(qEnvironmentVariable("TARVIK_SYSROOT", QStringLiteral("/")));
}

std::optional<QString> Sysroot::environmentProblem() {
    if (!qEnvironmentVariableIsSet("TARVIK_SYSROOT")) {
        return std::nullopt;
    }
    const QString root = qEnvironmentVariable("TARVIK_SYSROOT");
    if (root.isEmpty()) {
        return QStringLiteral("TARVIK_SYSROOT is set but empty; unset it to read this machine, or name a folder");
    }
    const QFileInfo folder(root);
    if (!folder.exists()) {
        return QStringLiteral("TARVIK_SYSROOT names %1, which does not exist").arg(root);
    }
    if (!folder.isDir()) {
        return QStringLiteral("TARVIK_SYSROOT names %1, which is not a folder").arg(root);
    }
    return std::nullopt;
}

QString Sysroot::path(const QString& absolutePath) const {
    if (m_root == QStringLiteral("/")) {
        return absolutePath;
    }
    return m_root + (absolutePath.startsWith(u'/') ? absolutePath : QStringLiteral("/") + absolutePath);
}

std::optional<QByteArray> Sysroot::readFile(const QString& absolutePath) const {
    QFile file(path(absolutePath));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // sysfs and procfs files report a size of 0 or 4096; read until the end instead.
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<QString> Sysroot::readLine(const QString& absolutePath) const {
    const auto bytes = readFile(absolutePath);
    if (!bytes) {
        return std::nullopt;
    }
    const qsizetype newline = bytes->indexOf('\n');
    return QString::fromUtf8(newline < 0 ? *bytes : bytes->left(newline)).trimmed();
}

} // namespace tarvik
