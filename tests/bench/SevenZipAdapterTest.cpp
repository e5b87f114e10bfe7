// The bundle's 7z adapter on recorded 7-Zip 26.02 reports: it adds the AES total line the CPU run
// reads, which the modern report alone does not give, and passes LZMA reports through unchanged
// (the run reads their modern averages line itself).
#include "ClassicReport.h"
#include "bench/BenchmarkReports.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

std::vector<std::string> split(const QString& arguments) {
    std::vector<std::string> list;
    for (const QString& argument : arguments.split(u' ')) {
        list.push_back(argument.toStdString());
    }
    return list;
}

struct Recording {
    const char* name;
    const char* file;
    const char* arguments;
    const char* addedLine; // the total line the adapter adds, blanks squeezed
    double first;          // rating(s) the CPU run then reads
    double second;         // 0 for a total line
};

class AdapterOnRecording : public ::testing::TestWithParam<Recording> {};

QString squeezed(const QString& line) {
    return line.simplified();
}

} // namespace

TEST_P(AdapterOnRecording, AddsOnlyTheCipherTotalTheRunReads) {
    const Recording& r = GetParam();
    const QByteArray modern = test::readFixture(QStringLiteral("7zip-26.02/") + QString::fromLatin1(r.file));
    const QString rewritten =
        QString::fromStdString(sevenzip::classicReport(split(QString::fromLatin1(r.arguments)), modern.toStdString()));

    if (r.second != 0) {
        EXPECT_EQ(rewritten, QString::fromUtf8(modern));
        EXPECT_EQ(averagesLineRatings(rewritten), std::make_pair(r.first, r.second));
        return;
    }
    // The adapter adds exactly one line and passes every other line through unchanged, in order.
    QStringList lines = rewritten.split(u'\n');
    const QString added = QString::fromLatin1(r.addedLine);
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return squeezed(l) == added; });
    ASSERT_NE(found, lines.end()) << rewritten.toStdString();
    lines.erase(found);
    EXPECT_EQ(lines.join(u'\n'), QString::fromUtf8(modern));
    EXPECT_EQ(totalLineRating(QString::fromUtf8(modern)), std::nullopt);
    EXPECT_EQ(totalLineRating(rewritten), r.first);
}

// AES ratings: the table's averages at the highest thread count, usage and MB/s averaged over
// encryption and decryption, 24 MIPS per MB/s: (241 + 251) / 2 x 24 = 5904 at 100 %;
// (433 + 452) / 2 x 24 = 10620 at 185.5 % (R/U 10620 / 1.855 = 5725).
INSTANTIATE_TEST_SUITE_P(Recorded7Zip2602, AdapterOnRecording,
                         ::testing::Values(Recording{"AesSingleThread", "b_-mx=9_-mm=AES256CBC1_-mmt1.txt",
                                                     "b -mx=9 -mm=AES256CBC:1 -mmt1", "Tot: 100 5904 5904", 5904, 0},
                                           Recording{"AesAllThreads", "b_-mx=9_-mm=AES256CBC1.txt",
                                                     "b -mx=9 -mm=AES256CBC:1", "Tot: 186 5725 10620", 10620, 0},
                                           Recording{"LzmaSingleThread", "b_-mmt1.txt", "b -mmt1", "", 3807, 3964},
                                           Recording{"LzmaUltra", "b_-mx=9.txt", "b -mx=9", "", 10275, 7379}),
                         [](const ::testing::TestParamInfo<Recording>& info) { return std::string(info.param.name); });

TEST(SevenZipAdapter, AddsNoTotalToACutOffOrForeignCipherReport) {
    const std::string modern =
        test::readFixture(QStringLiteral("7zip-26.02/b_-mx=9_-mm=AES256CBC1_-mmt1.txt")).toStdString();
    const std::string cutOff = modern.substr(0, modern.find("Avg:"));
    EXPECT_EQ(sevenzip::classicReport(split(QStringLiteral("b -mx=9 -mm=AES256CBC:1 -mmt1")), cutOff), cutOff);

    // The rating factor belongs to AES256CBC:1: another method's table gets no rating.
    EXPECT_EQ(sevenzip::classicReport(split(QStringLiteral("b -mm=AES256CBC:2 -mmt1")), modern), modern);

    // A line cut off mid-way by a killed 7-Zip adds nothing either.
    sevenzip::ClassicReportWriter writer(split(QStringLiteral("b -mmt1")));
    EXPECT_EQ(writer.feed("Avr:      3648   100   3823").size(), 1u);
    EXPECT_TRUE(writer.finish().empty());
}

TEST(SevenZipAdapter, RunsOnlyBenchmarkCommands) {
    for (const char* accepted :
         {"b -mx=9 -mm=AES256CBC:1 -mmt1", "b -mx=9 -mm=AES256CBC:1", "b -mmt1", "b -mx=9", "b 1 -mm=* -mmt1"}) {
        EXPECT_EQ(sevenzip::rejectArguments(split(QString::fromLatin1(accepted))), std::nullopt) << accepted;
    }
    for (const char* refused :
         {"x archive.7z", "a out.7z /etc", "b -o/tmp", "b -mmt1 /etc/passwd", "b -m", "b 1 2", "b -mx=9;rm"}) {
        EXPECT_NE(sevenzip::rejectArguments(split(QString::fromLatin1(refused))), std::nullopt) << refused;
    }
    EXPECT_NE(sevenzip::rejectArguments({}), std::nullopt);
}
