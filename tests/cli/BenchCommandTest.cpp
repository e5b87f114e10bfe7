/*
 * Drives the bench command end to end on fixture bundles whose scripts print fixed measurements.
 * Each test reads three outputs: the single JSON object on standard output, the scores that
 * ScoreStore keeps in UserDefaults, and the progress and upload lines on standard error. Memory
 * and refusal runs go through cli::runCli. Disk and "all" runs call BenchCommand::execute directly
 * through BenchSetup, so that a small disk plan and the bundle's home can be injected. Upload
 * behaviour is checked against a closed loopback port and against a LoopbackHttpServer that
 * records every request it gets.
 */
#include "cli/BenchCommand.h"
#include "InEnglish.h"
#include "bench/ScoreStore.h"
#include "cli/Command.h"
#include "platform/linux/LinuxFileSystemInfo.h"
#include "support/BenchFixtures.h"
#include "support/Fixtures.h"
#include "support/LoopbackHttpServer.h"
#include "util/UserDefaults.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

// Sends the arguments through the real CLI entry point with both streams backed by strings; the
// flushes are needed because QTextStream buffers, and out and err would otherwise be read short.
int runBench(const QStringList& args, Services& services, QString& out, QString& err) {
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int status = cli::runCli(args, services, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return status;
}

} // namespace

TEST(BenchCommand, MemoryRunStoresAndPrintsOneJsonObject) {
    test::TempTree tree;
    // The script answers its "read" and "write" arguments with fixed best rates; it sits under
    // Contents/Resources of the bundle that services.bundlePath points at, which is where the
    // command looks for memory_profiler.
    tree.writeScript(QStringLiteral("Tarvik.app/Contents/Resources/memory_profiler"),
                     "case \"$1\" in read) echo 'best: 20.50 GB/s';; write) echo 'best: 18.25 GB/s';; esac\n");
    UserDefaults defaults(tree.path(QStringLiteral("defaults.json")));
    Services services;
    services.bundlePath = tree.path(QStringLiteral("Tarvik.app"));
    services.defaults = &defaults;

    QString out, err;
    // --no-upload keeps this run off the network, so it needs no API base; on failure the
    // assertion prints standard error.
    ASSERT_EQ(runBench({QStringLiteral("bench"), QStringLiteral("memory"), QStringLiteral("--json"),
                        QStringLiteral("--no-upload")},
                       services, out, err),
              0)
        << err.toStdString();
    QJsonParseError error{};
    const QJsonObject json = QJsonDocument::fromJson(out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
    EXPECT_EQ(json.value(QStringLiteral("status")).toString(), QStringLiteral("completed"));
    // Both the printed total and the stored one must be 20370, the total these two fixed rates
    // produce; the second check proves the score was persisted to the defaults file, not just
    // printed.
    EXPECT_EQ(json.value(QStringLiteral("totalScore")).toInteger(), 20370);
    EXPECT_EQ(ScoreStore(defaults).memTotalScore(), 20370);
    // Progress goes to standard error, which is what keeps standard output parseable as one JSON
    // object.
    EXPECT_TRUE(err.contains(QStringLiteral("100%"))) << err.toStdString();
}

// Each of these is refused with usage status 2, even with Services left empty: no benchmark name,
// an unknown benchmark, and an unknown option on a known one.
TEST(BenchCommand, RefusesOtherBenchmarksAndOptions) {
    Services services;
    QString out, err;
    EXPECT_EQ(runBench({QStringLiteral("bench")}, services, out, err), 2);
    EXPECT_EQ(runBench({QStringLiteral("bench"), QStringLiteral("gpu")}, services, out, err), 2);
    EXPECT_EQ(runBench({QStringLiteral("bench"), QStringLiteral("cpu"), QStringLiteral("--fast")}, services, out, err),
              2);
}

namespace {

// Wires a TestBundle into Services, supplying its path, its defaults and a Linux file system probe
// that the disk runs use.
struct BenchSetup {
    test::TestBundle bundle;
    Services services;
    BenchSetup() {
        services.bundlePath = bundle.bundlePath();
        services.defaults = &bundle.defaults;
        services.fileSystemInfo = std::make_shared<LinuxFileSystemInfo>();
    }
    // The disk run with the small plan in the bundle's home.
    int run(const QStringList& args, QString& out, QString& err) {
        // Calling execute instead of runCli lets the test pass the small disk plan and the
        // bundle's home, which is why the argument lists in these tests start at the benchmark
        // name and not at "bench".
        cli::BenchCommand command(test::smallDiskPlan(), bundle.homePath());
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const int status = command.execute(args, services, outStream, errStream);
        outStream.flush();
        errStream.flush();
        return status;
    }
};

} // namespace

TEST(BenchCommand, DiskRunPrintsScoresAndTableAndKeepsThemWhenTheServerIsUnreachable) {
    const test::InEnglish english;
    BenchSetup setup;
    // The API base points at a loopback port with nothing listening, so the score upload must fail
    // with "connection refused".
    test::ScopedEnvironment base("TARVIK_API_BASE",
                                 QByteArray("http://127.0.0.1:") + QByteArray::number(test::closedLoopbackPort()));
    QString out, err;
    // Status 0 is expected even though the upload fails: the run itself completed, and its scores
    // must still be kept.
    ASSERT_EQ(setup.run({QStringLiteral("disk"), QStringLiteral("--json")}, out, err), 0) << err.toStdString();

    const QJsonObject json = test::parseJsonObject(out);
    EXPECT_EQ(json.value(QStringLiteral("benchmark")).toString(), QStringLiteral("disk"));
    EXPECT_EQ(json.value(QStringLiteral("status")).toString(), QStringLiteral("completed"));
    const ScoreStore store(setup.bundle.defaults);
    EXPECT_TRUE(store.hddTestComplete());
    EXPECT_EQ(json.value(QStringLiteral("totalScore")).toInteger(), store.hddTotalScore());
    EXPECT_EQ(json.value(QStringLiteral("readScore")).toInteger(), store.hddReadScore());
    const QJsonObject table = json.value(QStringLiteral("table")).toObject();
    EXPECT_EQ(table.value(QStringLiteral("rows")).toVariant().toStringList(),
              QStringList({"连续读写", "4K小文件", "4K64线程", "访问时间"}));
    EXPECT_EQ(table.value(QStringLiteral("write")).toVariant().toStringList(), store.hddWriteInfo());
    EXPECT_EQ(table.value(QStringLiteral("read")).toVariant().toStringList(), store.hddReadInfo());
    // The small plan has eight steps, so the last progress line reads "100% (8/8)".
    EXPECT_TRUE(err.contains(QStringLiteral("100% (8/8)"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("score upload (all-test): failed: connection refused at 127.0.0.1:")))
        << err.toStdString();
    // The disk run must leave no .TRVK entry behind in the home it was given.
    EXPECT_FALSE(QFileInfo::exists(setup.bundle.homePath() + QStringLiteral("/.TRVK")));
}

// Installs scripted 7z and memory_profiler tools so all three benchmarks can run, and a recording
// HTTP server to receive the uploads.
TEST(BenchCommand, AllRunsTheThreeBenchmarksAndSendsTheThreeUploads) {
    BenchSetup setup;
    setup.bundle.tool(QStringLiteral("7z"), test::sevenZipScript(test::roundSevenZipReports()));
    setup.bundle.tool(QStringLiteral("memory_profiler"), test::memoryProfilerScript());
    test::LoopbackHttpServer server;
    test::ScopedEnvironment base("TARVIK_API_BASE", server.baseAddress().toUtf8());
    QString out, err;
    ASSERT_EQ(setup.run({QStringLiteral("all"), QStringLiteral("--json")}, out, err), 0) << err.toStdString();

    const QJsonObject json = test::parseJsonObject(out);
    EXPECT_EQ(json.value(QStringLiteral("benchmark")).toString(), QStringLiteral("all"));
    EXPECT_EQ(json.value(QStringLiteral("status")).toString(), QStringLiteral("completed"));
    // The CPU total is compared as a double, at 12220, the total that the rounded 7-Zip reports
    // give.
    EXPECT_EQ(json.value(QStringLiteral("cpu")).toObject().value(QStringLiteral("totalScore")).toDouble(), 12220);
    EXPECT_EQ(json.value(QStringLiteral("memory")).toObject().value(QStringLiteral("totalScore")).toInteger(), 20370);
    const QJsonObject disk = json.value(QStringLiteral("disk")).toObject();
    EXPECT_EQ(disk.value(QStringLiteral("status")).toString(), QStringLiteral("completed"));
    EXPECT_EQ(disk.value(QStringLiteral("table")).toObject().value(QStringLiteral("write")).toArray().size(), 4);

    const ScoreStore store(setup.bundle.defaults);
    EXPECT_TRUE(store.cpuTestComplete() && store.memTestComplete() && store.hddTestComplete());
    const auto requests = server.requests();
    // There must be exactly three uploads, in order: the CPU one carrying singlecore, one with
    // type=2, and a last one carrying both the disk and the memory scores.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_TRUE(requests[0].body.contains("singlecore=3666"));
    EXPECT_TRUE(requests[1].body.contains("type=2"));
    EXPECT_TRUE(requests[2].body.contains("diskscore=" + QByteArray::number(store.hddTotalScore())));
    EXPECT_TRUE(requests[2].body.contains("memoryscore=20370"));
    // Each of the three uploads is answered with code 1, and each answer is reported once on
    // standard error.
    EXPECT_EQ(err.count(QStringLiteral("accepted (code 1)")), 3) << err.toStdString();
}
