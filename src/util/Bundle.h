#pragma once

#include <QString>

namespace tarvik {

// Where the resource tools are, found from the running executable. Two layouts:
// - the build tree's bundle (Tarvik.app): an executable in <bundle>/Contents/MacOS belongs to that
//   bundle; any other executable (the CLI, the server, the tests) uses a Tarvik.app beside it;
// - an installed tree: an executable in <prefix>/bin uses the tools folder <prefix>/libexec/tarvik
//   (the folder's place relative to bin is fixed when the program is built), which is then the
//   "bundle path" itself.
// Empty when none of these exists.
QString bundlePathForExecutableDir(const QString& executableDir);
QString mainBundlePath();

// The path of a tool carried in the bundle: <tools folder>/<name> for an installed tree (a folder
// named tarvik without a Contents folder), <bundle>/Contents/Resources/<name> otherwise.
QString resourceToolPath(const QString& bundlePath, const QString& toolName);

} // namespace tarvik
