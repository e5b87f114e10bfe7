#pragma once

#include "bench/BenchmarkTypes.h"
#include "util/StoredKeys.h"

#include <QString>
#include <QStringList>

namespace tarvik {

class UserDefaults;

// Typed access to the benchmark keys (util/StoredKeys.h): each reader gives the key's fallback when
// the value is absent or of another type. Writers store a whole run at once; nothing removes a key.
class ScoreStore final {
public:
    explicit ScoreStore(UserDefaults& defaults);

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
    UserDefaults& m_defaults;
};

} // namespace tarvik
