#include "platform/Sysroot.h"

#include <QDir>
#include <QFile>

namespace tarvik {

Sysroot::Sysroot(QString root)
    : m_root(root.isEmpty() ? QStringLiteral("/") : QDir::cleanPath(root)) {
}

Sysroot Sysroot::fromEnvironment() {
    return Sysroot(qEnvironmentVariable("TARVIK_SYSROOT", QStringLiteral("/")));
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
