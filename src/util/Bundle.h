#pragma once

#include <QString>

namespace tarvik {

// Where the application bundle (Tarvik.app) is, found from the running executable:
// an executable in <bundle>/Contents/MacOS belongs to that bundle; any other executable (the CLI,
// the tests) uses a Tarvik.app beside it. Empty when neither exists.
QString bundlePathForExecutableDir(const QString& executableDir);
QString mainBundlePath();

// <bundle>/Contents/Resources/<name>: the path of a tool carried in the bundle.
QString resourceToolPath(const QString& bundlePath, const QString& toolName);

} // namespace tarvik
