/*
 * Tests ScoreStore over a UserDefaults backed by a JSON file. Reading absent keys, or keys whose
 * JSON value has the wrong type, gives each getter's default. The store methods write every key
 * with its proper type, so a second UserDefaults opened on the same file reads back exactly what
 * was stored.
 */
#include "bench/ScoreStore.h"
#include "support/Fixtures.h"
#include "util/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tarvik;

// Name getters fall back to "Unknow", numbers to 0, memSpeed to an empty string, flags to false,
// and the info lists to four empty strings. This happens whether the key is absent, like the hdd
// name, or holds a wrong type.
TEST(ScoreStore, AbsentOrMistypedKeysReadAsTheirDefaults) {
    test::TempTree home;
    // Every key holds a value of the wrong type.
    home.write(QStringLiteral("defaults.json"), R"({
        "K_CPU_NAME": 1, "K_GPU_NAME": true, "K_MEM_SIZE": "16", "K_MEM_CHANNEL": 2.5, "memSpeed": 3200,
        "CPU_TOTAL_SCORE": "12220", "CPU_TEST_COMPLETE": 1, "MEM_TOTAL_SCORE": 20370.5,
        "HDD_WRITE_INFO": ["a", "b"], "HDD_READ_INFO": "x", "HDD_TEST_COMPLETE": "true"})");
    UserDefaults defaults(home.path(QStringLiteral("defaults.json")));
    const ScoreStore store(defaults);
    const QStringList fourEmpty(4, QString());
    EXPECT_EQ(store.cpuName(), QStringLiteral("Unknow"));
    EXPECT_EQ(store.gpuName(), QStringLiteral("Unknow"));
    EXPECT_EQ(store.memName(), QStringLiteral("Unknow"));
    EXPECT_EQ(store.hddName(), QStringLiteral("Unknow"));
    EXPECT_EQ(store.memSize(), 0);
    EXPECT_EQ(store.memChannel(), 0);
    EXPECT_EQ(store.memSpeed(), QString());
    EXPECT_EQ(store.cpuTotalScore(), 0.0);
    EXPECT_EQ(store.cpuSingleScore(), 0.0);
    EXPECT_FALSE(store.cpuTestComplete());
    EXPECT_EQ(store.memTotalScore(), 0);
    EXPECT_FALSE(store.memTestComplete());
    EXPECT_EQ(store.gpuTotalScore(), 0.0);
    EXPECT_EQ(store.hddTotalScore(), 0);
    // A stored list of two strings does not count: the read gives four empty strings.
    EXPECT_EQ(store.hddWriteInfo(), fourEmpty);
    EXPECT_EQ(store.hddReadInfo(), fourEmpty);
    EXPECT_FALSE(store.hddTestComplete());
}

TEST(ScoreStore, WritesEachKeyWithItsType) {
    test::TempTree home;
    const QString file = home.path(QStringLiteral("defaults.json"));
    {
        UserDefaults defaults(file);
        ScoreStore store(defaults);
        // storeCpuScores takes the total and the single-core score, and it also sets
        // cpuTestComplete.
        ASSERT_TRUE(store.storeCpuScores(12220.5, 3666));
        ASSERT_TRUE(store.storeMemoryScore(20370));
        DiskResult disk;
        disk.totalScore = 1500;
        disk.readScore = 900;
        disk.writeScore = 600;
        disk.read4kScore = 12.5;
        disk.writeInfo = QStringList{QStringLiteral("1.00 MB/s"), QStringLiteral("2"), QStringLiteral("3"),
                                     QStringLiteral("1.234 ms")};
        disk.readInfo = disk.writeInfo;
        ASSERT_TRUE(store.storeDiskResult(disk));
    }
    UserDefaults reread(file);
    const ScoreStore store(reread);
    EXPECT_EQ(store.cpuTotalScore(), 12220.5);
    // The integer 3666 reads back as the double 3666.0.
    EXPECT_EQ(store.cpuSingleScore(), 3666.0);
    EXPECT_TRUE(store.cpuTestComplete());
    EXPECT_EQ(store.memTotalScore(), 20370);
    EXPECT_TRUE(store.memTestComplete());
    EXPECT_EQ(store.hddTotalScore(), 1500);
    EXPECT_EQ(store.hddReadScore(), 900);
    EXPECT_EQ(store.hddWriteScore(), 600);
    // The fractional 4K read score survives as a real.
    EXPECT_EQ(reread.real(StoredKeys::hddRead4kScore.name), 12.5);
    EXPECT_EQ(store.hddWriteInfo().last(), QStringLiteral("1.234 ms"));
    EXPECT_TRUE(store.hddTestComplete());
}
