/*
 * These tests cover UserDefaults, a typed key-value store kept as one JSON object in a file.
 * Setters report whether the value was saved. Getters return the caller's default when a key is
 * missing or holds a JSON value of another type. A file that does not parse is moved aside next to
 * itself, and the store starts empty. Each save merges into the file's current contents, so
 * several stores or processes on one file keep each other's keys, and reads reflect what others
 * saved. standardPath comes from XDG_CONFIG_HOME or ~/.config.
 */
#include "util/UserDefaults.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using tarvik::UserDefaults;
using tarvik::test::TempTree;

TEST(UserDefaults, ValuesSurviveAReloadWithTheirTypes) {
    TempTree home;
    // The config/Tarvik folders do not exist yet, so the first save must create them.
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
    // A fresh store on the same file no longer has the key, so removal is saved like a set.
    EXPECT_FALSE(UserDefaults(path).contains(QStringLiteral("names")));
}

TEST(UserDefaults, ValueOfAnotherTypeReadsAsTheCallersDefault) {
    TempTree home;
    const QString path = home.write(QStringLiteral("defaults.json"),
                                    R"({"text": 5, "flag": "yes", "fraction": 2.5, "list": ["a", 1], "number": "12"})");
    UserDefaults store(path);
    EXPECT_EQ(store.string(QStringLiteral("text"), QStringLiteral("Unknow")), QStringLiteral("Unknow"));
    EXPECT_FALSE(store.boolean(QStringLiteral("flag"), false));
    // 2.5 is not a whole number, so integer() gives the default while real() reads it.
    EXPECT_EQ(store.integer(QStringLiteral("fraction"), -1), -1);
    EXPECT_DOUBLE_EQ(store.real(QStringLiteral("fraction")), 2.5);
    // One non-string element makes the whole list read as the default.
    EXPECT_EQ(store.stringList(QStringLiteral("list"), {QStringLiteral("d")}), QStringList{QStringLiteral("d")});
    // A numeric string is not converted to an integer.
    EXPECT_EQ(store.integer(QStringLiteral("number"), 7), 7);
    EXPECT_EQ(store.integer(QStringLiteral("missing"), 3), 3);
    // JSON has no NaN, so setReal refuses it and stores nothing.
    EXPECT_FALSE(store.setReal(QStringLiteral("bad"), std::nan("")));
    EXPECT_FALSE(store.contains(QStringLiteral("bad")));
}

TEST(UserDefaults, CorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    TempTree home;
    // The content is truncated JSON (no closing brace).
    const QString path = home.write(QStringLiteral("defaults.json"), "{\"CPU_TOTAL_SCORE\": 12");
    UserDefaults store(path);
    EXPECT_FALSE(store.contains(QStringLiteral("CPU_TOTAL_SCORE")));
    // Exactly one file named defaults.json.corrupt-<suffix> must exist beside the original.
    const QStringList aside = QDir(home.path()).entryList({QStringLiteral("defaults.json.corrupt-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(home.path(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The aside file keeps the corrupt bytes unchanged.
    EXPECT_EQ(kept.readAll(), QByteArray("{\"CPU_TOTAL_SCORE\": 12"));
    // After moving the bad file aside, the store still saves to the original path.
    EXPECT_TRUE(store.setInteger(QStringLiteral("CPU_TOTAL_SCORE"), 1));
    EXPECT_EQ(UserDefaults(path).integer(QStringLiteral("CPU_TOTAL_SCORE")), 1);
}

TEST(UserDefaults, StandardPathFollowsXdgConfigHome) {
    // The old value is saved and restored for later tests; isNull tells an unset variable from an
    // empty one.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg-test");
    EXPECT_EQ(UserDefaults::standardPath(), QStringLiteral("/tmp/xdg-test/Tarvik/defaults.json"));
    qunsetenv("XDG_CONFIG_HOME");
    // With the variable unset, the path falls back to ~/.config.
    EXPECT_EQ(UserDefaults::standardPath(), QDir::homePath() + QStringLiteral("/.config/Tarvik/defaults.json"));
    if (!saved.isNull()) {
        qputenv("XDG_CONFIG_HOME", saved);
    }
}

// Two stores on one file stand for two processes: each save merges into what the other saved.
TEST(UserDefaults, ASaveKeepsKeysAnotherStoreSavedMeanwhile) {
    TempTree home;
    const QString path = home.path(QStringLiteral("Tarvik/defaults.json"));
    UserDefaults window(path);
    UserDefaults cli(path);
    ASSERT_TRUE(window.setInteger(QStringLiteral("CPU_TOTAL_SCORE"), 12220));
    ASSERT_TRUE(cli.setInteger(QStringLiteral("MEM_TOTAL_SCORE"), 3200));
    // Without merging, this save from `window` would overwrite the key that `cli` saved in
    // between.
    ASSERT_TRUE(window.setString(QStringLiteral("K_CPU_NAME"), QStringLiteral("Ryzen")));

    const UserDefaults fresh(path);
    EXPECT_EQ(fresh.integer(QStringLiteral("CPU_TOTAL_SCORE")), 12220);
    EXPECT_EQ(fresh.integer(QStringLiteral("MEM_TOTAL_SCORE")), 3200);
    EXPECT_EQ(fresh.string(QStringLiteral("K_CPU_NAME")), QStringLiteral("Ryzen"));
    // A store reads what another saved after it had loaded, and a removal is carried like a set.
    EXPECT_EQ(cli.integer(QStringLiteral("CPU_TOTAL_SCORE")), 12220);
    ASSERT_TRUE(cli.remove(QStringLiteral("CPU_TOTAL_SCORE")));
    // The removal made through `cli` is seen by `window` while MEM_TOTAL_SCORE survives.
    EXPECT_FALSE(window.contains(QStringLiteral("CPU_TOTAL_SCORE")));
    EXPECT_EQ(window.integer(QStringLiteral("MEM_TOTAL_SCORE")), 3200);
}

TEST(UserDefaults, ConcurrentWriterProcessesKeepEveryKey) {
    TempTree home;
    const QString path = home.path(QStringLiteral("Tarvik/defaults.json"));
    constexpr int kWriters = 3;
    constexpr int kWrites = 300;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 0; w < kWriters; ++w) {
        auto process = std::make_unique<QProcess>();
        // The helpers' error output goes to the test log.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(
            QStringLiteral(TARVIK_PROCESS_HELPER),
            {QStringLiteral("defaults-writer"), path, QStringLiteral("w%1-").arg(w), QString::number(kWrites)});
        ASSERT_TRUE(process->waitForStarted());
        writers.push_back(std::move(process));
    }
    // Meanwhile every read of the file is a whole JSON object, never a half-written one.
    int reads = 0;
    const auto running = [&] {
        return std::any_of(writers.begin(), writers.end(),
                           [](const auto& p) { return p->state() != QProcess::NotRunning; });
    };
    // Polls the file while any writer runs; every read must be a whole JSON object.
    while (running()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
            ASSERT_EQ(error.error, QJsonParseError::NoError) << bytes.constData();
            ASSERT_TRUE(document.isObject());
            ++reads;
        }
        for (const auto& process : writers) {
            // A short wait updates each QProcess's state and paces the polling loop.
            process->waitForFinished(5);
        }
    }
    for (const auto& process : writers) {
        ASSERT_EQ(process->exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(process->exitCode(), 0);
    }
    const UserDefaults result(path);
    int missing = 0;
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kWrites; ++i) {
            // Each key w<writer>-<i> must hold i, so a lost write counts as missing.
            missing += result.integer(QStringLiteral("w%1-%2").arg(w).arg(i), -1) == i ? 0 : 1;
        }
        // No key named w<writer>-gone may remain in the final file.
        EXPECT_FALSE(result.contains(QStringLiteral("w%1-gone").arg(w)));
    }
    EXPECT_EQ(missing, 0);
    // At least one read must have happened while writers ran, or the check above proved nothing.
    EXPECT_GT(reads, 0);
}
