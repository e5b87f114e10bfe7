/*
 * Locates the folder holding the helper tools by testing, in order, whether the executable sits in
 * a bundle's Contents/MacOS, has a Tarvik.app beside it, or has the tools folder at the built-in
 * path relative to it; the first match wins.
 */
#include "util/Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef TARVIK_TOOLS_FROM_BINDIR
// Used unless the build defines its own relative path.
#define TARVIK_TOOLS_FROM_BINDIR "../libexec/tarvik"
#endif

namespace tarvik {

namespace {

// The installed tools folder is always named tarvik (libexec/tarvik) and holds the tools directly.
bool isInstalledToolsFolder(const QString& path) {
    // A Contents folder marks a bundle even when the folder is named tarvik.
    return path.endsWith(QStringLiteral("/tarvik")) && !QFileInfo(path + QStringLiteral("/Contents")).isDir();
}

} // namespace

QString bundlePathForExecutableDir(const QString& executableDir) {
    const QDir dir(executableDir);
    // Made absolute and cleaned first, so "/x/Tarvik.app/Contents/MacOS" yields "/x/Tarvik.app".
    const QString clean = QDir::cleanPath(dir.absolutePath());
    if (clean.endsWith(QStringLiteral("/Contents/MacOS"))) {
        return QDir::cleanPath(clean + QStringLiteral("/../.."));
    }
    const QString sibling = clean + QStringLiteral("/Tarvik.app");
    if (QFileInfo(sibling).isDir()) {
        return sibling;
    }
    // Example: "/usr/local/bin" with "../libexec/tarvik" gives "/usr/local/libexec/tarvik".
    const QString installed = QDir::cleanPath(clean + QLatin1Char('/') + QStringLiteral(TARVIK_TOOLS_FROM_BINDIR));
    if (QFileInfo(installed).isDir()) {
        return installed;
    }
    return QString();
}

QString mainBundlePath() {
    return bundlePathForExecutableDir(QCoreApplication::applicationDirPath());
}

QString resourceToolPath(const QString& bundlePath, const QString& toolName) {
    if (isInstalledToolsFolder(bundlePath)) {
        return bundlePath + QLatin1Char('/') + toolName;
    }
    return bundlePath + QStringLiteral("/Contents/Resources/") + toolName;
}

} // namespace tarvik
