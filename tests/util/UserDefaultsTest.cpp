#include "support/Fixtures.h"
#include "util/UserDefaults.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using tarvik::UserDefaults;
using tarvik::test::TempTree;

TEST(UserDefaults, ValuesSurviveAReloadWithTheirTypes) {
    TempTree home;
    const QString path = home.path(QStringLiteral("config/Tarvik/defaults.json"));
    {
        UserDefaults store(path);
        EXPECT_TRUE(store.setString(QStringLiteral("K_CPU_NAME"), QStringLiteral("AMD Ryzen 7 5800X")));
        EXPECT_TRUE(store.setInteger(QStringLiteral("CPU_TOTAL_SCORE"), 12220));
        EXPECT_TRUE(store.setReal(QStringLiteral("memSpeed"), 3200.5));
        EXPECT_TRUE(store.setBoolean(QStringLiteral("CPU_TEST_COMPLETE"), true));
        EXPECT_TRUE(store.setStringList(QStringLiteral("names"), {QStringLiteral("a"), QStringLiteral("b")}));
    }
    UserDefaults reloaded(path);
    EXPECT_EQ(reloaded.string(QStringLiteral("K_CPU_NAME")), QStringLiteral("AMD Ryzen 7 5800X"));
    EXPECT_EQ(reloaded.integer(QStringLiteral("CPU_TOTAL_SCORE")), 12220);
    EXPECT_DOUBLE_EQ(reloaded.real(QStringLiteral("memSpeed")), 3200.5);
    EXPECT_TRUE(reloaded.boolean(QStringLiteral("CPU_TEST_COMPLETE")));
    EXPECT_EQ(reloaded.stringList(QStringLiteral("names")), (QStringList{"a", "b"}));
    EXPECT_TRUE(reloaded.remove(QStringLiteral("names")));
    EXPECT_FALSE(UserDefaults(path).contains(QStringLiteral("names")));
}

TEST(UserDefaults, ValueOfAnotherTypeReadsAsTheCallersDefault) {
    TempTree home;
    const QString path =
        home.write(QStringLiteral("defaults.json"),
                   R"({"text": 5, "flag": "yes", "fraction": 2.5, "list": ["a", 1], "number": "12"})");
    UserDefaults store(path);
    EXPECT_EQ(store.string(QStringLiteral("text"), QStringLiteral("Unknow")), QStringLiteral("Unknow"));
    EXPECT_FALSE(store.boolean(QStringLiteral("flag"), false));
    EXPECT_EQ(store.integer(QStringLiteral("fraction"), -1), -1);
    EXPECT_DOUBLE_EQ(store.real(QStringLiteral("fraction")), 2.5);
    EXPECT_EQ(store.stringList(QStringLiteral("list"), {QStringLiteral("d")}), QStringList{QStringLiteral("d")});
    EXPECT_EQ(store.integer(QStringLiteral("number"), 7), 7);
    EXPECT_EQ(store.integer(QStringLiteral("missing"), 3), 3);
    EXPECT_FALSE(store.setReal(QStringLiteral("bad"), std::nan("")));
    EXPECT_FALSE(store.contains(QStringLiteral("bad")));
}

TEST(UserDefaults, CorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    TempTree home;
    const QString path = home.write(QStringLiteral("defaults.json"), "{\"CPU_TOTAL_SCORE\": 12");
    UserDefaults store(path);
    EXPECT_FALSE(store.contains(QStringLiteral("CPU_TOTAL_SCORE")));
    const QStringList aside = QDir(home.path()).entryList({QStringLiteral("defaults.json.corrupt-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(home.path(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{\"CPU_TOTAL_SCORE\": 12"));
    EXPECT_TRUE(store.setInteger(QStringLiteral("CPU_TOTAL_SCORE"), 1));
    EXPECT_EQ(UserDefaults(path).integer(QStringLiteral("CPU_TOTAL_SCORE")), 1);
}

TEST(UserDefaults, StandardPathFollowsXdgConfigHome) {
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg-test");
    EXPECT_EQ(UserDefaults::standardPath(), QStringLiteral("/tmp/xdg-test/Tarvik/defaults.json"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserDefaults::standardPath(), QDir::homePath() + QStringLiteral("/.config/Tarvik/defaults.json"));
    if (!saved.isNull()) {
        qputenv("XDG_CONFIG_HOME", saved);
    }
}
