/*
 * Tests WorkFolder, which manages the hidden .TRVK folder under a home path. create and remove
 * treat an existing folder as created and an absent one as removed, never follow a symbolic link
 * at the folder's place or inside it, and refuse an empty, root or relative home. A claim held by
 * a run blocks remove and removeLeftover until it ends. The last test starts the CLI's disk bench
 * as a separate process, checks that removeLeftover spares its live folder, kills it, and checks
 * that the next removeLeftover clears it.
 */
#include "bench/WorkFolder.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace tarvik;

TEST(WorkFolder, CreatesAndRemovesTheHiddenFolderWithItsFiles) {
    test::TempTree home;
    const WorkFolder folder(home.path());
    // path() ends in a slash.
    EXPECT_EQ(folder.path(), home.path() + QStringLiteral("/.TRVK/"));
    EXPECT_TRUE(folder.remove()); // absent counts as removed
    ASSERT_TRUE(folder.create());
    ASSERT_TRUE(folder.create()); // already there
    home.write(QStringLiteral(".TRVK/temp.txt"), "data");
    // A nested folder and its file show that remove is recursive.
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
    // A link does not count as the folder existing.
    EXPECT_FALSE(folder.exists());
    // create refuses rather than make anything through the link.
    EXPECT_FALSE(folder.create());
    // remove succeeds by deleting the link itself, and the target's file stays.
    EXPECT_TRUE(folder.remove());
    EXPECT_FALSE(QFileInfo(home.path(QStringLiteral(".TRVK"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere.path(QStringLiteral("precious/keep.txt"))));

    // Links inside the folder go, what they point to stays.
    ASSERT_TRUE(folder.create());
    ASSERT_TRUE(QFile::link(precious, home.path(QStringLiteral(".TRVK/dir-link"))));
    ASSERT_TRUE(QFile::link(elsewhere.path(QStringLiteral("precious/keep.txt")), home.path(QStringLiteral(".TRVK/f"))));
    // Both a directory link and a file link inside the folder are removed without touching their
    // targets.
    EXPECT_TRUE(folder.remove());
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral(".TRVK"))));
    EXPECT_TRUE(QFileInfo::exists(elsewhere.path(QStringLiteral("precious/keep.txt"))));
}

TEST(WorkFolder, RefusesAHomeThatIsNoFolderOfItsOwn) {
    // An empty home, the root and a relative path are each refused by remove, with an error text,
    // and by create.
    for (const QString& home : {QString(), QStringLiteral("/"), QStringLiteral("relative/home")}) {
        QString error;
        EXPECT_FALSE(WorkFolder(home).remove(&error)) << home.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(WorkFolder(home).create());
    }
}

TEST(WorkFolder, AFolderClaimedByARunIsKeptUntilTheClaimEnds) {
    test::TempTree home;
    const WorkFolder folder(home.path());
    {
        // An engaged optional means the claim was taken.
        std::optional<WorkFolder::Claim> claim = folder.claim();
        ASSERT_TRUE(claim);
        home.write(QStringLiteral(".TRVK/temp.$$$test"), "data");
        QString error;
        EXPECT_FALSE(folder.remove(&error));
        EXPECT_TRUE(error.contains(QStringLiteral("in use"))) << error.toStdString();
        // removeLeftover leaves a claimed folder and its file in place.
        WorkFolder::removeLeftover(home.path());
        EXPECT_TRUE(QFileInfo::exists(home.path(QStringLiteral(".TRVK/temp.$$$test"))));
    }
    // The claim ended with its scope, so removeLeftover now removes the folder.
    WorkFolder::removeLeftover(home.path());
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral(".TRVK"))));
}

// A disk run in a real process killed outright leaves its folder; the next start removes it. While
// that process ran, its folder was left alone.
TEST(WorkFolder, TheFolderOfAKilledDiskRunIsRemovedAtTheNextStart) {
    test::TempTree home;
    QProcess frontEnd;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME and the config folder point into the temporary tree, and the API base points at
    // loopback, so the process writes and contacts nothing outside it.
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path(QStringLiteral("config")));
    environment.insert(QStringLiteral("TARVIK_API_BASE"), QStringLiteral("http://127.0.0.1:9"));
    frontEnd.setProcessEnvironment(environment);
    frontEnd.start(QStringLiteral(TARVIK_BUILD_DIR "/tarvik-cli"), {QStringLiteral("bench"), QStringLiteral("disk")});
    ASSERT_TRUE(frontEnd.waitForStarted());
    const QDir work(home.path(QStringLiteral(".TRVK")));
    // Polls up to 2000 × 5 ms, that is 10 s, until the run has written a file.
    for (int tries = 0; tries < 2000 && work.entryList(QDir::Files).isEmpty(); ++tries) {
        QThread::msleep(5);
    }
    ASSERT_FALSE(work.entryList(QDir::Files).isEmpty()) << "the disk run wrote no file";

    // The live process holds the claim, so removeLeftover must leave its folder.
    WorkFolder::removeLeftover(home.path());
    EXPECT_TRUE(work.exists()) << "the folder of a live run was removed";

    // kill gives the process no chance to remove its folder, so it is still there for the next
    // removeLeftover.
    frontEnd.kill();
    ASSERT_TRUE(frontEnd.waitForFinished(5000));
    ASSERT_TRUE(work.exists());
    WorkFolder::removeLeftover(home.path());
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral(".TRVK"))));
}
