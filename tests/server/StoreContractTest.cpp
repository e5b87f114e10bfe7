// The store contract, run against every engine: SQLite always, PostgreSQL when TARVIK_TEST_POSTGRES
// names a cluster (.ci/run starts one).
#include "server/ServerHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace tarvik;
using namespace tarvik::test;
using server::Board;
using server::StoreResult;
using Engine = TestDatabase::Engine;

namespace {

// Fixed envelope time for every upload. Receive times are given as offsets from it, so nonce cuts
// and changedAt values can be checked exactly.
constexpr qint64 kT = 1700000000;

// Every upload shares version 1.0.0 and user id 0 and differs only in device uuid and nonce.
server::Envelope envelope(const QString& uuid, const QString& nonce) {
    return server::Envelope{uuid, nonce, kT, "1.0.0", "0", "", {}, {}, false};
}

// Takes multi-core before single-core, while CpuUpload is built with single first, so call sites
// read (multi, single).
server::ScoreUpload cpu(const QString& uuid, const QString& nonce, qint64 multi, qint64 single,
                        const QString& name = "Apple M1") {
    return server::CpuUpload{envelope(uuid, nonce), name, single, multi};
}

// The two middle scores are zero, so an overall entry in these tests equals cpuScore plus disk:
// 700 + 0 = 700 and 500 + 40 = 540.
server::ScoreUpload all(const QString& uuid, const QString& nonce, qint64 cpuScore, qint64 disk,
                        const QString& name = "Apple M1") {
    return server::AllTestUpload{envelope(uuid, nonce), name, cpuScore, 0, 0, disk, {}, {}};
}

server::ScoreUpload memory(const QString& uuid, const QString& nonce, qint64 score, const QString& name) {
    return server::MemoryUpload{envelope(uuid, nonce), name, score, 16, 2, {}, {}};
}

// A report whose processor name labels that uuid's board entries from then on.
server::DeviceReport report(const QString& uuid, const QString& nonce, const QString& processor) {
    server::DeviceReport report;
    report.envelope = envelope(uuid, nonce);
    report.cpu = processor;
    return report;
}

using Lines = std::vector<std::pair<std::string, qint64>>;

// Each TEST_P runs once per engine on a fresh database and store.
class StoreContract : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        // unavailable() returns a non-empty reason when the engine cannot be used here, and the
        // test is then skipped rather than failed.
        const QString why = TestDatabase::unavailable(GetParam());
        if (!why.isEmpty()) {
            GTEST_SKIP() << why.toStdString();
        }
        m_database = std::make_unique<TestDatabase>(GetParam());
        ASSERT_FALSE(m_database->location().isEmpty());
        m_store = open();
        ASSERT_TRUE(m_store);
    }
    // The store is dropped before the database, so no connection is still open on it when it is
    // torn down.
    void TearDown() override {
        m_store.reset();
        m_database.reset();
    }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only compile in functions
    // returning void; callers ASSERT on the result instead.
    std::unique_ptr<server::ScoreDatabase> open() {
        QString error;
        auto store = server::openScoreDatabase(m_database->location(), &error);
        EXPECT_TRUE(store) << error.toStdString();
        return store;
    }

    // Every line of a board, best first, as (processor, score).
    Lines board(Board board) {
        // Offset 0 with 1000 lines reaches past any board these tests build. A missing page is
        // recorded as a failure and yields no lines.
        const auto page = m_store->boardPage(board, 0, 1000);
        EXPECT_TRUE(page.has_value());
        Lines lines;
        for (const auto& line : page ? page->lines : QList<server::BoardLine>{}) {
            lines.emplace_back(line.processor.toStdString(), line.score);
        }
        return lines;
    }

    server::ScoreDatabase& store() { return *m_store; }

    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<server::ScoreDatabase> m_store;
};

} // namespace

TEST_P(StoreContract, ANonceIsSpentOnceWhicheverRequestOrConnectionTookIt) {
    EXPECT_EQ(store().storeScore(cpu("A", "nonce-1", 100, 10), kT), StoreResult::Stored);
    // Same nonce with different scores: refused, and the first result's 100 stays on the board.
    EXPECT_EQ(store().storeScore(cpu("A", "nonce-1", 900, 90), kT), StoreResult::Replayed);
    // Nonces are shared across kinds, so a device report that reuses a score's nonce is a replay
    // too.
    EXPECT_EQ(store().storeDeviceReport(report("A", "nonce-1", "x"), kT), StoreResult::Replayed);
    // A replay changes nothing: not the board, not the device's name.
    EXPECT_EQ(board(Board::CpuMulti), (Lines{{"Apple M1", 100}}));

    // Two stores on one database, as two server processes: each nonce is taken exactly once.
    auto second = open();
    ASSERT_TRUE(second);
    // Four writers, two per store, each walk the same 40 (uuid, nonce) pairs, so every nonce is
    // tried four times across two connections.
    constexpr int kNonces = 40;
    std::atomic<int> stored{0};
    std::atomic<int> replayed{0};
    std::vector<std::thread> writers;
    for (server::ScoreDatabase* db : {&store(), second.get(), &store(), second.get()}) {
        writers.emplace_back([&, db] {
            for (int i = 0; i < kNonces; ++i) {
                // A Failed result adds 0 to the replayed counter, so failures show up as missing
                // counts rather than extra replays.
                const StoreResult result = db->storeScore(
                    memory(QStringLiteral("D%1").arg(i), QStringLiteral("shared-%1").arg(i), i + 1, "M"), kT);
                (result == StoreResult::Stored ? stored : replayed) += result == StoreResult::Failed ? 0 : 1;
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    // Each nonce is stored once and refused three times: 40 stored and 3 × 40 = 120 replayed out
    // of 160 attempts.
    EXPECT_EQ(stored.load(), kNonces);
    EXPECT_EQ(replayed.load(), 3 * kNonces);
    EXPECT_EQ(store().counts()->memoryScores, kNonces);
    // Each Di is a distinct device, so all 40 stored results appear as separate board lines.
    EXPECT_EQ(board(Board::Memory).size(), std::size_t(kNonces));

    // Every envelope carries time kT, so a cut at kT + 1 forgets them all.
    store().forgetNoncesBefore(kT + 1);
    EXPECT_EQ(store().counts()->nonces, 0);
}

TEST_P(StoreContract, EachBoardKeepsEveryDevicesBestRankedResult) {
    // A default-built standing ranks the result; false in the first field holds it back, here with
    // a reason.
    const server::ResultStanding quarantined{false, QStringLiteral("implausible")};
    struct Step {
        server::ScoreUpload upload;
        server::ResultStanding standing;
    };
    const std::vector<Step> steps = {
        {cpu("A", "n01", 1000, 300), {}},
        // Better multi-core, worse single-core: each board keeps its own best.
        {cpu("A", "n02", 1500, 200), {}},
        // Worse on both, and an equal one: nothing moves.
        {cpu("A", "n03", 900, 100), {}},
        {cpu("A", "n04", 1500, 300, "Renamed"), {}},
        // Far better but quarantined: stored, never ranked.
        {cpu("A", "n05", 99999, 9999), quarantined},
        {cpu("Q", "n06", 50000, 5000), quarantined},
        {cpu("B", "n07", 1200, 400, "Intel i7"), {}},
        // Zero means not measured: no entry on the disk board, nor a zero on the overall one.
        {all("A", "n08", 700, 0), {}},
        {all("B", "n09", 0, 0, "Intel i7"), {}},
        {all("B", "n10", 500, 40, "Intel i7"), {}},
    };
    for (const Step& step : steps) {
        // Every upload is stored, the quarantined ones included.
        ASSERT_EQ(store().storeScore(step.upload, kT, step.standing), StoreResult::Stored);
    }
    // A's multi-core results are 1000, 1500, 900 and 1500 again. The tied n04 does not replace the
    // first 1500, so the name stays Apple M1. Q has only a quarantined result and is absent.
    EXPECT_EQ(board(Board::CpuMulti), (Lines{{"Apple M1", 1500}, {"Intel i7", 1200}}));
    // B's 400 ranks above A's 300, and A keeps n01's 300 against the tied n04.
    EXPECT_EQ(board(Board::CpuSingle), (Lines{{"Intel i7", 400}, {"Apple M1", 300}}));
    // B's first all-test scores 0 + 0 and is skipped, then 500 + 40 = 540 counts. A's 700 + 0 =
    // 700 counts.
    EXPECT_EQ(board(Board::Overall), (Lines{{"Apple M1", 700}, {"Intel i7", 540}}));
    // A's disk score is 0 and gets no entry; B's 40 is the only one.
    EXPECT_EQ(board(Board::Disk), (Lines{{"Intel i7", 40}}));
    EXPECT_EQ(board(Board::Memory), Lines{});
    // The quarantined results are kept all the same.
    EXPECT_EQ(store().counts()->cpuScores, 7);

    // A device report names the device's entries, and later results keep that name.
    ASSERT_EQ(store().storeDeviceReport(report("B", "n11", "Intel Core i7-8700"), kT + 5), StoreResult::Stored);
    // The result's own name Unknow does not replace the reported name. Its 1300 beats B's earlier
    // 1200.
    ASSERT_EQ(store().storeScore(cpu("B", "n12", 1300, 100, "Unknow"), kT + 6), StoreResult::Stored);
    EXPECT_EQ(board(Board::CpuMulti), (Lines{{"Apple M1", 1500}, {"Intel Core i7-8700", 1300}}));
    // The report also renames B's disk entry, though no new disk result arrived.
    EXPECT_EQ(board(Board::Disk), (Lines{{"Intel Core i7-8700", 40}}));

    // With 1 as the argument, the multi-core list holds only the top line.
    const auto ranking = store().ranking(1);
    ASSERT_TRUE(ranking);
    EXPECT_EQ(ranking->cpuMulti.size(), 1);
    EXPECT_EQ(ranking->cpuMulti.first().score, 1500);
}

TEST_P(StoreContract, PagesCountRanksFromTheirOffsetAndTellWhenTheBoardChanged) {
    QList<server::ImportedResult> results;
    for (int i = 0; i < 7; ++i) {
        // Seven devices with scores 100..700, empty nonces, and receive times kT..kT + 6.
        results.append({memory(QStringLiteral("D%1").arg(i), QString(), 100 * (i + 1), "M"), kT + i, {}});
    }
    ASSERT_TRUE(store().importResults(results));
    // Board order is 700, 600, 500, 400, 300, 200, 100. Offset 3 starts at the fourth line, and
    // ranks count from offset + 1: rank 4 holds 400, then 5 and 6.
    const auto page = store().boardPage(Board::Memory, 3, 3);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->lines.size(), 3);
    EXPECT_EQ(page->lines[0].rank, 4);
    EXPECT_EQ(page->lines[0].score, 400);
    EXPECT_EQ(page->lines[2].rank, 6);
    EXPECT_EQ(page->entries, -1); // no refresh yet
    // Before any refresh, changedAt is the latest receive time, kT + 6.
    EXPECT_EQ(page->changedAt, kT + 6);
    // Offset 7 equals the number of lines, so the page is empty.
    EXPECT_TRUE(store().boardPage(Board::Memory, 7, 3)->lines.isEmpty());

    // After a refresh the page reports the board's 7 entries and takes the refresh time as
    // changedAt.
    ASSERT_TRUE(store().refreshStatistics(kT + 100, false));
    const auto refreshed = store().boardPage(Board::Memory, 0, 3);
    EXPECT_EQ(refreshed->entries, 7);
    EXPECT_EQ(refreshed->changedAt, kT + 100);
}

TEST_P(StoreContract, StatisticsGivePerModelSpreadsAndDevicePercentiles) {
    QList<server::ImportedResult> results;
    // Ten devices of model "Ten" scoring 10..100 on the memory board, one "Solo" at 55.
    for (int i = 1; i <= 10; ++i) {
        results.append({memory(QStringLiteral("T%1").arg(i), QString(), 10 * i, "Ten"), kT, {}});
    }
    results.append({memory("S", QString(), 55, "Solo"), kT, {}});
    // Solo's only processor result: 500 multi-core and 50 single-core.
    results.append({cpu("S", QString(), 500, 50, "Solo"), kT, {}});
    ASSERT_TRUE(store().importResults(results));
    ASSERT_TRUE(store().refreshStatistics(kT + 10, false));

    const auto models = store().models(0, 10);
    ASSERT_TRUE(models);
    EXPECT_EQ(models->total, 2);
    EXPECT_EQ(models->refreshedAt, kT + 10);
    ASSERT_EQ(models->models.size(), 2);
    // Ten, with 10 devices, is listed before Solo.
    const server::ModelStatistics& ten = models->models[0];
    EXPECT_EQ(ten.processor, QStringLiteral("Ten"));
    EXPECT_EQ(ten.devices, 10);
    ASSERT_TRUE(ten.boards.contains(Board::Memory));
    // Nearest rank: p10 is the 1st of 10, the median the 5th, p90 the 9th.
    const server::ScoreSpread spread = ten.boards.value(Board::Memory);
    EXPECT_EQ((std::vector<qint64>{spread.count, spread.p10, spread.median, spread.p90}),
              (std::vector<qint64>{10, 10, 50, 90}));
    // No Ten device uploaded a processor result, so Ten has no processor spread at all.
    EXPECT_FALSE(ten.boards.contains(Board::CpuMulti));
    const server::ModelStatistics& solo = models->models[1];
    EXPECT_EQ(solo.devices, 1);
    // Solo has one sample, so its median is that sample.
    EXPECT_EQ(solo.boards.value(Board::CpuSingle).median, 50);
    // Offset 1 skips Ten and leaves only Solo.
    EXPECT_EQ(store().models(1, 10)->models.size(), 1);

    const auto device = store().device("S");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->processor, QStringLiteral("Solo"));
    // 55 beats 5 of the 11 memory scores; the only processor result beats none.
    EXPECT_NEAR(device->boards.value(Board::Memory).percentile, 100.0 * 5 / 11, 0.01);
    EXPECT_EQ(device->boards.value(Board::Memory).score, 55);
    // S holds the only multi-core result, so it beats no one and gets 0.
    EXPECT_EQ(device->boards.value(Board::CpuMulti).percentile, 0);
    // An unknown uuid gives a device record with no boards, not a missing value.
    EXPECT_TRUE(store().device("nobody")->boards.isEmpty());
    // Eleven devices: T1..T10 and S.
    EXPECT_EQ(store().ranking(5)->devices, 11);

    // Unchanged boards need no new refresh; a change makes the next one count it.
    ASSERT_TRUE(store().refreshStatistics(kT + 20, false));
    // Nothing changed since kT + 10, so the refresh at kT + 20 leaves refreshedAt as it was.
    EXPECT_EQ(store().models(0, 10)->refreshedAt, kT + 10);
    ASSERT_EQ(store().storeScore(memory("N", "fresh-nonce", 1, "New"), kT + 30), StoreResult::Stored);
    ASSERT_TRUE(store().refreshStatistics(kT + 40, false));
    // The new result for model New makes the refresh at kT + 40 count three models.
    EXPECT_EQ(store().models(0, 10)->total, 3);
}

// Trust on first use: the first key bound to a device stays, whichever connection or process
// bound it; keys are bytes (any value, NUL included) and come back as they went in.
TEST_P(StoreContract, ADeviceKeepsTheFirstKeyBoundToIt) {
    // Two 32-byte keys; the first contains NUL bytes to check they survive storage.
    const QByteArray first = QByteArray::fromHex("00ff10e2") + QByteArray(28, '\0');
    const QByteArray second(32, '\x7f');
    // An unbound device reads as ok with an empty key.
    const auto unknown = store().deviceKey("A");
    EXPECT_TRUE(unknown.ok);
    EXPECT_TRUE(unknown.key.isEmpty());

    auto other = open();
    ASSERT_TRUE(other);
    const auto bound = store().bindDeviceKey("A", first, kT);
    EXPECT_TRUE(bound.ok);
    EXPECT_EQ(bound.key, first);
    // The other connection's key is not bound, yet ok stays true. Refusal shows only in the
    // returned key, which is still the first one.
    const auto refused = other->bindDeviceKey("A", second, kT + 1);
    EXPECT_TRUE(refused.ok);
    EXPECT_EQ(refused.key, first);
    EXPECT_EQ(other->deviceKey("A").key, first);
    // Binding is per device: B takes the same bytes that A refused.
    EXPECT_EQ(store().bindDeviceKey("B", second, kT).key, second);
}

// Held-back results never reach a board, a model's sample or the device counts; the operator's
// list shows them newest first with their reason and grade.
TEST_P(StoreContract, HeldBackResultsAreListedAndKeptOutOfBoardsAndSamples) {
    // Sets envelope.grade on whichever upload kind the variant holds.
    auto graded = [](server::ScoreUpload upload, const QString& grade) {
        std::visit([&](auto& record) { record.envelope.grade = grade; }, upload);
        return upload;
    };
    ASSERT_EQ(store().storeScore(cpu("A", "n1", 1000, 100, "M"), kT), StoreResult::Stored);
    ASSERT_EQ(store().storeScore(cpu("A", "n2", 1200, 90, "M"), kT + 1), StoreResult::Stored);
    ASSERT_EQ(store().storeScore(cpu("B", "n3", 800, 80, "M"), kT + 2), StoreResult::Stored);
    ASSERT_EQ(
        store().storeScore(graded(cpu("C", "n4", 99000, 9900, "M"), "valid"), kT + 3, {false, "outlier-model-median"}),
        StoreResult::Stored);
    // {false, {}} holds D back with an empty reason.
    ASSERT_EQ(store().storeScore(graded(all("D", "n5", 5000, 40, "M"), "noisy"), kT + 4, {false, {}}),
              StoreResult::Stored);
    ASSERT_EQ(store().storeScore(memory("E", "n6", 7000, "M"), kT + 5, {false, "graphics-score"}), StoreResult::Stored);

    // A's best is 1200 (over 1000) and B's is 800; C's 99000 is held back.
    EXPECT_EQ(board(Board::CpuMulti), (Lines{{"M", 1200}, {"M", 800}}));
    // Overall is empty because D is held back, and Memory is empty because E is.
    EXPECT_TRUE(board(Board::Overall).empty());
    EXPECT_TRUE(board(Board::Memory).empty());

    // The sample holds one best score per device: A's 1200 and B's 800, not A's 1000. Its order is
    // not fixed, so it is sorted before comparing.
    const auto multi = store().modelSample(Board::CpuMulti, "M", 100);
    ASSERT_TRUE(multi);
    QList<qint64> scores = multi->scores;
    std::sort(scores.begin(), scores.end());
    EXPECT_EQ(scores, (QList<qint64>{800, 1200}));
    // The last argument caps the sample, here at 1 score.
    EXPECT_EQ(store().modelSample(Board::CpuSingle, "M", 1)->scores.size(), 1);
    EXPECT_TRUE(store().modelSample(Board::Overall, "M", 100)->scores.isEmpty());
    EXPECT_TRUE(store().modelSample(Board::CpuMulti, "Other", 100)->scores.isEmpty());

    // Only results held back with a reason are listed: E, then C, by newest receive time. D, held
    // back without a reason, is not listed.
    const auto held = store().quarantined(10);
    ASSERT_TRUE(held);
    ASSERT_EQ(held->size(), 2);
    EXPECT_EQ(held->at(0).kind, "memory");
    EXPECT_EQ(held->at(0).uuid, "E");
    EXPECT_EQ(held->at(0).reason, "graphics-score");
    EXPECT_EQ(held->at(0).receivedAt, kT + 5);
    EXPECT_EQ(held->at(1).kind, "cpu");
    EXPECT_EQ(held->at(1).score, 99000);
    EXPECT_EQ(held->at(1).grade, "valid");
    EXPECT_EQ(store().quarantined(1)->size(), 1);
}

TEST_P(StoreContract, ReopeningKeepsEverything) {
    ASSERT_EQ(store().storeScore(all("A", "n1", 100, 10), kT), StoreResult::Stored);
    ASSERT_EQ(store().storeDeviceReport(report("A", "n2", "Apple M2"), kT), StoreResult::Stored);
    // Closes the store and opens the same database again.
    m_store.reset();
    m_store = open();
    ASSERT_TRUE(m_store);
    // 100 + 10 = 110, shown under the name from the device report.
    EXPECT_EQ(board(Board::Overall), (Lines{{"Apple M2", 110}}));
    EXPECT_EQ(store().storeScore(all("A", "n1", 100, 10), kT), StoreResult::Replayed);
    const auto counts = store().counts();
    // One device, one all-test result and two nonces (n1 and n2) make 4.
    EXPECT_EQ(counts->devices + counts->allTestScores + counts->nonces, 4);
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreContract, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             // Gives each instantiation a readable suffix, so test names end in
                             // Sqlite or Postgres.
                             return std::string(info.param == Engine::Sqlite ? "Sqlite" : "Postgres");
                         });

// A SQLite database moves to PostgreSQL whole; a target that holds anything is left alone.
TEST(DatabaseCopy, MovesASqliteDatabaseIntoAnEmptyPostgresOne) {
    const QString why = TestDatabase::unavailable(Engine::Postgres);
    if (!why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    TestDatabase source(Engine::Sqlite);
    TestDatabase target(Engine::Postgres);
    {
        QString error;
        auto store = server::openScoreDatabase(source.location(), &error);
        ASSERT_TRUE(store) << error.toStdString();
        // A name with quotes and non-ASCII text checks that strings arrive unchanged.
        ASSERT_EQ(store->storeDeviceReport(report("A", "n1", "Apple M2 \"Pro\" 处理器"), kT), StoreResult::Stored);
        ASSERT_EQ(store->storeScore(cpu("A", "n2", 1500, 300), kT), StoreResult::Stored);
        ASSERT_EQ(store->storeScore(cpu("B", "n3", 9000, 900), kT, {false, "implausible"}), StoreResult::Stored);
        ASSERT_EQ(store->storeScore(memory("B", "n4", 700, "Intel"), kT), StoreResult::Stored);
        ASSERT_EQ(store->bindDeviceKey("A", QByteArray::fromHex("00ff") + QByteArray(30, '\x01'), kT).key.size(), 32);
        // Refreshes statistics in the source, so the copy has model data to carry.
        ASSERT_TRUE(store->refreshStatistics(kT, true));
    }
    QString error;
    QStringList progress;
    // The callback receives one progress line at a time.
    ASSERT_TRUE(server::copyScoreDatabase(source.location(), target.location(), &error, [&](const QString& line) {
        progress.append(line);
    })) << error.toStdString();
    EXPECT_TRUE(progress.contains(QStringLiteral("cpu_scores: 2 rows copied"))) << progress.join(u'\n').toStdString();

    auto copied = server::openScoreDatabase(target.location(), &error);
    ASSERT_TRUE(copied) << error.toStdString();
    const auto counts = copied->counts();
    // Four nonces, n1 to n4; binding a key spends none.
    EXPECT_EQ((std::vector<qint64>{counts->devices, counts->cpuScores, counts->memoryScores, counts->nonces}),
              (std::vector<qint64>{1, 2, 1, 4}));
    const auto cpuBoard = copied->boardPage(Board::CpuMulti, 0, 10);
    // B's 9000 was held back, so only A is ranked, under its reported name.
    ASSERT_EQ(cpuBoard->lines.size(), 1);
    EXPECT_EQ(cpuBoard->lines[0].processor, QStringLiteral("Apple M2 \"Pro\" 处理器"));
    // Two models: A's reported name, and Intel from B's memory result.
    EXPECT_EQ(copied->models(0, 10)->total, 2);
    EXPECT_EQ(copied->deviceKey("A").key, QByteArray::fromHex("00ff") + QByteArray(30, '\x01'));
    EXPECT_EQ(copied->quarantined(10)->size(), 1);
    // Spent nonces stay spent, and new results are numbered after the copied ones.
    EXPECT_EQ(copied->storeScore(cpu("A", "n2", 1, 1), kT), StoreResult::Replayed);
    // New rows get ids after the copied ones, so C is stored and joins A on the board.
    EXPECT_EQ(copied->storeScore(cpu("C", "n5", 2000, 100), kT), StoreResult::Stored);
    EXPECT_EQ(copied->boardPage(Board::CpuMulti, 0, 10)->lines.size(), 2);

    // A second copy into the now non-empty target is refused.
    EXPECT_FALSE(server::copyScoreDatabase(source.location(), target.location(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("not empty"))) << error.toStdString();
    // The target still holds the 2 copied cpu results plus C's, so the refused copy wrote nothing.
    EXPECT_EQ(copied->counts()->cpuScores, 3);
}
