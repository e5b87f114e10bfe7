#include "util/Bundle.h"
#include "support/Fixtures.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tarvik;

// The three places a program can run from, each a real folder tree: the window inside the build
// tree's bundle, a program beside that bundle, and a program installed in <prefix>/bin.
TEST(Bundle, FindsTheToolsFromEachLayout) {
    const test::TempTree tree;
    tree.write(QStringLiteral("build/Tarvik.app/Contents/Resources/smc"), "");
    tree.write(QStringLiteral("build/Tarvik.app/Contents/MacOS/tarvik"), "");
    tree.write(QStringLiteral("build/tarvik-cli"), "");
    tree.write(QStringLiteral("usr/bin/tarvik-cli"), "");
    tree.write(QStringLiteral("usr/libexec/tarvik/smc"), "");
    tree.write(QStringLiteral("elsewhere/program"), "");

    const struct {
        const char* executableDir;
        const char* toolPath; // empty: no bundle found
    } cases[] = {
        {"build/Tarvik.app/Contents/MacOS", "build/Tarvik.app/Contents/Resources/smc"},
        {"build", "build/Tarvik.app/Contents/Resources/smc"},
        {"usr/bin", "usr/libexec/tarvik/smc"},
        {"elsewhere", ""},
    };
    for (const auto& c : cases) {
        const QString bundle = bundlePathForExecutableDir(tree.path(QString::fromLatin1(c.executableDir)));
        if (*c.toolPath == '\0') {
            EXPECT_TRUE(bundle.isEmpty()) << c.executableDir << " -> " << bundle.toStdString();
            continue;
        }
        ASSERT_FALSE(bundle.isEmpty()) << c.executableDir;
        EXPECT_EQ(resourceToolPath(bundle, QStringLiteral("smc")),
                  QDir::cleanPath(tree.path(QString::fromLatin1(c.toolPath))))
            << c.executableDir;
    }
}
