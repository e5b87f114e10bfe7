// The application's own client against a running tarvik-server: the device report and the three
// kinds of score upload are accepted, stored and listed on the ranking page.
#include "api/MDRequest.h"
#include "api/UploadParameters.h"
#include "support/EventWait.h"
#include "support/Fixtures.h"
#include "util/StoredKeys.h"
#include "util/UserDefaults.h"

#include "ServerHarness.h"

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

// Outcome of one client request, filled in by whichever callback the client calls; done stays
// false until one has run.
struct Answer {
    bool done = false;
    bool success = false;
    int code = 0;
    QString message;
};

// Sends through the application's own client, to the device report endpoint when config is true
// and to the score endpoint otherwise, then waits until a callback has set done.
Answer send(bool config, const Parameters& parameters) {
    Answer answer;
    auto ok = [&] {
        answer.done = true;
        answer.success = true;
    };
    auto refused = [&](int code, const QString& message) {
        answer.done = true;
        answer.code = code;
        answer.message = message;
    };
    if (config) {
        MDRequest::postConfig(parameters, ok, refused);
    } else {
        MDRequest::postScore(parameters, ok, refused);
    }
    test::waitUntil([&] { return answer.done; });
    return answer;
}

} // namespace

TEST(EndToEnd, TheApplicationsClientUploadsAndTheRankingListsTheDevice) {
    test::LiveServer server;
    // Points the application's client at this server's loopback port. It is unset at the end so
    // later tests get the default base again.
    qputenv("TARVIK_API_BASE", QByteArray("http://127.0.0.1:") + QByteArray::number(server.port()));

    test::TempTree home;
    // Stored values that the parameter builders read for the report and the uploads. The script
    // tag in the processor name is there to check escaping on the ranking page.
    UserDefaults defaults(home.path(QStringLiteral("defaults.json")));
    defaults.setString(QStringLiteral("K_CPU_NAME"), QStringLiteral("Intel Core i9 <script>x</script>"));
    defaults.setString(QStringLiteral("K_GPU_NAME"), QStringLiteral("AMD Radeon Pro 5500M"));
    defaults.setString(QStringLiteral("K_MEM_NAME"), QStringLiteral("Samsung 32 GB x 2"));
    defaults.setString(QStringLiteral("K_HDD_NAME"), QStringLiteral("APPLE SSD AP1024N"));
    defaults.setInteger(QStringLiteral("K_MEM_SIZE"), 32);
    defaults.setInteger(QStringLiteral("K_MEM_CHANNEL"), 2);
    defaults.setReal(QStringLiteral("CPU_TOTAL_SCORE"), 12220);
    defaults.setInteger(QStringLiteral("MEM_TOTAL_SCORE"), 20370);
    defaults.setInteger(QStringLiteral("HDD_TOTAL_SCORE"), 10800);

    const QString uuid = QStringLiteral("C02XYZ123ABC");
    // Each request takes a new stamp for the same device identifier.
    auto stamp = [&] { return RequestStamp::now(uuid); };

    const Answer report = send(true, deviceReportParameters(stamp(), QStringLiteral("Mac-AA95B1DDAB278B95"),
                                                            QStringLiteral("Color LCD"), defaults));
    EXPECT_TRUE(report.success) << report.code << " " << report.message.toStdString();
    const Answer cpu = send(false, cpuScoreParameters(stamp(), defaults, 3666, 12220));
    EXPECT_TRUE(cpu.success) << cpu.code << " " << cpu.message.toStdString();
    const Answer memory = send(false, memoryScoreParameters(stamp(), defaults, 20370));
    EXPECT_TRUE(memory.success) << memory.code << " " << memory.message.toStdString();
    const Answer all = send(false, allTestScoreParameters(stamp(), defaults));
    EXPECT_TRUE(all.success) << all.code << " " << all.message.toStdString();

    // The report and the three uploads give one stored row of each kind.
    const auto counts = server.counts();
    EXPECT_EQ(counts.devices, 1);
    EXPECT_EQ(counts.cpuScores, 1);
    EXPECT_EQ(counts.memoryScores, 1);
    EXPECT_EQ(counts.allTestScores, 1);

    const auto page = server.get("/rank/index.asp");
    ASSERT_TRUE(page);
    const QString html = QString::fromStdString(page->body);
    EXPECT_TRUE(html.contains(QStringLiteral("Intel Core i9 &lt;script&gt;x&lt;/script&gt;")));
    EXPECT_FALSE(html.contains(QStringLiteral("<script>x</script>")));
    EXPECT_TRUE(html.contains(QStringLiteral("12220")));
    EXPECT_TRUE(html.contains(QStringLiteral("20370")));

    // A replay of an accepted upload is refused through the same client and stores nothing more.
    const Parameters replay = memoryScoreParameters(stamp(), defaults, 20370);
    // The first send of this new upload is accepted. The identical second send must be refused
    // with a code other than 1. The memory count of 2 is the earlier memory upload plus this one.
    EXPECT_TRUE(send(false, replay).success);
    const Answer second = send(false, replay);
    EXPECT_FALSE(second.success);
    EXPECT_NE(second.code, 1);
    EXPECT_EQ(server.counts().memoryScores, 2);
    qunsetenv("TARVIK_API_BASE");
}
