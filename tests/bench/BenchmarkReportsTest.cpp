#include "bench/BenchmarkReports.h"

#include <gtest/gtest.h>

using namespace tarvik;

TEST(CpuReport, TotalLineGivesItsThirdNumber) {
    EXPECT_EQ(totalLineRating(QStringLiteral("Tot:          100   4263   4263\n")), 4263.0);
    // A later total line replaces an earlier one; one with another count of numbers is ignored.
    EXPECT_EQ(totalLineRating(QStringLiteral("Tot: 100 10 20\nTot: 190 5 30\nTot:   100\n")), 30.0);
    EXPECT_EQ(totalLineRating(QString()), std::nullopt);
    EXPECT_EQ(totalLineRating(QStringLiteral("Avg: 100 241 100 251\n")), std::nullopt);
}

TEST(CpuReport, AveragesLineGivesItsThirdAndSixthNumbers) {
    const QString classic = QStringLiteral("Avr:   741   3588  26548 |   792   3199  25339\n");
    EXPECT_EQ(averagesLineRatings(classic), std::make_pair(26548.0, 25339.0));
    // Modern 7-Zip puts the speed before each half: the pattern selects nothing there.
    EXPECT_EQ(averagesLineRatings(QStringLiteral("Avr:  3648  100  3823  3807  |  45507  100  3965  3964\n")),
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
