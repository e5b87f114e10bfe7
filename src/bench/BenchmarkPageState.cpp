/*
 * Keeps the three panel states of the benchmark page and the figures of its all-test result panel,
 * and reads completed results through a ScoreStore built on the same UserDefaults. restore sets
 * panels from the store. runStarted and runFinished then move each panel between testing, done and
 * notTested as runs report. The all-test id ties later reports to the latest sequence.
 */
#include "bench/BenchmarkPageState.h"

#include "bench/BenchmarkReports.h"

namespace tarvik {

BenchmarkPageState::BenchmarkPageState(UserDefaults& defaults)
    : m_defaults(defaults)
    , m_store(defaults) {}

StoredBenchmarkResults BenchmarkPageState::restore() {
    StoredBenchmarkResults stored;
    stored.cpuName = m_store.cpuName();
    stored.gpuName = m_store.gpuName();
    stored.memName = m_store.memName();
    stored.hddName = m_store.hddName();
    if (m_store.cpuTestComplete()) {
        stored.cpu = StoredBenchmarkResults::Cpu{m_store.cpuTotalScore(), m_store.cpuSingleScore()};
        m_cpu = PanelState::done;
    }
    if (m_store.memTestComplete()) {
        stored.memoryScore = m_store.memTotalScore();
        m_memory = PanelState::done;
    }
    if (m_store.hddTestComplete()) {
        stored.disk = StoredBenchmarkResults::Disk{m_store.hddTotalScore(), m_store.hddWriteScore(),
                                                   m_store.hddReadScore(), storedDiskTable()};
        m_disk = PanelState::done;
    }
    return stored;
}

PanelState BenchmarkPageState::panel(BenchmarkKind kind) const {
    // stateOf only picks a member, so the cast lets this const reader share it; the state is
    // returned by value.
    return const_cast<BenchmarkPageState*>(this)->stateOf(kind);
}

PanelState& BenchmarkPageState::stateOf(BenchmarkKind kind) {
    switch (kind) {
    case BenchmarkKind::cpu:
        return m_cpu;
    case BenchmarkKind::memory:
        return m_memory;
    case BenchmarkKind::disk:
        // Disk, and any value outside the three kinds, falls through to m_disk.
        break;
    }
    return m_disk;
}

void BenchmarkPageState::runStarted(BenchmarkKind kind) {
    stateOf(kind) = PanelState::testing;
}

bool BenchmarkPageState::runFinished(const RunOutcome& outcome) {
    const bool completed = outcome.status == RunStatus::completed;
    stateOf(outcome.kind) = completed ? PanelState::done : PanelState::notTested;
    return completed;
}

// Only the CPU panel is reset here; the other panels change when their run's runFinished arrives.
void BenchmarkPageState::cancelRequested(TRVKCancelType type) {
    if (type == TRVKCancelType::cpu) {
        m_cpu = PanelState::notTested;
    }
}

void BenchmarkPageState::allTestStarted(RunId run) {
    m_allTest = run;
}

bool BenchmarkPageState::isFollowedAllTest(RunId run) const {
    return m_allTest == run;
}

// An older id leaves the followed run untouched, so the late end of a cancelled sequence cannot
// clear the current one.
void BenchmarkPageState::allTestEnded(RunId run) {
    if (m_allTest == run) {
        m_allTest.reset();
    }
}

void BenchmarkPageState::cpuResultShown(double multiCoreScore, double singleCoreScore) {
    // The total goes through the display text, so the overall score adds the same whole number the
    // page shows. Example: 1234.4 + 100.3 = 1334.7 is formatted as "1335" and stored as 1335.
    m_shownCpuTotal = formatScore(multiCoreScore + singleCoreScore).toLongLong();
}

void BenchmarkPageState::memoryResultShown(qint64 score) {
    m_shownMemoryScore = score;
}

qint64 BenchmarkPageState::overallScore(qint64 diskTotalScore) const {
    // The disk total is passed in, while the other two are the values last shown.
    return diskTotalScore + m_shownMemoryScore + m_shownCpuTotal;
}

DiskTable BenchmarkPageState::storedDiskTable() const {
    DiskTable table;
    table.write = m_store.hddWriteInfo();
    table.read = m_store.hddReadInfo();
    return table;
}

QString BenchmarkPageState::storedMemorySpeed() const {
    return m_store.memSpeed();
}

} // namespace tarvik
