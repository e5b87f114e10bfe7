#include "bench/BenchmarkReports.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace tarvik;

TEST(CpuReport, TotalLineGivesItsRating) {
    EXPECT_EQ(totalLineRating(QStringLiteral("Tot:          100   4263   4263\n")), 4263.0);
    // A later total line replaces an earlier one; one with another count of numbers is ignored.
    EXPECT_EQ(totalLineRating(QStringLiteral("Tot: 100 10 20\nTot: 190 5 30\nTot:   100\n")), 30.0);
    EXPECT_EQ(totalLineRating(QStringLiteral("Tot:\t100\t3643\t3643\r\n")), 3643.0);
    EXPECT_EQ(totalLineRating(QStringLiteral("Tot:  100  5816  5814  |  100  6168  6166\n")), 5814.0);
    EXPECT_EQ(totalLineRating(QString()), std::nullopt);
    EXPECT_EQ(totalLineRating(QStringLiteral("Avg: 100 241 100 251\n")), std::nullopt);
    EXPECT_EQ(totalLineRating(QStringLiteral("Tot: 100 4263 4263 MIPS\n")), std::nullopt);
    // The label starts the line: a total named inside another line is not one.
    EXPECT_EQ(totalLineRating(QStringLiteral("Mem Tot: 100 4263 4263\n")), std::nullopt);
}

TEST(CpuReport, AveragesLineGivesBothHalvesRatings) {
    struct Row {
        const char* line;
        std::optional<std::pair<double, double>> ratings;
    };
    const Row rows[] = {
        {"Avr:   741   3588  26548 |   792   3199  25339", std::make_pair(26548.0, 25339.0)},
        {"Avr:          178   1665   2958               196   1943   3815", std::make_pair(2958.0, 3815.0)},
        {"Avr:  3648  100  3823  3807  |  45507  100  3965  3964", std::make_pair(3807.0, 3964.0)},
        {"Avr:  3648  100  3823  3807     45507  100  3965  3964", std::make_pair(3807.0, 3964.0)},
        // Halves that do not pair up, a line cut off by a killed 7-Zip, words: no ratings.
        {"Avr:  3648  100  3823  3807  |  100  3965  3964", std::nullopt},
        {"Avr:      3648   100   3823", std::nullopt},
        {"Avr:  100  3823  3807  |  100  3965  3964  |  1", std::nullopt},
        {"Avr:  100  3823  n/a  |  100  3965  3964", std::nullopt},
        {"Avr:", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(averagesLineRatings(QString::fromLatin1(row.line) + u'\n'), row.ratings) << row.line;
    }
}

namespace {

// One benchmark report of a 7-Zip version: the ratings the CPU run takes from it.
struct VersionReport {
    const char* name;
    const char* file;
    std::optional<std::pair<double, double>> averages;
    std::optional<double> total;
};

class SevenZipVersions : public ::testing::TestWithParam<VersionReport> {};

} // namespace

TEST_P(SevenZipVersions, ReportGivesItsRatings) {
    const VersionReport& r = GetParam();
    const QString report = QString::fromUtf8(test::readFixture(QString::fromLatin1(r.file)));
    ASSERT_FALSE(report.isEmpty());
    QStringList trace;
    EXPECT_EQ(averagesLineRatings(report, &trace), r.averages);
    EXPECT_EQ(totalLineRating(report), r.total);
    EXPECT_TRUE(trace.first().startsWith(QStringLiteral("matched: [Avr:"))) << trace.join(u'\n').toStdString();
}

// p7zip 4.65 and 9.20 print the halves of "Avr:" apart by blanks, p7zip 16.02 by "|", 7-Zip 21 on
// with the speed first; recorded 7-Zip 26.02 reports carry both.
INSTANTIATE_TEST_SUITE_P(
    EveryVersion, SevenZipVersions,
    ::testing::Values(
        VersionReport{"P7zip465MultiThread", "7zip-4.65/b.txt", std::make_pair(2958.0, 3815.0), 3386.0},
        VersionReport{"P7zip920SingleThread", "7zip-9.20/b_-mmt1.txt", std::make_pair(3266.0, 4020.0), 3643.0},
        VersionReport{"P7zip1602MultiThread", "7zip-16.02/b_-mx=9.txt", std::make_pair(26092.0, 24541.0), 25316.0},
        VersionReport{"SevenZip2107SingleThread", "7zip-21.07/b_-mmt1.txt", std::make_pair(6681.0, 7396.0), 7039.0},
        VersionReport{"SevenZip2602SingleThread", "7zip-26.02/b_-mmt1.txt", std::make_pair(3807.0, 3964.0), 3886.0},
        VersionReport{"SevenZip2602MultiThread", "7zip-26.02/b_-mx=9.txt", std::make_pair(10275.0, 7379.0), 8827.0}),
    [](const ::testing::TestParamInfo<VersionReport>& info) { return std::string(info.param.name); });

TEST(CpuReport, OlderCipherBenchmarkGivesItsTotalLine) {
    // p7zip 16.02 rates the one method itself; 7-Zip 21 on prints only a throughput table, which
    // the bundle's adapter rates.
    const QString report =
        QString::fromUtf8(test::readFixture(QStringLiteral("7zip-16.02/b_-mx=9_-mm=AES256CBC1_-mmt1.txt")));
    EXPECT_EQ(totalLineRating(report), 5814.0);
    EXPECT_EQ(
        totalLineRating(QString::fromUtf8(test::readFixture(QStringLiteral("7zip-26.02/b_-mx=9_-mm=AES256CBC1.txt")))),
        std::nullopt);
}

TEST(CpuReport, ScoresAreTheSumsTimesPointNinetyFour) {
    CpuPhaseResults phases;
    phases.single7zAesScore = 1000;
    phases.muti7zAesScore = 2000;
    phases.single7zUnzipScore = 1500;
    phases.single7zZipScore = 1400;
    phases.muti7zZipOK = 6000;
    phases.muti7zUnZipOK = 5000;
    const CpuScores scores = cpuScores(phases);
    EXPECT_DOUBLE_EQ(scores.multiCore, 12220.0);
    EXPECT_DOUBLE_EQ(scores.singleCore, 3666.0);
    EXPECT_EQ(formatScore(scores.multiCore), QStringLiteral("12220"));
    EXPECT_EQ(formatScore(scores.singleCore), QStringLiteral("3666"));
}

TEST(MemoryReport, FigureIsTheLargestNumberAnywhere) {
    EXPECT_EQ(memoryFigure(QStringLiteral("read, GB/s:\n  19.80\n  20.50\nbest: 20.50 GB/s\n")), 20.5);
    // A larger number on a heading line still wins: the rule is the largest number of the output.
    EXPECT_EQ(memoryFigure(QStringLiteral("buffer 1024 MiB\nbest: 20.50 GB/s\n")), 1024.0);
    EXPECT_EQ(memoryFigure(QStringLiteral("no figure here\n")), std::nullopt);
    EXPECT_EQ(memoryFigure(QString()), std::nullopt);
}

TEST(MemoryReport, ScoreRoundsHalfAwayFromZero) {
    EXPECT_EQ(memoryScore(20.5, 18.25), 20370); // 20370.44...
    EXPECT_EQ(memoryScore(10, 10), 10514);      // 10513.78...
    EXPECT_EQ(memoryScore(0, 0), 0);
    EXPECT_EQ(memoryScore(1e300, 1e300), std::nullopt);
}
