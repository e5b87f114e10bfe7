// Device keys, plausibility, quarantine, rate limits and name cleaning, against a real server on
// loopback.
#include "server/NameText.h"
#include "server/Plausibility.h"
#include "server/ServerHarness.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace tarvik;
using namespace tarvik::test;

namespace {

const char kScore[] = "/mac/score/info.ashx";
const char kConfig[] = "/mac/config/info.ashx";

Parameters cpuUpload(const QString& uuid, qint64 single, qint64 multi, const QString& name = "Apple M2 Pro") {
    return signedScore(
        "1", uuid,
        {{"cpuname", name}, {"singlecore", QString::number(single)}, {"totalscore", QString::number(multi)}});
}

QStringList names(const QList<server::RankEntry>& entries) {
    QStringList out;
    for (const auto& entry : entries) {
        out.append(entry.processor);
    }
    return out;
}

QString page(LiveServer& server) {
    const auto result = server.get("/rank/index.asp");
    return result ? QString::fromStdString(result->body) : QString();
}

} // namespace

// Each row changes a sealed upload after signing; the server must refuse it and store nothing.
TEST(DeviceSignature, AnyChangeAfterSigningIsRefused) {
    LiveServer server;
    struct Change {
        const char* name;
        std::function<void(Parameters&)> apply;
    };
    const Change changes[] = {
        {"score raised", [](Parameters& f) { f["totalscore"] = "777777777777"; }},
        {"field added", [](Parameters& f) { f["grade"] = "valid"; }},
        {"unsigned field removed", [](Parameters& f) { f.remove("fr"); }},
        {"other public key",
         [](Parameters& f) { f["pubkey"] = QString::fromLatin1(testKey("x")->publicKey().toHex()); }},
        {"signature of another path", [](Parameters& f) { f = sealed(kConfig, f, testKey(f["uuid"]).get()); }},
    };
    for (const Change& change : changes) {
        Parameters fields = sealed(kScore, cpuUpload("K1", 3666, 12220));
        change.apply(fields);
        const auto result = server.postUnsealed(kScore, fields);
        ASSERT_TRUE(result) << change.name;
        EXPECT_EQ(result->status, 403) << change.name;
        EXPECT_EQ(LiveServer::code(result), 3) << change.name << ' ' << result->body;
    }
    EXPECT_EQ(server.counts().scores(), 0);
    // The same upload, unchanged, is taken.
    EXPECT_EQ(LiveServer::code(server.post(kScore, cpuUpload("K1", 3666, 12220))), 1);
}

TEST(DeviceSignature, AnotherKeyForABoundDeviceIsRefusedAndTheRankingKeepsItsNames) {
    LiveServer server([](server::ServerSettings& s) { s.acceptUnsigned = true; });
    const auto owner = testKey("owner");
    const auto intruder = testKey("intruder");
    ASSERT_EQ(
        LiveServer::code(server.post(kConfig, sealed(kConfig, signedDeviceReport("B1", "Apple M2 Pro"), owner.get()))),
        1);
    ASSERT_EQ(LiveServer::code(server.post(kScore, sealed(kScore, cpuUpload("B1", 3666, 12220), owner.get()))), 1);
    const QStringList before = names(server.store().ranking(20)->cpuMulti);
    ASSERT_EQ(before, QStringList{"Apple M2 Pro"});

    // Another key, and no key at all even though the server takes unsigned requests.
    for (const Parameters& report : {sealed(kConfig, signedDeviceReport("B1", "Renamed CPU"), intruder.get()),
                                     signedDeviceReport("B1", "Renamed CPU")}) {
        const auto result = server.postUnsealed(kConfig, report);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 403);
        EXPECT_EQ(LiveServer::code(result), 11) << result->body;
    }
    const auto upload = server.postUnsealed(kScore, sealed(kScore, cpuUpload("B1", 9000, 99000), intruder.get()));
    EXPECT_EQ(LiveServer::code(upload), 11);

    const auto ranking = server.store().ranking(20);
    EXPECT_EQ(names(ranking->cpuMulti), before);
    EXPECT_EQ(ranking->cpuMulti.first().score, 12220);
    EXPECT_TRUE(page(server).contains("Apple M2 Pro"));
    EXPECT_FALSE(page(server).contains("Renamed CPU"));
    EXPECT_EQ(server.counts().cpuScores, 1);
}

TEST(DeviceSignature, UnsignedRequestsAreRefusedUnlessAcceptedAndThenNeverRanked) {
    {
        LiveServer strict;
        const auto result = strict.postUnsealed(kScore, cpuUpload("U1", 3666, 12220));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 403);
        EXPECT_EQ(LiveServer::code(result), 10);
        EXPECT_EQ(strict.counts().scores(), 0);
    }
    LiveServer lenient([](server::ServerSettings& s) { s.acceptUnsigned = true; });
    EXPECT_EQ(LiveServer::code(lenient.postUnsealed(kConfig, signedDeviceReport("U1", "Old Client CPU"))), 1);
    EXPECT_EQ(LiveServer::code(lenient.postUnsealed(kScore, cpuUpload("U1", 3666, 12220))), 1);
    EXPECT_EQ(lenient.counts().cpuScores, 1);
    EXPECT_TRUE(lenient.store().ranking(20)->cpuMulti.isEmpty());
}

struct Implausible {
    const char* name;
    QString type;
    Parameters own;
};

class ImplausibleUpload : public ::testing::TestWithParam<Implausible> {};

TEST_P(ImplausibleUpload, IsRefusedAndNothingIsStored) {
    LiveServer server;
    const auto result = server.post(kScore, signedScore(GetParam().type, "P1", GetParam().own));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 422) << result->body;
    EXPECT_EQ(LiveServer::code(result), 8);
    EXPECT_EQ(server.counts().scores(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImplausibleUpload,
    ::testing::Values(
        // Disk 1500 + memory 20370 + CPU 12220 + single 3666 = 37756, the overall of the result panel.
        Implausible{"AllTestTotalNotTheSumOfItsParts",
                    "1",
                    {{"cpuname", "x"},
                     {"cpuscore", "12220"},
                     {"videoscore", "0"},
                     {"memoryscore", "20370"},
                     {"diskscore", "1500"},
                     {"singlecore", "3666"},
                     {"totalscore", "777777777777"}}},
        Implausible{"AllTestSingleAboveMulti",
                    "1",
                    {{"cpuname", "x"},
                     {"cpuscore", "100"},
                     {"videoscore", "0"},
                     {"memoryscore", "1"},
                     {"diskscore", "1"},
                     {"singlecore", "3666"}}},
        Implausible{
            "SingleCoreAboveMultiCore", "1", {{"cpuname", "x"}, {"singlecore", "12221"}, {"totalscore", "12220"}}},
        Implausible{
            "MultiCorePastBounds", "1", {{"cpuname", "x"}, {"singlecore", "1"}, {"totalscore", "777777777777"}}},
        // Read 20.5 and write 18.25 give 20370.
        Implausible{"MemoryScoreNotFromItsFigures",
                    "2",
                    {{"cpuname", "x"},
                     {"totalscore", "30370"},
                     {"size", "32"},
                     {"channel", "2"},
                     {"memread", "20.5"},
                     {"memwrite", "18.25"}}},
        Implausible{"MemoryFigurePastBounds",
                    "2",
                    {{"cpuname", "x"},
                     {"totalscore", "10514"},
                     {"size", "32"},
                     {"channel", "2"},
                     {"memread", "99999"},
                     {"memwrite", "10"}}},
        Implausible{"DiskPastBounds",
                    "1",
                    {{"cpuname", "x"},
                     {"cpuscore", "1"},
                     {"videoscore", "0"},
                     {"memoryscore", "1"},
                     {"diskscore", "99999999"}}}),
    [](const ::testing::TestParamInfo<Implausible>& info) { return std::string(info.param.name); });

TEST(Plausibility, ConsistentExtraFiguresAreTakenAndGradesDecideRanking) {
    LiveServer server;
    EXPECT_EQ(LiveServer::code(server.post(kScore, signedScore("1", "G1",
                                                               {{"cpuname", "x"},
                                                                {"cpuscore", "12220"},
                                                                {"videoscore", "0"},
                                                                {"memoryscore", "20370"},
                                                                {"diskscore", "1500"},
                                                                {"singlecore", "3666"},
                                                                {"totalscore", "37756"}}))),
              1);
    EXPECT_EQ(LiveServer::code(server.post(kScore, signedScore("2", "G1",
                                                               {{"cpuname", "x"},
                                                                {"totalscore", "20370"},
                                                                {"size", "32"},
                                                                {"channel", "2"},
                                                                {"memread", "20.5"},
                                                                {"memwrite", "18.25"}}))),
              1);
    // Graded by the client: only valid results are ranked; the others are kept.
    Parameters invalid = cpuUpload("G2", 4000, 16000, "x");
    invalid["grade"] = "invalid";
    Parameters degraded = cpuUpload("G3", 4000, 15000, "x");
    degraded["grade"] = "degraded";
    Parameters valid = cpuUpload("G4", 3000, 11000, "x");
    valid["grade"] = "valid";
    for (const Parameters& upload : {invalid, degraded, valid}) {
        EXPECT_EQ(LiveServer::code(server.post(kScore, upload)), 1);
    }
    const auto ranking = server.store().ranking(20);
    EXPECT_EQ(ranking->allTest.size(), 1);
    EXPECT_EQ(ranking->memory.size(), 1);
    ASSERT_EQ(ranking->cpuMulti.size(), 1);
    EXPECT_EQ(ranking->cpuMulti.first().score, 11000);
    EXPECT_EQ(server.counts().cpuScores, 3);
}

TEST(Quarantine, FarFromItsModelIsHeldBackAndListedForTheOperatorOnly) {
    LiveServer server([](server::ServerSettings& s) { s.adminToken = "operator-token-0123456789"; });
    const QString model = QStringLiteral("Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz");
    const qint64 typical[] = {30000, 30500, 29800, 31000, 30200};
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(
            LiveServer::code(server.post(kScore, cpuUpload(QStringLiteral("M%1").arg(i), 6000, typical[i], model))), 1);
    }
    // Below the physical bounds, but ten times what this model does.
    const auto outlier = server.post(kScore, cpuUpload("M9", 6100, 310000, model));
    EXPECT_EQ(LiveServer::code(outlier), 1);
    EXPECT_NE(outlier->body.find("outlier-model-median"), std::string::npos);
    // A graphics score, which the application never measures.
    EXPECT_EQ(LiveServer::code(server.post(kScore, signedScore("1", "V1",
                                                               {{"cpuname", "x"},
                                                                {"cpuscore", "1"},
                                                                {"videoscore", "5000"},
                                                                {"memoryscore", "1"},
                                                                {"diskscore", "1"}}))),
              1);

    const auto ranking = server.store().ranking(20);
    EXPECT_EQ(ranking->cpuMulti.size(), 5);
    EXPECT_EQ(ranking->cpuMulti.first().score, 31000);
    EXPECT_TRUE(ranking->allTest.isEmpty());

    httplib::Client client("127.0.0.1", server.port());
    EXPECT_EQ(client.Get("/admin/quarantine")->status, 401);
    EXPECT_EQ(client.Get("/admin/quarantine", {{"Authorization", "Bearer wrong"}})->status, 401);
    const auto list = client.Get("/admin/quarantine", {{"Authorization", "Bearer operator-token-0123456789"}});
    ASSERT_TRUE(list);
    ASSERT_EQ(list->status, 200);
    const QJsonArray results =
        QJsonDocument::fromJson(QByteArray::fromStdString(list->body)).object().value("results").toArray();
    ASSERT_EQ(results.size(), 2) << list->body;
    QStringList reasons;
    for (const auto& result : results) {
        reasons.append(result.toObject().value("reason").toString());
        if (result.toObject().value("uuid").toString() == "M9") {
            EXPECT_EQ(result.toObject().value("score").toInteger(), 310000);
        }
    }
    reasons.sort();
    EXPECT_EQ(reasons, (QStringList{"outlier-model-median", "video-unmeasured"}));
    for (const QString& line : server.logLines()) {
        EXPECT_FALSE(line.contains("operator-token")) << line.toStdString();
    }

    // Without a configured token there is no list at all.
    LiveServer closed;
    httplib::Client other("127.0.0.1", closed.port());
    EXPECT_EQ(other.Get("/admin/quarantine", {{"Authorization", "Bearer "}})->status, 404);
}

TEST(Plausibility, FarFromModelNeedsFiveDevicesAndUsesARobustSpread) {
    struct Row {
        const char* name;
        qint64 value;
        QList<qint64> sample;
        bool far;
    };
    const Row rows[] = {
        {"four devices are too few", 1'000'000, {100, 100, 100, 100}, false},
        {"within the spread", 120, {100, 90, 110, 105, 95}, false},
        {"ten times the median", 1000, {100, 90, 110, 105, 95}, true},
        {"one wild device does not move the median", 115, {100, 90, 110, 105, 95, 100000}, false},
        {"identical results: a 2 % floor", 105, {100, 100, 100, 100, 100}, false},
        {"identical results, far off", 200, {100, 100, 100, 100, 100}, true},
        {"far below", 5, {100, 90, 110, 105, 95}, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(server::farFromModel(row.value, row.sample), row.far) << row.name;
    }
}

TEST(AbuseLimits, RateLimitsPerDeviceAndPerAddressAnswer429) {
    {
        LiveServer server([](server::ServerSettings& s) { s.perDevice = {1, 2}; });
        EXPECT_EQ(LiveServer::code(server.post(kScore, cpuUpload("R1", 1, 2))), 1);
        EXPECT_EQ(LiveServer::code(server.post(kScore, cpuUpload("R1", 1, 2))), 1);
        const auto third = server.post(kScore, cpuUpload("R1", 1, 2));
        ASSERT_TRUE(third);
        EXPECT_EQ(third->status, 429);
        EXPECT_EQ(LiveServer::code(third), 9);
        // Another device is not held back, and a forged request does not drain a device's allowance.
        EXPECT_EQ(LiveServer::code(server.post(kScore, cpuUpload("R2", 1, 2))), 1);
        EXPECT_EQ(LiveServer::code(server.post(kScore, cpuUpload("R3", 1, 2))), 1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(LiveServer::code(server.post(kScore, sealed(kScore, cpuUpload("R3", 1, 2), testKey("x").get()))),
                      11);
        }
        EXPECT_EQ(LiveServer::code(server.post(kScore, cpuUpload("R3", 1, 2))), 1);
        EXPECT_EQ(server.counts().cpuScores, 5);
    }
    LiveServer server([](server::ServerSettings& s) { s.perAddress = {1, 3}; });
    int refused = 0;
    for (int i = 0; i < 4; ++i) {
        refused += LiveServer::code(server.post(kScore, cpuUpload(QStringLiteral("A%1").arg(i), 1, 2))) == 9 ? 1 : 0;
    }
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(server.get("/rank/index.asp")->status, 200);
}

TEST(AbuseLimits, NamesLoseFormatControlsAndAreCountedInCharacters) {
    LiveServer server;
    const QString override = QStringLiteral("Intel \u202Eevil\u202C Core\u2066x\u2069\u200B\uFEFF");
    ASSERT_EQ(LiveServer::code(server.post(kConfig, signedDeviceReport("N1", override))), 1);
    ASSERT_EQ(LiveServer::code(server.post(kScore, cpuUpload("N1", 1, 2, override))), 1);
    ASSERT_EQ(LiveServer::code(server.post(kScore, cpuUpload("N2", 1, 3, override))), 1);
    for (const char* path : {"/rank/index.asp", "/rank/index_night.asp"}) {
        const auto result = server.get(path);
        ASSERT_TRUE(result);
        const QString html = QString::fromStdString(result->body);
        EXPECT_TRUE(html.contains("Intel evil Core")) << path;
        for (char16_t c : {u'\u202E', u'\u202C', u'\u2066', u'\u2069', u'\u200B', u'\uFEFF'}) {
            EXPECT_FALSE(html.contains(QChar(c))) << path << ' ' << int(c);
        }
    }

    const QString emoji = QStringLiteral("\U0001F680");
    QString allowed;
    for (int i = 0; i < 256; ++i) {
        allowed += emoji;
    }
    EXPECT_EQ(server::characterCount(allowed), 256);
    EXPECT_EQ(LiveServer::code(server.post(kScore, cpuUpload("N3", 1, 2, allowed))), 1);
    EXPECT_EQ(LiveServer::code(server.post(kScore, cpuUpload("N4", 1, 2, allowed + emoji))), 2);
    EXPECT_EQ(server::cleanName(QStringLiteral("a\u200Fb\u2028c\u00ADd\U000E0041e")), QStringLiteral("abcde"));
}

namespace {

// A loopback connection that sends the first line of a request and then a header line now and then.
int openSlowConnection(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    const char start[] = "POST /mac/score/info.ashx HTTP/1.1\r\nHost: x\r\n";
    ::send(fd, start, sizeof start - 1, MSG_NOSIGNAL);
    return fd;
}

// True once the server has closed the connection (a read gives end of file or an error).
bool closedByServer(int fd) {
    char buffer[512];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

} // namespace

TEST(SlowClients, HoldASocketNotAThreadAndAreCutOffAtTheDeadline) {
    LiveServer server([](server::ServerSettings& s) {
        s.threads = 2;
        s.requestDeadlineSeconds = 2;
    });
    std::vector<int> slow;
    for (int i = 0; i < 64; ++i) {
        const int fd = openSlowConnection(server.port());
        ASSERT_GE(fd, 0);
        slow.push_back(fd);
    }
    // Far more slow connections than worker threads, and real uploads still go through.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(LiveServer::code(server.post(kScore, cpuUpload(QStringLiteral("S%1").arg(i), 1, 2))), 1);
    }
    // Trickling a header line every 300 ms does not keep a connection past the whole-request deadline.
    bool allClosed = false;
    for (int round = 0; round < 100 && !allClosed; ++round) {
        allClosed = true;
        for (int fd : slow) {
            ::send(fd, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL);
            allClosed = closedByServer(fd) && allClosed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_TRUE(allClosed);
    for (int fd : slow) {
        ::close(fd);
    }
    EXPECT_GE(server.logLines().filter(" 408 ").size(), 1);
}
