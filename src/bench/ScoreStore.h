#pragma once

#include "bench/BenchmarkTypes.h"

#include <QString>
#include <QStringList>

namespace tarvik {

class UserDefaults;

// The keys of the benchmark scores and component names in the user-defaults store.
namespace ScoreKeys {
inline const QString cpuName = QStringLiteral("K_CPU_NAME");
inline const QString gpuName = QStringLiteral("K_GPU_NAME");
inline const QString memName = QStringLiteral("K_MEM_NAME");
inline const QString hddName = QStringLiteral("K_HDD_NAME");
inline const QString memSize = QStringLiteral("K_MEM_SIZE");
inline const QString memChannel = QStringLiteral("K_MEM_CHANNEL");
inline const QString memSpeed = QStringLiteral("memSpeed");
inline const QString cpuTotalScore = QStringLiteral("CPU_TOTAL_SCORE");
inline const QString cpuSingleScore = QStringLiteral("CPU_SIGNLE_SCORE");
inline const QString cpuTestComplete = QStringLiteral("CPU_TEST_COMPLETE");
inline const QString memTotalScore = QStringLiteral("MEM_TOTAL_SCORE");
inline const QString memTestComplete = QStringLiteral("MEM_TEST_COMPLETE");
inline const QString gpuTotalScore = QStringLiteral("GPU_TOTAL_SCORE");
inline const QString hddTotalScore = QStringLiteral("HDD_TOTAL_SCORE");
inline const QString hddReadScore = QStringLiteral("HDD_READ_SCORE");
inline const QString hddWriteScore = QStringLiteral("HDD_WRITE_SCORE");
inline const QString hddReadNormalScore = QStringLiteral("HDD_READ_NORMAL_SCORE");
inline const QString hddRead4kScore = QStringLiteral("HDD_READ_4K_SCORE");
inline const QString hddRead4k64Score = QStringLiteral("HDD_READ_4K64_SCORE");
inline const QString hddWriteNormalScore = QStringLiteral("HDD_WRITE_NORMAL_SCORE");
inline const QString hddWrite4kScore = QStringLiteral("HDD_WRITE_4K_SCORE");
inline const QString hddWrite4k64Score = QStringLiteral("HDD_WRITE_4K64_SCORE");
inline const QString hddWriteInfo = QStringLiteral("HDD_WRITE_INFO");
inline const QString hddReadInfo = QStringLiteral("HDD_READ_INFO");
inline const QString hddTestComplete = QStringLiteral("HDD_TEST_COMPLETE");
} // namespace ScoreKeys

// Typed access to the benchmark keys: each reader gives the key's default when the value is
// absent or of another type ("Unknow" for names, 0 for numbers, false for flags, four empty texts
// for the disk table columns). Writers store a whole run at once; nothing removes a key.
class ScoreStore final {
public:
    explicit ScoreStore(UserDefaults& defaults);

    static inline const QString unknownName = QStringLiteral("Unknow");

    QString cpuName() const;
    QString gpuName() const;
    QString memName() const;
    QString hddName() const;
    qint64 memSize() const;
    qint64 memChannel() const;
    QString memSpeed() const;

    double cpuTotalScore() const;
    double cpuSingleScore() const;
    bool cpuTestComplete() const;
    qint64 memTotalScore() const;
    bool memTestComplete() const;
    double gpuTotalScore() const;
    qint64 hddTotalScore() const;
    qint64 hddReadScore() const;
    qint64 hddWriteScore() const;
    QStringList hddWriteInfo() const;
    QStringList hddReadInfo() const;
    bool hddTestComplete() const;

    // CPU_TOTAL_SCORE, CPU_SIGNLE_SCORE and CPU_TEST_COMPLETE = true.
    bool storeCpuScores(double multiCoreScore, double singleCoreScore);
    // MEM_TOTAL_SCORE and MEM_TEST_COMPLETE = true.
    bool storeMemoryScore(qint64 score);
    // The twelve HDD_ keys in the disk run's order: the three scores (total, read, write), the six
    // figures (read then write: sequential, 4K, 4K64), HDD_TEST_COMPLETE = true, then the write and
    // the read column of the table.
    bool storeDiskResult(const DiskResult& result);

private:
    QStringList tableColumn(const QString& key) const;

    UserDefaults& m_defaults;
};

} // namespace tarvik
