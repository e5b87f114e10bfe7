#pragma once

#include "bench/BenchmarkTypes.h"
#include "bench/ScoreStore.h"
#include "bench/TRVKCancelType.h"

#include <QString>

#include <optional>

namespace tarvik {

class UserDefaults;

// The state of a panel of the benchmark page.
enum class PanelState { notTested, testing, done };

// What the store holds for the benchmark page when it opens: the component names for the result
// panel and the results of the runs that completed. The all-test result panel shows when all
// three did.
struct StoredBenchmarkResults {
    QString cpuName;
    QString gpuName;
    QString memName;
    QString hddName;
    struct Cpu {
        double multiCoreScore = 0;
        double singleCoreScore = 0;
    };
    struct Disk {
        qint64 totalScore = 0;
        qint64 writeScore = 0;
        qint64 readScore = 0;
        DiskTable table;
    };
    std::optional<Cpu> cpu;
    std::optional<qint64> memoryScore;
    std::optional<Disk> disk;

    bool allTestComplete() const { return cpu && memoryScore && disk; }
};

// The benchmark page without its widgets: the three panel states, the restore from the store, the
// figures of the all-test result panel, which all-test run the page follows, and the upload policy.
// Used on the page's (main) thread only.
class BenchmarkPageState final {
public:
    explicit BenchmarkPageState(UserDefaults& defaults);

    // Reads the store and marks the panels whose run completed as done.
    StoredBenchmarkResults restore();

    PanelState panel(BenchmarkKind kind) const;

    // A run began: its panel is testing.
    void runStarted(BenchmarkKind kind);
    // A run ended: a completed run's panel is done, any other goes back to not tested. Gives
    // whether the outcome is to be uploaded (a completed run; a cancelled or failed one stored
    // nothing and sends nothing).
    bool runFinished(const RunOutcome& outcome);
    // A cancel request of the page: the CPU cancel resets the CPU panel at once; the others wait
    // for the run's end.
    void cancelRequested(TRVKCancelType type);

    // The all-test run the page follows: the latest started. Reports of an older (cancelled) one
    // change nothing on the page.
    void allTestStarted(RunId run);
    bool isFollowedAllTest(RunId run) const;
    // The all-test run it follows ended.
    void allTestEnded(RunId run);

    // The figures of the all-test result panel: the CPU total (both scores together) and the
    // memory score as last shown, and the overall score with a disk total.
    void cpuResultShown(double multiCoreScore, double singleCoreScore);
    void memoryResultShown(qint64 score);
    qint64 overallScore(qint64 diskTotalScore) const;

    // The stored disk table (what a disk run that stored nothing leaves), and the stored memory speed.
    DiskTable storedDiskTable() const;
    QString storedMemorySpeed() const;

    UserDefaults& defaults() const { return m_defaults; }

private:
    PanelState& stateOf(BenchmarkKind kind);

    UserDefaults& m_defaults;
    ScoreStore m_store;
    PanelState m_cpu = PanelState::notTested;
    PanelState m_memory = PanelState::notTested;
    PanelState m_disk = PanelState::notTested;
    std::optional<RunId> m_allTest;
    qint64 m_shownCpuTotal = 0;
    qint64 m_shownMemoryScore = 0;
};

} // namespace tarvik
