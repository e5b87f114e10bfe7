/*
 * Reads and writes the benchmark's stored keys through UserDefaults, each getter reading one
 * StoredKeys entry with readStored. Each store method writes one run's keys in a fixed order
 * together with its completion flag. The writes are chained with &&, so the first failed write
 * stops the rest and the method returns false, leaving the keys written before it in place.
 */
#include "bench/ScoreStore.h"

#include "util/StoredKeys.h"
#include "util/UserDefaults.h"

namespace tarvik {

// Holds a reference, so defaults must outlive the store.
ScoreStore::ScoreStore(UserDefaults& defaults)
    : m_defaults(defaults) {}

QString ScoreStore::cpuName() const {
    return readStored(m_defaults, StoredKeys::cpuName);
}

QString ScoreStore::gpuName() const {
    return readStored(m_defaults, StoredKeys::gpuName);
}

QString ScoreStore::memName() const {
    return readStored(m_defaults, StoredKeys::memName);
}

QString ScoreStore::hddName() const {
    return readStored(m_defaults, StoredKeys::hddName);
}

qint64 ScoreStore::memSize() const {
    return readStored(m_defaults, StoredKeys::memSize);
}

qint64 ScoreStore::memChannel() const {
    return readStored(m_defaults, StoredKeys::memChannel);
}

QString ScoreStore::memSpeed() const {
    return readStored(m_defaults, StoredKeys::memSpeed);
}

double ScoreStore::cpuTotalScore() const {
    return readStored(m_defaults, StoredKeys::cpuTotalScore);
}

double ScoreStore::cpuSingleScore() const {
    return readStored(m_defaults, StoredKeys::cpuSingleScore);
}

bool ScoreStore::cpuTestComplete() const {
    return readStored(m_defaults, StoredKeys::cpuTestComplete);
}

qint64 ScoreStore::memTotalScore() const {
    return readStored(m_defaults, StoredKeys::memTotalScore);
}

bool ScoreStore::memTestComplete() const {
    return readStored(m_defaults, StoredKeys::memTestComplete);
}

double ScoreStore::gpuTotalScore() const {
    return readStored(m_defaults, StoredKeys::gpuTotalScore);
}

qint64 ScoreStore::hddTotalScore() const {
    return readStored(m_defaults, StoredKeys::hddTotalScore);
}

qint64 ScoreStore::hddReadScore() const {
    return readStored(m_defaults, StoredKeys::hddReadScore);
}

qint64 ScoreStore::hddWriteScore() const {
    return readStored(m_defaults, StoredKeys::hddWriteScore);
}

// The write and read text lists are the table texts a disk run starts from.
QStringList ScoreStore::hddWriteInfo() const {
    return readStored(m_defaults, StoredKeys::hddWriteInfo);
}

QStringList ScoreStore::hddReadInfo() const {
    return readStored(m_defaults, StoredKeys::hddReadInfo);
}

// A disk run starts from the stored texts only when this flag is set.
bool ScoreStore::hddTestComplete() const {
    return readStored(m_defaults, StoredKeys::hddTestComplete);
}

// The completion flag is written only after both scores were saved.
bool ScoreStore::storeCpuScores(double multiCoreScore, double singleCoreScore) {
    const bool saved = writeStored(m_defaults, StoredKeys::cpuTotalScore, multiCoreScore) &&
                       writeStored(m_defaults, StoredKeys::cpuSingleScore, singleCoreScore);
    return saved && writeStored(m_defaults, StoredKeys::cpuTestComplete, true);
}

// A failed score write leaves the flag untouched.
bool ScoreStore::storeMemoryScore(qint64 score) {
    return writeStored(m_defaults, StoredKeys::memTotalScore, score) &&
           writeStored(m_defaults, StoredKeys::memTestComplete, true);
}

// Twelve keys in order: three scores, six per-phase figures, the flag, then the two text lists. A
// failed write skips every later key; if the hddReadScore write fails, only hddTotalScore has been
// updated.
bool ScoreStore::storeDiskResult(const DiskResult& result) {
    bool saved = writeStored(m_defaults, StoredKeys::hddTotalScore, result.totalScore);
    saved = saved && writeStored(m_defaults, StoredKeys::hddReadScore, result.readScore);
    saved = saved && writeStored(m_defaults, StoredKeys::hddWriteScore, result.writeScore);
    saved = saved && writeStored(m_defaults, StoredKeys::hddReadNormalScore, result.readNormalScore);
    saved = saved && writeStored(m_defaults, StoredKeys::hddRead4kScore, result.read4kScore);
    saved = saved && writeStored(m_defaults, StoredKeys::hddRead4k64Score, result.read4k64Score);
    saved = saved && writeStored(m_defaults, StoredKeys::hddWriteNormalScore, result.writeNormalScore);
    saved = saved && writeStored(m_defaults, StoredKeys::hddWrite4kScore, result.write4kScore);
    saved = saved && writeStored(m_defaults, StoredKeys::hddWrite4k64Score, result.write4k64Score);
    saved = saved && writeStored(m_defaults, StoredKeys::hddTestComplete, true);
    saved = saved && writeStored(m_defaults, StoredKeys::hddWriteInfo, result.writeInfo);
    return saved && writeStored(m_defaults, StoredKeys::hddReadInfo, result.readInfo);
}

} // namespace tarvik
