#include "bench/ScoreStore.h"
#include "cli/Command.h"
#include "support/Fixtures.h"
#include "util/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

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
    tree.writeScript(QStringLiteral("Tarvik.app/Contents/Resources/memory_profiler"),
                     "case \"$1\" in read) echo 'best: 20.50 GB/s';; write) echo 'best: 18.25 GB/s';; esac\n");
    UserDefaults defaults(tree.path(QStringLiteral("defaults.json")));
    Services services;
    services.bundlePath = tree.path(QStringLiteral("Tarvik.app"));
    services.defaults = &defaults;

    QString out, err;
    ASSERT_EQ(runBench({QStringLiteral("bench"), QStringLiteral("memory"), QStringLiteral("--json"),
                        QStringLiteral("--no-upload")},
                       services, out, err),
              0)
        << err.toStdString();
    QJsonParseError error{};
    const QJsonObject json = QJsonDocument::fromJson(out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
    EXPECT_EQ(json.value(QStringLiteral("status")).toString(), QStringLiteral("completed"));
    EXPECT_EQ(json.value(QStringLiteral("totalScore")).toInteger(), 20370);
    EXPECT_EQ(ScoreStore(defaults).memTotalScore(), 20370);
    EXPECT_TRUE(err.contains(QStringLiteral("100%"))) << err.toStdString();
}

TEST(BenchCommand, RefusesOtherBenchmarksAndOptions) {
    Services services;
    QString out, err;
    EXPECT_EQ(runBench({QStringLiteral("bench")}, services, out, err), 2);
    EXPECT_EQ(runBench({QStringLiteral("bench"), QStringLiteral("gpu")}, services, out, err), 2);
    EXPECT_EQ(runBench({QStringLiteral("bench"), QStringLiteral("cpu"), QStringLiteral("--fast")}, services, out, err),
              2);
}
