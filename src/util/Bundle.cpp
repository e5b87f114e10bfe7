#include "util/Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tarvik {

QString bundlePathForExecutableDir(const QString& executableDir) {
    const QDir dir(executableDir);
    const QString clean = QDir::cleanPath(dir.absolutePath());
    if (clean.endsWith(QStringLiteral("/Contents/MacOS"))) {
        return QDir::cleanPath(clean + QStringLiteral("/../.."));
    }
    const QString sibling = clean + QStringLiteral("/Tarvik.app");
    if (QFileInfo(sibling).isDir()) {
        return sibling;
    }
    return QString();
}

QString mainBundlePath() {
    return bundlePathForExecutableDir(QCoreApplication::applicationDirPath());
}

QString resourceToolPath(const QString& bundlePath, const QString& toolName) {
    return bundlePath + QStringLiteral("/Contents/Resources/") + toolName;
}

} // namespace tarvik
