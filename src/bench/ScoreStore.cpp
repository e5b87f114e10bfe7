#include "bench/ScoreStore.h"

#include "util/UserDefaults.h"

namespace tarvik {

namespace {

constexpr int kTableRows = 4;

} // namespace

ScoreStore::ScoreStore(UserDefaults& defaults)
    : m_defaults(defaults) {}

QString ScoreStore::cpuName() const {
    return m_defaults.string(ScoreKeys::cpuName, unknownName);
}

QString ScoreStore::gpuName() const {
    return m_defaults.string(ScoreKeys::gpuName, unknownName);
}

QString ScoreStore::memName() const {
    return m_defaults.string(ScoreKeys::memName, unknownName);
}

QString ScoreStore::hddName() const {
    return m_defaults.string(ScoreKeys::hddName, unknownName);
}

qint64 ScoreStore::memSize() const {
    return m_defaults.integer(ScoreKeys::memSize, 0);
}

qint64 ScoreStore::memChannel() const {
    return m_defaults.integer(ScoreKeys::memChannel, 0);
}

QString ScoreStore::memSpeed() const {
    return m_defaults.string(ScoreKeys::memSpeed, QString());
}

double ScoreStore::cpuTotalScore() const {
    return m_defaults.real(ScoreKeys::cpuTotalScore, 0.0);
}

double ScoreStore::cpuSingleScore() const {
    return m_defaults.real(ScoreKeys::cpuSingleScore, 0.0);
}

bool ScoreStore::cpuTestComplete() const {
    return m_defaults.boolean(ScoreKeys::cpuTestComplete, false);
}

qint64 ScoreStore::memTotalScore() const {
    return m_defaults.integer(ScoreKeys::memTotalScore, 0);
}

bool ScoreStore::memTestComplete() const {
    return m_defaults.boolean(ScoreKeys::memTestComplete, false);
}

double ScoreStore::gpuTotalScore() const {
    return m_defaults.real(ScoreKeys::gpuTotalScore, 0.0);
}

qint64 ScoreStore::hddTotalScore() const {
    return m_defaults.integer(ScoreKeys::hddTotalScore, 0);
}

qint64 ScoreStore::hddReadScore() const {
    return m_defaults.integer(ScoreKeys::hddReadScore, 0);
}

qint64 ScoreStore::hddWriteScore() const {
    return m_defaults.integer(ScoreKeys::hddWriteScore, 0);
}

QStringList ScoreStore::tableColumn(const QString& key) const {
    const QStringList empty(kTableRows, QString());
    const QStringList column = m_defaults.stringList(key, empty);
    // The table has four rows; a list of another length is not a column of it.
    return column.size() == kTableRows ? column : empty;
}

QStringList ScoreStore::hddWriteInfo() const {
    return tableColumn(ScoreKeys::hddWriteInfo);
}

QStringList ScoreStore::hddReadInfo() const {
    return tableColumn(ScoreKeys::hddReadInfo);
}

bool ScoreStore::hddTestComplete() const {
    return m_defaults.boolean(ScoreKeys::hddTestComplete, false);
}

bool ScoreStore::storeCpuScores(double multiCoreScore, double singleCoreScore) {
    const bool saved = m_defaults.setReal(ScoreKeys::cpuTotalScore, multiCoreScore) &&
                       m_defaults.setReal(ScoreKeys::cpuSingleScore, singleCoreScore);
    return saved && m_defaults.setBoolean(ScoreKeys::cpuTestComplete, true);
}

bool ScoreStore::storeMemoryScore(qint64 score) {
    return m_defaults.setInteger(ScoreKeys::memTotalScore, score) &&
           m_defaults.setBoolean(ScoreKeys::memTestComplete, true);
}

bool ScoreStore::storeDiskResult(const DiskResult& result) {
    bool saved = m_defaults.setInteger(ScoreKeys::hddTotalScore, result.totalScore);
    saved = saved && m_defaults.setInteger(ScoreKeys::hddReadScore, result.readScore);
    saved = saved && m_defaults.setInteger(ScoreKeys::hddWriteScore, result.writeScore);
    saved = saved && m_defaults.setReal(ScoreKeys::hddReadNormalScore, result.readNormalScore);
    saved = saved && m_defaults.setReal(ScoreKeys::hddRead4kScore, result.read4kScore);
    saved = saved && m_defaults.setReal(ScoreKeys::hddRead4k64Score, result.read4k64Score);
    saved = saved && m_defaults.setReal(ScoreKeys::hddWriteNormalScore, result.writeNormalScore);
    saved = saved && m_defaults.setReal(ScoreKeys::hddWrite4kScore, result.write4kScore);
    saved = saved && m_defaults.setReal(ScoreKeys::hddWrite4k64Score, result.write4k64Score);
    saved = saved && m_defaults.setBoolean(ScoreKeys::hddTestComplete, true);
    saved = saved && m_defaults.setStringList(ScoreKeys::hddWriteInfo, result.writeInfo);
    return saved && m_defaults.setStringList(ScoreKeys::hddReadInfo, result.readInfo);
}

} // namespace tarvik
