/*
 * Tests the overview command on a fake machine, with a bundle whose smartctl script prints a
 * recorded SATA output. The first test checks the JSON rows and their order, and the keys the
 * command writes into UserDefaults. The others send the device report to a LoopbackHttpServer and
 * inspect the POST body. They also cover a server that refuses the report, one that answers too
 * slowly, and a port with nothing listening.
 */
#include "InEnglish.h"
#include "api/NetworkTools.h"
#include "cli/Command.h"
#include "support/FakeHardwareInfo.h"
#include "support/Fixtures.h"
#include "support/LoopbackHttpServer.h"
#include "util/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

// A machine with a Samsung module and two screens; its bundle's smartctl prints recorded output.
class OverviewCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto machine = std::make_shared<test::FakeHardwareInfo>();
        machine->model = QStringLiteral("OptiPlex 7070");
        machine->os = QStringLiteral("Debian GNU/Linux 12 (bookworm)(6.1.0-13-amd64)");
        machine->processor = QStringLiteral("Intel(R) Core(TM) i7-9700 CPU @ 3.00GHz");
        machine->board = QStringLiteral("0YNVJG");
        machine->graphics = {QStringLiteral("NVIDIA Corporation GA102 [GeForce RTX 3080]")};
        // Memory module fields; the memory row checked below shows how they come out.
        machine->modules = {{"0x80CE", "16 GB", "2933 MHz", "DDR4"}};
        machine->displays = {QStringLiteral("DELL U2720Q"), QStringLiteral("LG HDR 4K")};
        // The serial carries a trailing newline; in the report's uuid it appears without it.
        machine->serial = QStringLiteral("5CD2FX3\n");
        services.hardwareInfo = machine;
        bundle.write(QStringLiteral("Tarvik.app/Contents/Resources/output.txt"),
                     test::readFixture(QStringLiteral("overview/smartctl-sata.txt")));
        // The script prints the output.txt beside itself, so the disk row comes from the recorded
        // fixture.
        bundle.writeScript(QStringLiteral("Tarvik.app/Contents/Resources/smartctl"),
                           "cat \"$(dirname \"$0\")/output.txt\"\n");
        services.bundlePath = bundle.path(QStringLiteral("Tarvik.app"));
        services.defaults = &defaults;
    }

    // Clears out and err first, because a test may run the command several times and check each
    // output on its own.
    int run(const QStringList& arguments) {
        out.clear();
        err.clear();
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const int status = cli::runCli(arguments, services, outStream, errStream);
        outStream.flush();
        errStream.flush();
        return status;
    }

    test::TempTree bundle;
    test::TempTree home;
    // Declared after home so the defaults file's folder already exists when UserDefaults is built.
    UserDefaults defaults{home.path(QStringLiteral("defaults.json"))};
    Services services;
    QString out;
    QString err;
};

} // namespace

TEST_F(OverviewCommandTest, JsonShowsTheRowsAndTheKeysLandInTheStore) {
    ASSERT_EQ(run({QStringLiteral("overview"), QStringLiteral("--json")}), 0) << err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(out.toUtf8()).object();
    EXPECT_EQ(json.value(QStringLiteral("model")).toString(), QStringLiteral("OptiPlex 7070"));
    EXPECT_EQ(json.value(QStringLiteral("osVersion")).toString(),
              QStringLiteral("Debian GNU/Linux 12 (bookworm)(6.1.0-13-amd64)"));
    EXPECT_EQ(json.value(QStringLiteral("formatVersion")).toInt(), 1);
    QStringList values;
    QStringList kinds;
    for (const QJsonValue& row : json.value(QStringLiteral("rows")).toArray()) {
        values.append(row.toObject().value(QStringLiteral("name")).toString() + QStringLiteral(": ") +
                      row.toObject().value(QStringLiteral("value")).toString());
        kinds.append(row.toObject().value(QStringLiteral("kind")).toString());
        // The page's artwork names are no business of a script.
        EXPECT_FALSE(row.toObject().contains(QStringLiteral("icon")));
    }
    // There is one display row per screen, and the rows follow a fixed order: processor, board,
    // graphics, memory, the displays, then the disk.
    EXPECT_EQ(kinds, (QStringList{"processor", "board", "graphics", "memory", "display", "display", "disk"}));
    // No InEnglish is active here, so the row names are the Chinese source texts.
    EXPECT_EQ(values,
              (QStringList{"处理器: Intel(R) Core(TM) i7-9700 CPU @ 3.00GHz", "主板ID: 0YNVJG",
                           "显卡: NVIDIA Corporation GA102 [GeForce RTX 3080]", "内存: Samsung 16 GB DDR4 2933 MHz x1",
                           "显示器: DELL U2720Q", "显示器: LG HDR 4K", "硬盘: Samsung SSD 860 EVO 500GB"}));

    // A second UserDefaults opened on the same file must see every key the command stored.
    const UserDefaults reread(defaults.filePath());
    EXPECT_EQ(reread.string("K_CPU_NAME"), QStringLiteral("Intel(R) Core(TM) i7-9700 CPU @ 3.00GHz"));
    EXPECT_EQ(reread.string("K_GPU_NAME"), QStringLiteral("NVIDIA Corporation GA102 [GeForce RTX 3080]"));
    EXPECT_EQ(reread.string("K_MEM_NAME"), QStringLiteral("Samsung 16 GB DDR4 2933 MHz x1"));
    // The size 16 comes from the module's "16 GB", and the channel count 1 from there being a
    // single module.
    EXPECT_EQ(reread.integer("K_MEM_SIZE"), 16);
    EXPECT_EQ(reread.integer("K_MEM_CHANNEL"), 1);
    EXPECT_EQ(reread.string("memSpeed"), QStringLiteral("2933 MHz"));
    EXPECT_EQ(reread.string("K_HDD_NAME"), QStringLiteral("Samsung SSD 860 EVO 500GB"));
    EXPECT_EQ(json.value(QStringLiteral("stored")).toObject().value(QStringLiteral("K_MEM_SIZE")).toInt(), 16);
}

TEST_F(OverviewCommandTest, SendReportPostsTheDeviceReportAndPrintsTheAnswer) {
    test::LoopbackHttpServer server;
    // The API base is saved and restored by hand; the test uses only EXPECT checks, so the restore
    // at its end always runs.
    const QByteArray saved = qgetenv("TARVIK_API_BASE");
    qputenv("TARVIK_API_BASE", server.baseAddress().toUtf8());

    EXPECT_EQ(run({QStringLiteral("overview"), QStringLiteral("--send-report")}), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("硬盘: Samsung SSD 860 EVO 500GB\n")));
    EXPECT_TRUE(out.contains(QStringLiteral("accepted (code 1)")));
    const auto request = server.lastRequest();
    // The report must be posted to this path on the server.
    EXPECT_EQ(request.path, QStringLiteral("/mac/config/info.ashx"));
    const QUrlQuery body(QString::fromUtf8(request.body));
    EXPECT_EQ(body.queryItemValue(QStringLiteral("fr")), QStringLiteral("macOS"));
    EXPECT_EQ(body.queryItemValue(QStringLiteral("uuid")), QStringLiteral("5CD2FX3"));
    EXPECT_EQ(body.queryItemValue(QStringLiteral("mbid")), QStringLiteral("0YNVJG"));
    EXPECT_EQ(body.queryItemValue(QStringLiteral("display")), QStringLiteral("DELL U2720Q"));
    EXPECT_EQ(body.queryItemValue(QStringLiteral("hdisk")), QStringLiteral("Samsung SSD 860 EVO 500GB"));
    EXPECT_EQ(body.queryItemValue(QStringLiteral("ver")), QStringLiteral("1.0.0"));
    // The sign field is 32 characters long.
    EXPECT_EQ(body.queryItemValue(QStringLiteral("sign")).size(), 32);
    // The fourteen fields, then the device's public key and its signature over all of them.
    EXPECT_EQ(body.queryItemValue(QStringLiteral("pubkey")).size(), 64);
    EXPECT_EQ(body.queryItemValue(QStringLiteral("bodysig")).size(), 128);
    EXPECT_EQ(body.queryItems().size(), 16);

    // The server now refuses with code 2, so the command exits with 1 and its JSON passes the code
    // and message through unchanged.
    server.answer(200, R"({"code": 2, "msg": "设备已存在"})");
    EXPECT_EQ(run({QStringLiteral("overview"), QStringLiteral("--send-report"), QStringLiteral("--json")}), 1);
    const QJsonObject report =
        QJsonDocument::fromJson(out.toUtf8()).object().value(QStringLiteral("report")).toObject();
    EXPECT_EQ(report.value(QStringLiteral("code")).toInt(), 2);
    EXPECT_EQ(report.value(QStringLiteral("msg")).toString(), QStringLiteral("设备已存在"));
    qputenv("TARVIK_API_BASE", saved);
}

// A server that is down, or one that trickles its answer byte by byte, ends the command by the
// request's deadline with the cause in words, never as the server's "code 500 服务器异常".
TEST_F(OverviewCommandTest, SendReportNamesWhyNoAnswerCame) {
    const test::InEnglish english;
    const QByteArray saved = qgetenv("TARVIK_API_BASE");
    // The deadline is shortened to one second and the old value restored at the end, again with
    // only EXPECT checks, so the restore is always reached.
    const auto savedDeadline = NetworkTools::requestDeadline();
    NetworkTools::setRequestDeadline(std::chrono::seconds(1));
    {
        test::LoopbackHttpServer server;
        // At 100 ms per byte, the answer cannot be complete within the one-second deadline.
        server.trickle(std::chrono::milliseconds(100));
        qputenv("TARVIK_API_BASE", server.baseAddress().toUtf8());
        EXPECT_EQ(run({QStringLiteral("overview"), QStringLiteral("--send-report")}), 1);
        // The slow answer is reported as a missing answer within the deadline, not as a server
        // error.
        EXPECT_TRUE(out.contains(QStringLiteral(": failed: no answer within 1 s\n"))) << out.toStdString();
    }
    // A loopback port with nothing listening must give "connection refused", naming the address;
    // the report has success false and no code.
    const int port = test::closedLoopbackPort();
    qputenv("TARVIK_API_BASE", QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());
    EXPECT_EQ(run({QStringLiteral("overview"), QStringLiteral("--send-report"), QStringLiteral("--json")}), 1);
    const QJsonObject report =
        QJsonDocument::fromJson(out.toUtf8()).object().value(QStringLiteral("report")).toObject();
    EXPECT_FALSE(report.value(QStringLiteral("success")).toBool());
    EXPECT_EQ(report.value(QStringLiteral("error")).toString(),
              QStringLiteral("connection refused at 127.0.0.1:%1").arg(port));
    EXPECT_FALSE(report.contains(QStringLiteral("code")));
    NetworkTools::setRequestDeadline(savedDeadline);
    qputenv("TARVIK_API_BASE", saved);
}
