#include "cli/Command.h"
#include "InEnglish.h"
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
    EXPECT_TRUE(out.contains(QStringLiteral("硬盘使用率: 80%（共 500 GiB，可用 100 GiB）"))) << out.toStdString();
}

TEST(Cli, UnknownCommandsAndOptionsAreRefusedByName) {
    const test::InEnglish english;
    Services services = fakeServices(QStringLiteral("/"));
    struct Case {
        QStringList arguments;
        int status;
        const char* errorNames; // what the error stream must name; empty: nothing required
    };
    const Case cases[] = {
        {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
        {{"usage", "--xml"}, 2, "'--xml'"},
        {{"--frobnicate", "usage"}, 2, "frobnicate"},
        {{}, 2, "no command"},
        {{"--help"}, 0, ""},
        {{"help"}, 0, ""},
        {{"usage", "--help"}, 0, ""},
        {{"--version"}, 0, ""},
    };
    for (const Case& c : cases) {
        QString out, err;
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(run(c.arguments, services, out, err), c.status) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(c.errorNames))) << err.toStdString();
        if (c.status == 0) {
            EXPECT_FALSE(out.isEmpty());
        }
    }
    QString out, err;
    run({QStringLiteral("--version")}, services, out, err);
    EXPECT_EQ(out, QStringLiteral("tarvik-cli " TARVIK_VERSION "\n"));
}

TEST(Cli, JsonCarriesItsLayoutVersion) {
    test::TempTree home;
    Services services = fakeServices(home.path());
    QString out, err;
    ASSERT_EQ(run({QStringLiteral("--verbose"), QStringLiteral("usage"), QStringLiteral("--json")}, services, out, err),
              0)
        << err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(out.toUtf8()).object().value(QStringLiteral("formatVersion")).toInt(), 1);
}
