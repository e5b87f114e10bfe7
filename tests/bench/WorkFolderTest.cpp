#include "bench/WorkFolder.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tarvik;

TEST(WorkFolder, CreatesAndRemovesTheHiddenFolderWithItsFiles) {
    test::TempTree home;
    const WorkFolder folder(home.path());
    EXPECT_EQ(folder.path(), home.path() + QStringLiteral("/.TRVK/"));
    EXPECT_TRUE(folder.remove()); // absent counts as removed
    ASSERT_TRUE(folder.create());
    ASSERT_TRUE(folder.create()); // already there
    home.write(QStringLiteral(".TRVK/temp.txt"), "data");
    home.write(QStringLiteral(".TRVK/deeper/temp_4k0.txt"), "data");
    QString error;
    EXPECT_TRUE(folder.remove(&error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral(".TRVK"))));
}

TEST(WorkFolder, NeverFollowsASymbolicLink) {
    test::TempTree home;
    test::TempTree elsewhere;
    elsewhere.write(QStringLiteral("precious/keep.txt"), "keep");
    const QString precious = elsewhere.path(QStringLiteral("precious"));

    // A link in the folder's place is removed as a link, and nothing is created through it.
    ASSERT_TRUE(QFile::link(precious, home.path(QStringLiteral(".TRVK"))));
    const WorkFolder folder(home.path());
    EXPECT_FALSE(folder.exists());
    EXPECT_FALSE(folder.create());
    EXPECT_TRUE(folder.remove());
    EXPECT_FALSE(QFileInfo(home.path(QStringLiteral(".TRVK"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere.path(QStringLiteral("precious/keep.txt"))));

    // Links inside the folder go, what they point to stays.
    ASSERT_TRUE(folder.create());
    ASSERT_TRUE(QFile::link(precious, home.path(QStringLiteral(".TRVK/dir-link"))));
    ASSERT_TRUE(QFile::link(elsewhere.path(QStringLiteral("precious/keep.txt")), home.path(QStringLiteral(".TRVK/f"))));
    EXPECT_TRUE(folder.remove());
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral(".TRVK"))));
    EXPECT_TRUE(QFileInfo::exists(elsewhere.path(QStringLiteral("precious/keep.txt"))));
}

TEST(WorkFolder, RefusesAHomeThatIsNoFolderOfItsOwn) {
    for (const QString& home : {QString(), QStringLiteral("/"), QStringLiteral("relative/home")}) {
        QString error;
        EXPECT_FALSE(WorkFolder(home).remove(&error)) << home.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(WorkFolder(home).create());
    }
}
