/*
 * Tests ScoringServer over real HTTP, each against its own LiveServer on a temporary SQLite
 * database, so tests share no state. The tests cover each upload kind being stored with the best
 * result per device ranked, the night and language variants of the ranking page, escaping of
 * client text, nonce replay across both endpoints, the one-line request log, and spoiled uploads
 * that must leave nothing stored. Further tests send concurrent uploads from many clients and
 * check that a port cannot be bound twice. Uploads are built with signedScore or
 * signedDeviceReport and sealed by LiveServer::post before sending.
 */
#include "server/ServerHarness.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace tarvik;
using namespace tarvik::test;

namespace {

const char kScore[] = "/mac/score/info.ashx";

qint64 now() {
    return QDateTime::currentSecsSinceEpoch();
}
const char kConfig[] = "/mac/config/info.ashx";

// Scores are passed as text so that spoiled cases can send values that are not whole numbers. The
// default name "Unknow" is used as it stands.
Parameters cpuFields(const QString& single, const QString& total, const QString& name = "Unknow") {
    return {{"cpuname", name}, {"singlecore", single}, {"totalscore", total}};
}

// Reduces ranking entries to processor and score pairs, in board order, for direct comparison.
std::vector<std::pair<QString, qint64>> board(const QList<server::RankEntry>& entries) {
    std::vector<std::pair<QString, qint64>> out;
    for (const auto& entry : entries) {
        out.emplace_back(entry.processor, entry.score);
    }
    return out;
}

} // namespace

TEST(ScoringServer, StoresEachUploadKindAndRanksTheBestPerDevice) {
    LiveServer server;
    const QString m2 = QStringLiteral("Apple M2 Pro");
    // The device report gives C02XK0AAJGH5 the name Apple M2 Pro, which its later uploads are
    // ranked under.
    EXPECT_EQ(LiveServer::code(server.post(kConfig, signedDeviceReport("C02XK0AAJGH5", m2))), 1);
    // The processor upload of the worked example, a weaker rerun, and the memory and all-test uploads.
    EXPECT_EQ(LiveServer::code(server.post(kScore, signedScore("1", "C02XK0AAJGH5", cpuFields("3666", "12220")))), 1);
    // The rerun has a lower total (9000) but a higher single-core score (3700). The boards below
    // keep the best of each separately: 12220 from the first upload and 3700 from the rerun.
    EXPECT_EQ(LiveServer::code(server.post(kScore, signedScore("1", "C02XK0AAJGH5", cpuFields("3700", "9000")))), 1);
    EXPECT_EQ(
        LiveServer::code(server.post(
            kScore, signedScore("2", "C02XK0AAJGH5",
                                {{"cpuname", "Unknow"}, {"totalscore", "20370"}, {"size", "32"}, {"channel", "2"}}))),
        1);
    // Sent with type "1" like a processor upload, but carrying the component score fields. The
    // counts below show it is stored as an all-test result, not as a fourth processor one.
    EXPECT_EQ(LiveServer::code(server.post(kScore, signedScore("1", "C02XK0AAJGH5",
                                                               {{"cpuname", "Unknow"},
                                                                {"cpuscore", "12220"},
                                                                {"videoscore", "0"},
                                                                {"memoryscore", "20370"},
                                                                {"diskscore", "1500"}}))),
              1);
    // A device that never reported is named by its upload; one without an identifier is stored
    // but not ranked, since no key can be bound to it.
    EXPECT_EQ(LiveServer::code(server.post(
                  kScore, signedScore("1", "VMware-56 4d",
                                      cpuFields("4100", "15000", "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz")))),
              1);
    // An empty identifier is still accepted with code 1.
    EXPECT_EQ(LiveServer::code(server.post(kScore, signedScore("1", "", cpuFields("10", "20", "Anon CPU")))), 1);

    const server::StoreCounts counts = server.counts();
    // Only the device report creates a device row; uploads from devices that never reported do
    // not.
    EXPECT_EQ(counts.devices, 1);
    EXPECT_EQ(counts.cpuScores, 4);
    EXPECT_EQ(counts.memoryScores, 1);
    EXPECT_EQ(counts.allTestScores, 1);

    // The device count comes with the statistics.
    ASSERT_TRUE(server.store().refreshStatistics(now(), true));
    const auto ranking = server.store().ranking(20);
    ASSERT_TRUE(ranking.has_value());
    using Board = std::vector<std::pair<QString, qint64>>;
    const QString i7 = QStringLiteral("Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz");
    // The i7 device is ranked under the name from its own upload and heads the board with 15000.
    // The anonymous upload appears on no board.
    EXPECT_EQ(board(ranking->cpuMulti), (Board{{i7, 15000}, {m2, 12220}}));
    EXPECT_EQ(board(ranking->cpuSingle), (Board{{i7, 4100}, {m2, 3700}}));
    EXPECT_EQ(board(ranking->memory), (Board{{m2, 20370}}));
    EXPECT_EQ(board(ranking->disk), (Board{{m2, 1500}}));
    // The all-test score is the sum of the four components: 12220 + 0 + 20370 + 1500 = 34090,
    // which the page must show.
    EXPECT_EQ(board(ranking->allTest), (Board{{m2, 12220 + 0 + 20370 + 1500}}));
    // Two ranked devices, M2 and i7; the anonymous upload is not counted.
    EXPECT_EQ(ranking->devices, 2);

    const auto page = server.get("/rank/index.asp");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    const QString html = QString::fromStdString(page->body);
    for (const char* text :
         {"Apple M2 Pro", "34090", "12220", "3700", "20370", "1500", "15000", "Intel Core i7-8700 @ 3.20GHz"}) {
        EXPECT_TRUE(html.contains(QString::fromLatin1(text))) << text;
    }
    // The rerun's 9000 never appears as a cell, since only each device's best total is listed.
    EXPECT_FALSE(html.contains(QStringLiteral(">9000<")));
}

TEST(ScoringServer, NightPageDiffersFromTheLightOneAndShowsTheSameRanking) {
    LiveServer server;
    ASSERT_EQ(LiveServer::code(server.post(kScore, signedScore("1", "A1", cpuFields("3666", "12220", "Apple M1")))), 1);
    const auto light = server.get("/rank/index.asp");
    const auto night = server.get("/rank/index_night.asp");
    ASSERT_TRUE(light && night);
    EXPECT_EQ(night->status, 200);
    // The two pages differ in their markup but show the same entry and score.
    EXPECT_NE(light->body, night->body);
    for (const auto* page : {&light->body, &night->body}) {
        EXPECT_NE(page->find("Apple M1"), std::string::npos);
        EXPECT_NE(page->find("12220"), std::string::npos);
    }
}

TEST(ScoringServer, TheRankingPageSpeaksTheLanguageTheClientPrefers) {
    LiveServer server;
    ASSERT_EQ(LiveServer::code(server.post(kScore, signedScore("1", "A1", cpuFields("3666", "12220", "Apple M1")))), 1);
    // Accept-Language -> whether the page is the English one.
    const std::pair<const char*, bool> cases[] = {
        {"", false},                          // no preference: the Chinese page
        {"en-US,en;q=0.9", true},
        {"zh-CN,zh;q=0.9,en;q=0.8", false},
        {"fr-FR, en;q=0.7, zh;q=0.3", true},
        {"en;q=0.5, zh-TW;q=0.5", true},      // equal weights: the first listed
        {"de, fr", false},                    // neither: the Chinese page
        {"en;q=0", false},                    // refused outright
    };
    for (const auto& [accept, english] : cases) {
        // An empty preference means no header at all, not an empty header value.
        const auto page = *accept ? server.get("/rank/index.asp", {{"Accept-Language", accept}})
                                  : server.get("/rank/index.asp");
        ASSERT_TRUE(page) << accept;
        EXPECT_EQ(page->status, 200);
        EXPECT_EQ(page->get_header_value("Vary"), "Accept-Language");
        // The English page is recognised by its title, the Chinese page by its ranking heading;
        // exactly one of the two must hold.
        EXPECT_EQ(page->body.find("<title>Tarvik Ranking</title>") != std::string::npos, english) << accept;
        EXPECT_EQ(page->body.find("排行榜") == std::string::npos, english) << accept;
        EXPECT_NE(page->body.find("12220"), std::string::npos);
    }
}

TEST(ScoringServer, ClientTextIsEscapedOnTheRankingPage) {
    LiveServer server;
    // Mixes markup, double quotes, an ampersand, an apostrophe, a literal %1 (never substituted,
    // as no arg is called) and Chinese text, which all need escaping except the last.
    const QString name = QStringLiteral("<script>alert(\"%1\")</script> & Co's 处理器");
    ASSERT_EQ(LiveServer::code(server.post(kConfig, signedDeviceReport("X1", name))), 1);
    // The upload's own processor name carries markup too, and must not appear raw either.
    ASSERT_EQ(LiveServer::code(server.post(kScore, signedScore("1", "X1", cpuFields("1", "2", "<img src=x>")))), 1);
    for (const char* path : {"/rank/index.asp", "/rank/index_night.asp"}) {
        const auto page = server.get(path);
        ASSERT_TRUE(page);
        const QString html = QString::fromStdString(page->body);
        // Expects each of &lt; &gt; &quot; &amp; and &#39; for the reported name, on both the
        // light and the night page.
        EXPECT_TRUE(
            html.contains(QStringLiteral("&lt;script&gt;alert(&quot;%1&quot;)&lt;/script&gt; &amp; Co&#39;s 处理器")));
        EXPECT_FALSE(html.contains(QStringLiteral("<script")));
        EXPECT_FALSE(html.contains(QStringLiteral("<img")));
    }
}

TEST(ScoringServer, ReplayedNonceIsRefusedAndStoredOnce) {
    LiveServer server;
    const Parameters upload = signedScore("1", "R1", cpuFields("3666", "12220"));
    EXPECT_EQ(LiveServer::code(server.post(kScore, upload)), 1);
    const auto again = server.post(kScore, upload);
    // Code 5 is the replay answer, and its body names the nonce as the reason.
    EXPECT_EQ(LiveServer::code(again), 5);
    ASSERT_TRUE(again);
    EXPECT_NE(again->body.find("nonce"), std::string::npos);
    // A nonce is spent whichever endpoint took it.
    Parameters report = signedDeviceReport("R1", "Apple M1");
    // The report reuses the spent nonce and is re-signed over the same ten fields that
    // signedDeviceReport signs. Its signature is therefore valid, and only the nonce is at fault.
    report["nonce"] = upload["nonce"];
    report.remove("sign");
    report.insert("sign", Common::signParameters({{"uuid", report["uuid"]},
                                                  {"nonce", report["nonce"]},
                                                  {"time", report["time"]},
                                                  {"cpu", report["cpu"]},
                                                  {"mbid", report["mbid"]},
                                                  {"video", report["video"]},
                                                  {"memory", report["memory"]},
                                                  {"display", report["display"]},
                                                  {"hdisk", report["hdisk"]},
                                                  {"ver", report["ver"]}},
                                                 wireKeys()));
    // Refused as a replay; no device row is stored, and the processor count stays at the first
    // upload.
    EXPECT_EQ(LiveServer::code(server.post(kConfig, report)), 5);
    EXPECT_EQ(server.counts().cpuScores, 1);
    EXPECT_EQ(server.counts().devices, 0);
}

TEST(ScoringServer, LogsOneLinePerRequestWithoutSecrets) {
    LiveServer server;
    const Parameters upload = signedScore("1", "L1", cpuFields("3666", "12220"));
    server.post(kScore, upload);
    server.post(kScore, upload);
    Parameters forged = upload;
    // A well-formed but wrong signature, which must be refused with code 3.
    forged["sign"] = QStringLiteral("00000000000000000000000000000000");
    server.post(kScore, forged);
    server.get("/rank/index.asp");
    server.get("/nothing-here");
    // Five requests give five lines; waits up to about 5 s for them.
    const QStringList lines = server.logLines(5);
    ASSERT_EQ(lines.size(), 5) << lines.join(u'\n').toStdString();
    // Each line is written once its answer has gone out, so their order may differ.
    for (const char* expected :
         {"POST /mac/score/info.ashx 200 cpu code=1 ", "POST /mac/score/info.ashx 409 cpu code=5 (",
          "POST /mac/score/info.ashx 403 score code=3 (", "GET /rank/index.asp 200 light ",
          "GET /nothing-here 404 code=0 ("}) {
        // Each expected line (accepted, replayed, forged, page and unknown path, with its status
        // and code) must appear exactly once.
        EXPECT_EQ(lines.filter(QString::fromLatin1(expected)).size(), 1) << expected << '\n'
                                                                         << lines.join(u'\n').toStdString();
    }
    for (const QString& line : lines) {
        // No line may contain the signature, the nonce, or either signing literal.
        for (const QString& secret : {upload["sign"], upload["nonce"], wireKeys().prefix, wireKeys().suffix}) {
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
        }
    }
}

// Each case spoils a correctly signed processor upload; the answer must refuse it with the given
// code, store nothing, and leave its nonce unspent.
struct Spoiled {
    const char* name;
    int code;
    std::function<std::string(Parameters&)> spoil; // changes the fields or returns a raw body
    // The default content type matches what formBody produces.
    const char* contentType = "application/x-www-form-urlencoded; charset=UTF-8";
};

class RefusedUpload : public ::testing::TestWithParam<Spoiled> {};

TEST_P(RefusedUpload, StoresNothingAndKeepsTheNonceUnspent) {
    LiveServer server;
    const Parameters good = signedScore("1", "S1", cpuFields("3666", "12220"));
    Parameters fields = good;
    // An empty return means "seal the changed fields and form-encode them". Sealing after the
    // change keeps the body signature valid, so the refusal must come from the check under test. A
    // non-empty return is the raw body and is sent unsealed.
    std::string body = GetParam().spoil(fields);
    if (body.empty()) {
        body = formBody(sealed(kScore, fields));
    }
    const auto result = server.postRaw(kScore, body, GetParam().contentType);
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(LiveServer::code(result), GetParam().code) << result->body;
    // A refusal must not use status 200 even though it carries a JSON code.
    EXPECT_NE(result->status, 200);
    const server::StoreCounts counts = server.counts();
    // Zero nonces means the refused request did not spend its nonce.
    EXPECT_EQ(counts.scores() + counts.devices + counts.nonces, 0);
    // Posting the unspoiled original afterwards succeeds, which proves its nonce was still
    // unspent.
    EXPECT_EQ(LiveServer::code(server.post(kScore, good)), 1);
}

namespace {

// Replaces the total with a value that is not a plain whole number; every such case expects code
// 2.
Spoiled number(const char* name, const char* value) {
    return {name, 2, [value](Parameters& f) {
                f["totalscore"] = QString::fromUtf8(value);
                return std::string();
            }};
}

// Keeps the nonce but takes a time shifted by offset seconds (formatted by signedScore), then
// re-signs the five signed fields with keys. The signature therefore matches, and only the time or
// the keys can cause the refusal.
Spoiled resigned(const char* name, int code, qint64 offset, SigningKeys keys = wireKeys()) {
    return {name, code, [offset, keys](Parameters& f) {
                const Parameters fresh = signedScore("1", "S1", cpuFields("3666", "12220"), now() + offset, keys);
                f["time"] = fresh["time"];
                f["sign"] = Common::signParameters({{"type", f["type"]},
                                                    {"uuid", f["uuid"]},
                                                    {"nonce", f["nonce"]},
                                                    {"time", f["time"]},
                                                    {"ver", f["ver"]}},
                                                   keys);
                return std::string();
            }};
}

} // namespace

// Codes as expected here: 3 for a bad signature, 4 for a time an hour off, 2 for malformed fields
// or bodies (including a repeated field, a bad percent escape, bytes that are not UTF-8 and a JSON
// body), and 6 for a body padded by 70 KiB.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedUpload,
    ::testing::Values(
        Spoiled{"WrongSignature", 3,
                [](Parameters& f) {
                    // A well-formed signature that matches nothing.
                    f["sign"] = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
                    return std::string();
                }},
        Spoiled{"SignedFieldChangedAfterSigning", 3,
                [](Parameters& f) {
                    // uuid is one of the five signed fields, so changing it after signing breaks
                    // the signature.
                    f["uuid"] = QStringLiteral("S2");
                    return std::string();
                }},
        resigned("SignedWithOtherLiterals", 3, 0, SigningKeys{"accessKeyX", "SecretKeyY"}),
        resigned("TimeAnHourOld", 4, -3600), resigned("TimeAnHourAhead", 4, 3600),
        number("ScoreWithFraction", "12220.5"), number("NegativeScore", "-1"), number("ScoreInExponent", "1e5"),
        number("EmptyScore", ""), number("ScoreNotANumber", "nan"), number("ScoreOfThirteenDigits", "1234567890123"),
        Spoiled{"MissingScore", 2,
                [](Parameters& f) {
                    // Without the single-core score the processor upload is incomplete.
                    f.remove("singlecore");
                    return std::string();
                }},
        Spoiled{"UnknownType", 2,
                [](Parameters& f) {
                    // Only upload types "1" and "2" appear as accepted in these tests.
                    f["type"] = QStringLiteral("3");
                    return std::string();
                }},
        Spoiled{"ControlCharacterInName", 2,
                [](Parameters& f) {
                    // A newline inside a name is a control character.
                    f["cpuname"] = QStringLiteral("Intel\nCore");
                    return std::string();
                }},
        Spoiled{"OverlongName", 2,
                [](Parameters& f) {
                    // 257 characters, one past 256.
                    f["cpuname"] = QString(257, u'x');
                    return std::string();
                }},
        Spoiled{"ShortNonce", 2,
                [](Parameters& f) {
                    // Three characters instead of the usual random ten.
                    f["nonce"] = QStringLiteral("abc");
                    return std::string();
                }},
        Spoiled{"RepeatedField", 2, [](Parameters& f) { return formBody(f) + "&totalscore=99999"; }},
        Spoiled{"BadPercentEscape", 2, [](Parameters& f) { return formBody(f) + "&x=%G1"; }},
        Spoiled{"NotUtf8", 2, [](Parameters& f) { return formBody(f) + "&x=%FF%FE"; }},
        Spoiled{"JsonBody", 2, [](Parameters&) { return std::string("{\"type\":\"1\"}"); }, "application/json"},
        Spoiled{"OversizedBody", 6, [](Parameters& f) { return formBody(f) + "&pad=" + std::string(70 * 1024, 'a'); }}),
    [](const ::testing::TestParamInfo<Spoiled>& info) { return std::string(info.param.name); });

TEST(ScoringServer, ServesManyClientsAtOnceWithoutLosingAnUpload) {
    LiveServer server;
    constexpr int kClients = 8;
    constexpr int kEach = 25;
    std::atomic<int> accepted{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        // Each thread has its own client and device identifier D0 to D7, and sends 25 memory
        // uploads with totals 1000 to 1024. Each upload gets a fresh nonce from signedScore and a
        // seal from that device's key.
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", server.port());
            for (int i = 0; i < kEach; ++i) {
                const auto result =
                    client.Post(kScore,
                                formBody(sealed(kScore, signedScore("2", QStringLiteral("D%1").arg(c),
                                                                    {{"cpuname", "x"},
                                                                     {"totalscore", QString::number(1000 + i)},
                                                                     {"size", "16"},
                                                                     {"channel", "2"}}))),
                                "application/x-www-form-urlencoded");
                // Atomic, since all eight threads add to it.
                accepted += LiveServer::code(result) == 1 ? 1 : 0;
            }
        });
    }
    for (auto& thread : clients) {
        thread.join();
    }
    EXPECT_EQ(accepted.load(), kClients * kEach);
    // Every one of the 8 × 25 = 200 uploads must be stored.
    EXPECT_EQ(server.counts().memoryScores, kClients * kEach);
    // The memory board keeps only the best result per device, so it has one entry for each of the
    // eight devices.
    EXPECT_EQ(server.store().ranking(20)->memory.size(), kClients);
}

TEST(ScoringServer, ASecondServerCannotTakeTheSamePort) {
    LiveServer first;
    server::ScoreDatabase& store = first.store();
    // A second server over the same store with default settings; it is never started.
    server::ScoringServer second(store, server::ServerSettings{}, nullptr);
    // Binding the port the first server already holds must give no port.
    EXPECT_FALSE(second.bind(QStringLiteral("127.0.0.1"), first.port()).has_value());
}
