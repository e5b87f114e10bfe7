/*
 * Runs the `usage` command and the CLI's general argument handling through cli::runCli, with fake
 * processor, memory and volume sources that return fixed figures. The tests check the JSON fields,
 * the Chinese and English readable lines, refused commands and options, help and version output,
 * and the JSON format version. TwoSamples returns zero ticks on its first call and fixed ticks
 * afterwards, so a command that samples twice sees a known difference. fakeServices builds fresh
 * sources each time, which is why the language test builds new services for every run. hasChinese
 * is used to prove that English output carries no Han text.
 */
#include "InEnglish.h"
#include "cli/Command.h"
#include "smc/RecordedSMCDriver.h"
#include "smc/SMCKit.h"
#include "support/FakeHardwareInfo.h"
#include "support/Fixtures.h"
#include "support/SMCFakes.h"
#include "util/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace tarvik;

namespace {

class TwoSamples final : public ProcessorTicksSource {
public:
    int calls = 0;
    // calls++ is a post-increment, so only the first call sees zero and gets the zero sample.
    std::optional<std::vector<CpuTicks>> readTicks() override {
        return std::vector<CpuTicks>{calls++ == 0 ? CpuTicks{0, 0, 0, 0} : CpuTicks{30, 10, 60, 0}};
    }
    // A single processor is reported, and it shows in the readable line as "(1 processors)".
    std::optional<quint32> processorCount() override { return 1; }
};

class FixedMemory final : public MemoryInfoSource {
public:
    // These two figures give the expected 0.75, since 3000 / (3000 + 1000) = 0.75, and they appear
    // in the text as 3000 MB used and 1000 MB unused.
    std::optional<MemoryFigure> readMemory() override { return MemoryFigure{3000, 1000}; }
};

class FixedVolume final : public FileSystemInfoSource {
public:
    std::variant<FileSystemSize, FileSystemError> attributes(const QString&) override {
        // 500ull << 30 is 500 GiB total and 100ull << 30 is 100 GiB free, so the used share is
        // (500 - 100) / 500 = 0.8. The path argument is ignored.
        return FileSystemSize{500ull << 30, 100ull << 30};
    }
};

// Each call makes new source objects, so the TwoSamples counter starts at zero for every Services
// this returns.
Services fakeServices(const QString& documents) {
    Services services;
    services.processorTicks = std::make_shared<TwoSamples>();
    services.memoryInfo = std::make_shared<FixedMemory>();
    services.fileSystemInfo = std::make_shared<FixedVolume>();
    services.documentsPath = documents;
    return services;
}

// Services is taken by reference so that several runs in one test can share the same object.
int run(const QStringList& args, Services& services, QString& out, QString& err) {
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int status = cli::runCli(args, services, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return status;
}

// Han characters and the full-width punctuation that goes with them.
bool hasChinese(const QString& text) {
    // Only UTF-16 code units are checked, so characters outside the Basic Multilingual Plane,
    // stored as surrogate pairs, are never counted.
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF);
    });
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
    // No InEnglish is set here, so the labels expected are the Chinese source texts.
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
    // The same Services is reused for every case. TwoSamples has already moved past its first call
    // after the first run, but none of these cases checks usage figures.
    for (const Case& c : cases) {
        QString out, err;
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(run(c.arguments, services, out, err), c.status) << err.toStdString();
        // QString::contains of an empty string is always true, so cases with "" put no requirement
        // on the error stream.
        EXPECT_TRUE(err.contains(QLatin1String(c.errorNames))) << err.toStdString();
        // Each successful case, whether help or version, must also print something to standard
        // output.
        if (c.status == 0) {
            EXPECT_FALSE(out.isEmpty());
        }
    }
    QString out, err;
    run({QStringLiteral("--version")}, services, out, err);
    // TARVIK_VERSION is pasted into the literal by the preprocessor, so the version line must
    // match the build's macro exactly.
    EXPECT_EQ(out, QStringLiteral("tarvik-cli " TARVIK_VERSION "\n"));
}

TEST(Cli, JsonCarriesItsLayoutVersion) {
    test::TempTree home;
    Services services = fakeServices(home.path());
    QString out, err;
    // --verbose comes before the command, which shows that a global option there is accepted
    // alongside the command's own --json.
    ASSERT_EQ(run({QStringLiteral("--verbose"), QStringLiteral("usage"), QStringLiteral("--json")}, services, out, err),
              0)
        << err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(out.toUtf8()).object().value(QStringLiteral("formatVersion")).toInt(), 1);
}

// The help, the readable lines and the messages of a few commands, once in each language: English
// carries no Chinese at all (the fixtures' names are ASCII), Chinese shows the source texts.
TEST(Cli, ReadableOutputSpeaksTheInstalledLanguage) {
    test::TempTree home;
    UserDefaults defaults(home.path(QStringLiteral("defaults.json")));
    // Each run samples the processor afresh.
    const auto servicesForOneRun = [&] {
        Services services = fakeServices(home.path());
        const QString recording = test::shippedRecording(QStringLiteral("laptop-two-fans.rec"));
        services.openSMCDriver = [recording] { return openRecordedSMCDriver(recording); };
        auto machine = std::make_shared<test::FakeHardwareInfo>();
        machine->model = QStringLiteral("OptiPlex 7070");
        machine->os = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
        machine->processor = QStringLiteral("Intel(R) Core(TM) i7-9700 CPU @ 3.00GHz");
        services.hardwareInfo = machine;
        services.defaults = &defaults;
        return services;
    };

    struct Case {
        QStringList arguments;
        int status;
        QStringList chinese; // lines or parts of lines the Chinese run shows
        QStringList english;
    };
    const Case cases[] = {
        {{"--help"},
         0,
         {"命令：\n", "  usage       本机处理器、内存和硬盘的使用情况\n",
          "运行 'tarvik-cli <命令> --help' 查看某个命令的选项。"},
         {"Commands:\n", "  usage       processor, memory and disk use of this machine\n",
          "Run 'tarvik-cli <command> --help' for a command's options."}},
        {{"bench", "--help"},
         0,
         {"用法：tarvik-cli bench cpu|memory|disk|all"},
         {"Usage: tarvik-cli bench cpu|memory|disk|all"}},
        {{"usage"},
         0,
         {"CPU使用率: 40%（1 个处理器）\n", "内存使用率: 75%（已用 3000 MB，未用 1000 MB）\n",
          "硬盘使用率: 80%（共 500 GiB，可用 100 GiB）\n"},
         {"CPU usage: 40% (1 processors)\n", "Memory usage: 75% (3000 MB used, 1000 MB unused)\n",
          "Disk usage: 80% (500 GiB total, 100 GiB available)\n"}},
        {{"sensors"},
         0,
         {"传感器：\n", "风扇：\n", "Fan01   1995 转/分（最低 1200，最高 5927，smc）\n"},
         {"Sensors:\n", "Fans:\n", "Fan01   1995 RPM (min 1200, max 5927, smc)\n"}},
        {{"overview"},
         0,
         {"型号：OptiPlex 7070\n", "系统：Debian GNU/Linux 12 (bookworm)\n", "处理器: Intel(R) Core(TM)"},
         {"Model: OptiPlex 7070\n", "OS: Debian GNU/Linux 12 (bookworm)\n", "Processor: Intel(R) Core(TM)"}},
        {{"frobnicate"},
         2,
         {"tarvik-cli: 未知命令 'frobnicate'\n", "用法："},
         {"tarvik-cli: unknown command 'frobnicate'\n", "Usage:"}},
        {{"usage", "--xml"},
         2,
         {"tarvik-cli usage: 未知选项 '--xml'\n"},
         {"tarvik-cli usage: unknown option '--xml'\n"}},
        {{"export", "--window", "5x"},
         2,
         {"tarvik-cli export: --window 接受 10m、1h、24h 或 7d 这样的时长（且不能与 --to 同用）\n"},
         {"tarvik-cli export: --window takes a span such as 10m, 1h, 24h or 7d (and no --to)\n"}},
    };
    for (const Case& c : cases) {
        for (const bool english : {false, true}) {
            SCOPED_TRACE(c.arguments.join(u' ').toStdString() + (english ? " (English)" : " (Chinese)"));
            // InEnglish is held in an optional and emplaced only for the English pass. It is
            // destroyed at the end of each iteration, so the next case's Chinese pass starts
            // without it.
            std::optional<test::InEnglish> language;
            if (english) {
                language.emplace();
            }
            Services services = servicesForOneRun();
            QString out, err;
            EXPECT_EQ(run(c.arguments, services, out, err), c.status) << err.toStdString();
            // The sensors and overview cases open the recorded driver, so SMCKit is closed after
            // every run before the next Services opens it again.
            SMCKit::close();
            // Help and readable lines go to out and error messages to err, so the expected
            // fragments are searched for in both streams together.
            const QString all = out + err;
            for (const QString& expected : english ? c.english : c.chinese) {
                EXPECT_TRUE(all.contains(expected)) << expected.toStdString() << " not in:\n" << all.toStdString();
            }
            if (english) {
                // Only the English pass is checked for the absence of Chinese, because the Chinese
                // pass is expected to contain it.
                EXPECT_FALSE(hasChinese(all)) << all.toStdString();
            }
        }
    }
}
