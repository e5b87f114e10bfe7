#include "cli/Command.h"
#include "support/Fixtures.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

class TwoSamples final : public ProcessorTicksSource {
public:
    int calls = 0;
    std::optional<std::vector<CpuTicks>> readTicks() override {
        return std::vector<CpuTicks>{calls++ == 0 ? CpuTicks{0, 0, 0, 0} : CpuTicks{30, 10, 60, 0}};
    }
    std::optional<quint32> processorCount() override { return 1; }
};

class FixedMemory final : public MemoryInfoSource {
public:
    std::optional<MemoryFigure> readMemory() override { return MemoryFigure{3000, 1000}; }
};

class FixedVolume final : public FileSystemInfoSource {
public:
    std::variant<FileSystemSize, FileSystemError> attributes(const QString&) override {
        return FileSystemSize{500ull << 30, 100ull << 30};
    }
};

Services fakeServices(const QString& documents) {
    Services services;
    services.processorTicks = std::make_shared<TwoSamples>();
    services.memoryInfo = std::make_shared<FixedMemory>();
    services.fileSystemInfo = std::make_shared<FixedVolume>();
    services.documentsPath = documents;
    return services;
}

int run(const QStringList& args, Services& services, QString& out, QString& err) {
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int status = cli::runCli(args, services, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return status;
}

} // namespace

TEST(UsageCommand, JsonCarriesTheThreeFigures) {
    test::TempTree home;
    Services services = fakeServices(home.path());
    QString out, err;
    ASSERT_EQ(run({QStringLiteral("usage"), QStringLiteral("--json")}, services, out, err), 0) << err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(out.toUtf8()).object();
    EXPECT_FLOAT_EQ(json.value(QStringLiteral("cpuFraction")).toDouble(), 0.4);
    EXPECT_FLOAT_EQ(json.value(QStringLiteral("memoryFraction")).toDouble(), 0.75);
    EXPECT_EQ(json.value(QStringLiteral("diskTotalGiB")).toInt(), 500);
    EXPECT_EQ(json.value(QStringLiteral("diskFreeGiB")).toInt(), 100);
    EXPECT_FLOAT_EQ(json.value(QStringLiteral("diskFraction")).toDouble(), 0.8);
}

TEST(UsageCommand, TextUsesThePagesLabels) {
    test::TempTree home;
    Services services = fakeServices(home.path());
    QString out, err;
    ASSERT_EQ(run({QStringLiteral("usage")}, services, out, err), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("CPU使用率: 40%")));
    EXPECT_TRUE(out.contains(QStringLiteral("内存使用率: 75%")));
    EXPECT_TRUE(out.contains(QStringLiteral("硬盘使用率: 80% (500 GiB total, 100 GiB free)")));
}

TEST(Cli, UnknownCommandsAndOptionsAreRefused) {
    Services services = fakeServices(QStringLiteral("/"));
    QString out, err;
    EXPECT_EQ(run({QStringLiteral("frobnicate")}, services, out, err), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("unknown command")));
    EXPECT_EQ(run({QStringLiteral("usage"), QStringLiteral("--xml")}, services, out, err), 2);
    EXPECT_EQ(run({}, services, out, err), 2);
    EXPECT_EQ(run({QStringLiteral("--help")}, services, out, err), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("usage")));
}
