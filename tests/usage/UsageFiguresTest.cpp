/*
 * Tests the memory and disk usage helpers. parsePhysMem reads used and unused megabytes from the
 * PhysMem line of top output, and memoryFraction divides used by their sum. The disk functions
 * turn a file-system size answer into whole gibibytes and a fraction. FixedFileSystem stands in
 * for the file system: it returns one set answer and records the path it was asked about.
 */
#include "usage/UsageFigures.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

struct PhysMemCase {
    const char* name;
    const char* line;
    std::optional<MemoryFigure> figure;
};

// gtest prints a parameter through PrintTo; printing only the case name keeps failure messages
// readable.
void PrintTo(const PhysMemCase& c, std::ostream* os) {
    *os << c.name;
}

// Parameterised over PhysMemCase; each instantiated test takes the case's name field as its name.
class PhysMem : public ::testing::TestWithParam<PhysMemCase> {};

class FixedFileSystem final : public FileSystemInfoSource {
public:
    std::variant<FileSystemSize, FileSystemError> answer;
    QString askedFor;
    std::variant<FileSystemSize, FileSystemError> attributes(const QString& path) override {
        askedFor = path;
        return answer;
    }
};

// 2^30 bytes.
constexpr quint64 GiB = 1073741824ull;

} // namespace

TEST_P(PhysMem, ParsesUsedAndUnused) {
    const auto figure = parsePhysMem(QString::fromUtf8(GetParam().line));
    ASSERT_EQ(figure.has_value(), GetParam().figure.has_value());
    if (figure) {
        EXPECT_EQ(figure->usedMegabytes, GetParam().figure->usedMegabytes);
        EXPECT_EQ(figure->unusedMegabytes, GetParam().figure->unusedMegabytes);
    }
}

// Gigabyte figures are multiplied by 1024: 15G is 15360 MB, 31G is 31744 MB and 1G unused is 1024
// MB. An unused figure without a unit, or one of zero, gives no figure for the whole line.
INSTANTIATE_TEST_SUITE_P(
    TopLines, PhysMem,
    ::testing::Values(
        PhysMemCase{"MegabytesOnly", "PhysMem: 6158M used (1478M wired), 2030M unused.", MemoryFigure{6158, 2030}},
        // The unused figure is the one before "unused", not the compressor figure after the first comma.
        PhysMemCase{"GigabytesAndCompressor", "PhysMem: 15G used (2074M wired, 3154M compressor), 135M unused.",
                    MemoryFigure{15360, 135}},
        PhysMemCase{"GigabytesUnused", "PhysMem: 31G used (3000M wired), 1G unused.", MemoryFigure{31744, 1024}},
        PhysMemCase{"AmongOtherTopLines", "Processes: 512 total\nPhysMem: 7000M used (1M wired), 900M unused.\n",
                    MemoryFigure{7000, 900}},
        PhysMemCase{"NoPhysMemLine", "Processes: 512 total\nLoad Avg: 1.0\n", std::nullopt},
        PhysMemCase{"Empty", "", std::nullopt},
        PhysMemCase{"UnusedWithoutUnit", "PhysMem: 6158M used (1478M wired), 2030 unused.", std::nullopt},
        PhysMemCase{"ZeroUnused", "PhysMem: 6158M used (1478M wired), 0M unused.", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryFraction, IsUsedOverUsedPlusUnused) {
    EXPECT_FLOAT_EQ(*memoryFraction({6158, 2030}), 6158.0f / 8188.0f);
    EXPECT_FLOAT_EQ(*memoryFraction({15360, 135}), 15360.0f / 15495.0f);
    // A zero in either figure gives no value.
    EXPECT_FALSE(memoryFraction({0, 100}).has_value());
    EXPECT_FALSE(memoryFraction({100, 0}).has_value());
}

TEST(DiskSpace, WholeGibibytesOfTheDocumentsVolume) {
    FixedFileSystem fs;
    test::TempTree home;
    // 500 GiB total with 100 GiB free: 400 of 500 used, 0.8.
    fs.answer = FileSystemSize{500 * GiB, 100 * GiB};
    EXPECT_EQ(TestMem::getFreeDiskspace(fs, home.path()), (QList<qint64>{500, 100}));
    EXPECT_EQ(fs.askedFor, home.path());
    EXPECT_FLOAT_EQ(*diskUsageFraction(fs, home.path()), 0.8f);

    // The list keeps whole gibibytes; the fraction is taken from the bytes, so a small volume
    // is not rounded to full.
    fs.answer = FileSystemSize{GiB * 19 / 10, GiB / 2};
    EXPECT_EQ(TestMem::getFreeDiskspace(fs, home.path()), (QList<qint64>{1, 0}));
    EXPECT_NEAR(*diskUsageFraction(fs, home.path()), 1.4f / 1.9f, 1e-6);
}

TEST(DiskSpace, FractionCountsAsDfDoes) {
    struct Case {
        const char* name;
        FileSystemSize size;
        std::optional<float> fraction;
    };
    // The fraction is used over used plus available, where used is total minus available minus
    // reserved. FullToTheReserve gives 95 of 95 = 1. NothingCountable has used plus available of
    // zero, so it gives no value. A volume below 1 GiB also gives none.
    const Case cases[] = {
        // 100 GiB, 74 GiB available, 5 GiB reserved for root: used 21, df shows 21 / 95 = 23 %.
        {"ReservedBlocksAreNotUsed", {100 * GiB, 74 * GiB, 5 * GiB}, 21.0f / 95.0f},
        {"NoReserve", {500 * GiB, 100 * GiB, 0}, 0.8f},
        {"FullToTheReserve", {100 * GiB, 0, 5 * GiB}, 1.0f},
        {"EmptyVolume", {100 * GiB, 95 * GiB, 5 * GiB}, 0.0f},
        {"NothingCountable", {100 * GiB, 0, 100 * GiB}, std::nullopt},
        {"BelowOneGibibyte", {GiB / 2, GiB / 4, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fraction = diskFraction(c.size);
        ASSERT_EQ(fraction.has_value(), c.fraction.has_value());
        if (fraction) {
            EXPECT_NEAR(*fraction, *c.fraction, 1e-6);
        }
    }
}

TEST(DiskSpace, VolumeBelowOneGibibyteGivesNoFraction) {
    FixedFileSystem fs;
    fs.answer = FileSystemSize{GiB / 2, GiB / 4};
    // Half a gibibyte total and a quarter free both truncate to 0.
    EXPECT_EQ(TestMem::getFreeDiskspace(fs, QStringLiteral("/")), (QList<qint64>{0, 0}));
    EXPECT_FALSE(diskUsageFraction(fs, QStringLiteral("/")).has_value());
}

TEST(DiskSpace, UnreadableVolumeGivesNothing) {
    FixedFileSystem fs;
    // An error answer gives an empty list and no fraction.
    fs.answer = FileSystemError{QStringLiteral("NSPOSIXErrorDomain"), 2};
    EXPECT_TRUE(TestMem::getFreeDiskspace(fs, QStringLiteral("/")).isEmpty());
    EXPECT_FALSE(diskUsageFraction(fs, QStringLiteral("/")).has_value());
}

TEST(DiskSpace, MissingDocumentsFolderMeasuresTheVolumeThatWouldHoldIt) {
    FixedFileSystem fs;
    test::TempTree home;
    fs.answer = FileSystemSize{10 * GiB, 5 * GiB};
    // The Documents folder does not exist in the fresh tree, so the size is asked of its parent,
    // the tree root.
    TestMem::getFreeDiskspace(fs, home.path(QStringLiteral("Documents")));
    EXPECT_EQ(fs.askedFor, home.path());
}
