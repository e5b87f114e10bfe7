// The benchmark page's state without its widgets: restore from the store, panel states through
// runs and cancels, the all-test run it follows, the overall score and the upload policy.
#include "bench/BenchmarkPageState.h"
#include "bench/ScoreStore.h"
#include "support/Fixtures.h"
#include "util/UserDefaults.h"

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

// Each test gets a fresh temporary tree with a UserDefaults file, defaults.json, inside it. Stored
// scores therefore never carry over from one test to the next.
class PageState : public ::testing::Test {
protected:
    PageState()
        : defaults(home.path(QStringLiteral("defaults.json"))) {}

    // storeDisk writes through ScoreStore into the same defaults that the page state under test
    // restores from. It uses four info cells per side, the shape of the stored disk table.
    void storeDisk() {
        DiskResult disk;
        disk.totalScore = 1500;
        disk.writeScore = 4000;
        disk.readScore = 4900;
        disk.writeInfo = QStringList{"w0", "w1", "w2", "w3"};
        disk.readInfo = QStringList{"r0", "r1", "r2", "r3"};
        ScoreStore(defaults).storeDiskResult(disk);
    }

    test::TempTree home;
    UserDefaults defaults;
};

// outcome builds the smallest outcome a panel reacts to. Only a completed CPU run carries a
// CpuResult; cancelled and failed outcomes carry no result.
RunOutcome outcome(BenchmarkKind kind, RunStatus status) {
    RunOutcome result;
    result.kind = kind;
    result.status = status;
    if (status == RunStatus::completed && kind == BenchmarkKind::cpu) {
        result.cpu = CpuResult{};
    }
    return result;
}

} // namespace

TEST_F(PageState, RestoreWithNothingStoredLeavesEveryPanelUntested) {
    BenchmarkPageState state(defaults);
    const StoredBenchmarkResults stored = state.restore();
    // With nothing stored, the CPU name comes back as "Unknow", and no CPU, memory or disk result
    // is present.
    EXPECT_EQ(stored.cpuName, QStringLiteral("Unknow"));
    EXPECT_FALSE(stored.cpu || stored.memoryScore || stored.disk);
    EXPECT_FALSE(stored.allTestComplete());
    for (BenchmarkKind kind : {BenchmarkKind::cpu, BenchmarkKind::memory, BenchmarkKind::disk}) {
        EXPECT_EQ(state.panel(kind), PanelState::notTested);
    }
    // Even with nothing stored, the disk table restores as four empty cells rather than an empty
    // list.
    EXPECT_EQ(state.storedDiskTable().write, QStringList(4, QString()));
}

// The inner block ends the first page state before the memory score is stored. The second page
// state then restores from defaults that hold all three results, which is the only case where
// allTestComplete is true.
TEST_F(PageState, RestoreMarksCompletedRunsDoneAndTheAllTestOnlyWithAllThree) {
    ScoreStore(defaults).storeCpuScores(12220, 3666);
    storeDisk();
    {
        BenchmarkPageState state(defaults);
        const StoredBenchmarkResults stored = state.restore();
        ASSERT_TRUE(stored.cpu && stored.disk);
        EXPECT_EQ(stored.cpu->multiCoreScore, 12220);
        EXPECT_EQ(stored.disk->writeScore, 4000);
        EXPECT_EQ(stored.disk->table.read.at(3), QStringLiteral("r3"));
        EXPECT_FALSE(stored.allTestComplete());
        EXPECT_EQ(state.panel(BenchmarkKind::cpu), PanelState::done);
        EXPECT_EQ(state.panel(BenchmarkKind::memory), PanelState::notTested);
        EXPECT_EQ(state.panel(BenchmarkKind::disk), PanelState::done);
    }
    ScoreStore(defaults).storeMemoryScore(20370);
    BenchmarkPageState state(defaults);
    EXPECT_TRUE(state.restore().allTestComplete());
}

TEST_F(PageState, RunsMoveThePanelsAndOnlyCompletedRunsAreUploaded) {
    struct Case {
        RunStatus status;
        PanelState after;
        bool upload;
    };
    // runFinished returns whether to upload. A completed run goes to done and uploads. A cancelled
    // or failed run goes back to notTested and uploads nothing. Only the run's own panel moves;
    // memory stays notTested throughout.
    for (const Case& c :
         {Case{RunStatus::completed, PanelState::done, true}, Case{RunStatus::cancelled, PanelState::notTested, false},
          Case{RunStatus::failed, PanelState::notTested, false}}) {
        BenchmarkPageState state(defaults);
        state.runStarted(BenchmarkKind::cpu);
        EXPECT_EQ(state.panel(BenchmarkKind::cpu), PanelState::testing);
        EXPECT_EQ(state.runFinished(outcome(BenchmarkKind::cpu, c.status)), c.upload);
        EXPECT_EQ(state.panel(BenchmarkKind::cpu), c.after);
        EXPECT_EQ(state.panel(BenchmarkKind::memory), PanelState::notTested);
    }
}

// A cancel of type all leaves the memory panel in testing until its run reports its end. A CPU
// cancel sets the CPU panel to notTested at once.
TEST_F(PageState, OnlyTheCpuCancelResetsItsPanelAtOnce) {
    BenchmarkPageState state(defaults);
    state.runStarted(BenchmarkKind::memory);
    state.cancelRequested(TRVKCancelType::all);
    EXPECT_EQ(state.panel(BenchmarkKind::memory), PanelState::testing) << "it waits for the run's end";
    state.runStarted(BenchmarkKind::cpu);
    state.cancelRequested(TRVKCancelType::cpu);
    EXPECT_EQ(state.panel(BenchmarkKind::cpu), PanelState::notTested);
}

// Only the most recently started all-test id is followed, and only until it ends. Ending the older
// id 1 does not stop following id 2.
TEST_F(PageState, ReportsOfAnOlderAllTestRunAreNotFollowed) {
    BenchmarkPageState state(defaults);
    EXPECT_FALSE(state.isFollowedAllTest(1));
    state.allTestStarted(1);
    state.allTestStarted(2); // the first was cancelled and a new one started
    EXPECT_FALSE(state.isFollowedAllTest(1));
    state.allTestEnded(1);
    EXPECT_TRUE(state.isFollowedAllTest(2));
    state.allTestEnded(2);
    EXPECT_FALSE(state.isFollowedAllTest(2));
}

// The overall score is the shown multi-core and single-core CPU scores plus the shown memory score
// plus the disk total passed in: 12220 + 3666 + 20370 + 1500 = 37756. Figures never shown count as
// 0.
TEST_F(PageState, OverallScoreAddsTheShownCpuAndMemoryFiguresToTheDiskTotal) {
    BenchmarkPageState state(defaults);
    EXPECT_EQ(state.overallScore(1500), 1500) << "nothing shown counts as 0";
    state.cpuResultShown(12220, 3666);
    state.memoryResultShown(20370);
    EXPECT_EQ(state.overallScore(1500), 15886 + 20370 + 1500);
}
