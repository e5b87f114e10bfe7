// The JSON API and the model statistics page over HTTP, on each engine.
#include "server/ScoreApi.h"
#include "server/ServerHarness.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tarvik;
using namespace tarvik::test;
using Engine = TestDatabase::Engine;

namespace {

// Upload endpoint for every score upload in these tests, whatever its type.
const char kScore[] = "/mac/score/info.ashx";

// Processor upload fields whose single-core score is a quarter of the total by integer division:
// total 1000 gives singlecore 250, and total 1001 gives 250 too.
Parameters cpuFields(qint64 total, const QString& name) {
    return {{"cpuname", name}, {"singlecore", QString::number(total / 4)}, {"totalscore", QString::number(total)}};
}

// A failed request or a body that is not a JSON object gives an empty object, so later lookups
// read as missing values instead of failing.
QJsonObject json(const httplib::Result& result) {
    return result ? QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object() : QJsonObject();
}

// Each test runs once per database engine, against its own empty database and a server over it.
class Api : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        // An engine that cannot be reached here, such as PostgreSQL without TARVIK_TEST_POSTGRES,
        // skips the test instead of failing it.
        const QString why = TestDatabase::unavailable(GetParam());
        if (!why.isEmpty()) {
            GTEST_SKIP() << why.toStdString();
        }
        m_database = std::make_unique<TestDatabase>(GetParam());
        m_server = std::make_unique<LiveServer>(m_database->location());
    }
    // The server goes first so that nothing still uses the database when TestDatabase drops it.
    void TearDown() override {
        m_server.reset();
        m_database.reset();
    }

    // Sends a signed processor upload (type "1") and expects answer code 1, the accepted answer.
    // An ASSERT inside this helper returns only from the helper, so the calling test carries on
    // after a failure.
    void upload(const QString& uuid, qint64 total, const QString& name = "Apple M1") {
        ASSERT_EQ(LiveServer::code(m_server->post(kScore, signedScore("1", uuid, cpuFields(total, name)))), 1);
    }

    LiveServer& server() { return *m_server; }

    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<LiveServer> m_server;
};

} // namespace

TEST_P(Api, RankPagesListABoardFiftyAtATime) {
    // 51 devices: two pages on the multi-core board.
    QList<server::ImportedResult> results;
    // Fifty-one devices D1 to D51, each with one processor result. Read by the expectations below,
    // the single-core score is i and the multi-core score is 1000 + i, so D51 heads both boards.
    for (int i = 1; i <= 51; ++i) {
        results.append(
            {server::CpuUpload{
                 {QStringLiteral("D%1").arg(i), {}, 0, "1.0.0", "0", "", {}, {}, false}, "Bulk", i, 1000 + i},
             1700000000,
             {}});
    }
    // Imports straight into the store without signed HTTP uploads. The listing is read from the
    // refreshed statistics, so the refresh must come before the first rank request.
    ASSERT_TRUE(server().store().importResults(results));
    ASSERT_TRUE(server().store().refreshStatistics(QDateTime::currentSecsSinceEpoch(), true));

    const auto first = server().get("/api/v1/rank?board=cpu");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->get_header_value("Content-Type"), "application/json; charset=utf-8");
    const QJsonObject page1 = json(first);
    EXPECT_EQ(page1["board"].toString(), QStringLiteral("cpu"));
    EXPECT_EQ(page1["entries"].toInt(), 51);
    // Fifty lines to a page: 51 entries need 2 pages.
    EXPECT_EQ(page1["pages"].toInt(), 2);
    const QJsonArray lines = page1["lines"].toArray();
    ASSERT_EQ(lines.size(), 50);
    // Ranks start at 1; the top line is D51 with 1000 + 51 = 1051.
    EXPECT_EQ(lines[0].toObject(), (QJsonObject{{"rank", 1}, {"processor", "Bulk"}, {"score", 1051}}));
    // Device identifiers are not published in a listing.
    EXPECT_FALSE(lines[0].toObject().contains("uuid"));

    // The second page holds only the 51st entry, D1 with 1001.
    const QJsonArray second = json(server().get("/api/v1/rank?board=cpu&page=2"))["lines"].toArray();
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second[0].toObject()["rank"].toInt(), 51);
    EXPECT_EQ(second[0].toObject()["score"].toInt(), 1001);
    // A page past the end is an empty list, not an error.
    EXPECT_TRUE(json(server().get("/api/v1/rank?board=cpu&page=3"))["lines"].toArray().isEmpty());
    EXPECT_EQ(json(server().get("/api/v1/rank?board=cpu-single"))["lines"].toArray()[0].toObject()["score"].toInt(),
              51);

    // Each of these must answer 400 with a non-empty "error": an unknown board, a page of zero or
    // below, a page that is not a whole number, a page number too large, and page 0 on the models
    // listing as well.
    for (const char* bad :
         {"/api/v1/rank?board=gpu", "/api/v1/rank?board=cpu&page=0", "/api/v1/rank?page=-1", "/api/v1/rank?page=two",
          "/api/v1/rank?page=1.5", "/api/v1/rank?page=99999999999", "/api/v1/models?page=0"}) {
        const auto result = server().get(bad);
        ASSERT_TRUE(result) << bad;
        EXPECT_EQ(result->status, 400) << bad;
        EXPECT_FALSE(json(result)["error"].toString().isEmpty()) << bad;
    }
}

TEST_P(Api, AnswersCarryValidatorsAndAnUnchangedAnswerIs304) {
    upload("A", 1000);
    const auto fresh = server().get("/api/v1/rank?board=cpu");
    ASSERT_TRUE(fresh);
    const std::string etag = fresh->get_header_value("ETag");
    const std::string lastModified = fresh->get_header_value("Last-Modified");
    ASSERT_FALSE(etag.empty());
    // Last-Modified must be readable by the server's own HTTP date parser, which the "not modified
    // since" case depends on.
    EXPECT_TRUE(server::ScoreApi::parseHttpDate(QByteArray::fromStdString(lastModified)).has_value()) << lastModified;
    EXPECT_EQ(fresh->get_header_value("Cache-Control"), "no-cache");

    struct Case {
        const char* name;
        httplib::Headers headers;
        int status;
    };
    // A weak form of the ETag in a list still matches. When both headers are sent, a non-matching
    // ETag gives the full answer even though the date matches. A date that cannot be read is
    // ignored.
    const std::vector<Case> cases = {
        {"same etag", {{"If-None-Match", etag}}, 304},
        {"etag among others, weak", {{"If-None-Match", "\"x\", W/" + etag}}, 304},
        {"other etag", {{"If-None-Match", "\"other\""}}, 200},
        {"not modified since", {{"If-Modified-Since", lastModified}}, 304},
        {"modified since long ago", {{"If-Modified-Since", "Sun, 06 Nov 1994 08:49:37 GMT"}}, 200},
        {"etag decides over the date", {{"If-None-Match", "\"other\""}, {"If-Modified-Since", lastModified}}, 200},
        {"unreadable date", {{"If-Modified-Since", "yesterday"}}, 200},
    };
    for (const Case& c : cases) {
        const auto result = server().get("/api/v1/rank?board=cpu", c.headers);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->status, c.status) << c.name;
        // A 304 answer has no body but repeats the ETag.
        if (c.status == 304) {
            EXPECT_TRUE(result->body.empty()) << c.name;
            EXPECT_EQ(result->get_header_value("ETag"), etag) << c.name;
        }
    }

    // A better result changes the answer: the old validator no longer matches.
    upload("A", 2000);
    // The ETag from before the better upload now gets a full 200 answer with a new ETag and the
    // new best score.
    const auto changed = server().get("/api/v1/rank?board=cpu", {{"If-None-Match", etag}});
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 200);
    EXPECT_NE(changed->get_header_value("ETag"), etag);
    EXPECT_EQ(json(changed)["lines"].toArray()[0].toObject()["score"].toInt(), 2000);
}

TEST_P(Api, ModelsAndDevicesComeFromTheRefreshedStatistics) {
    upload("A", 1000, "Apple M1");
    upload("B", 3000, "Apple M1");
    // Markup in the name lets the test check that JSON gives the name back as sent while the HTML
    // page escapes it.
    upload("C", 2000, "<b>Intel</b>");
    // Before a refresh a device has its score but no percentile yet.
    const QJsonObject early = json(server().get("/api/v1/devices/C"));
    EXPECT_EQ(early["boards"].toObject()["cpu"].toObject()["score"].toInt(), 2000);
    EXPECT_TRUE(early["boards"].toObject()["cpu"].toObject()["percentile"].isNull());

    ASSERT_TRUE(server().store().refreshStatistics(QDateTime::currentSecsSinceEpoch(), true));
    const QJsonObject models = json(server().get("/api/v1/models"));
    // Two distinct processor names give two models.
    EXPECT_EQ(models["models"].toInt(), 2);
    EXPECT_FALSE(models["refreshedAt"].toString().isEmpty());
    const QJsonArray items = models["items"].toArray();
    ASSERT_EQ(items.size(), 2);
    const QJsonObject m1 = items[0].toObject();
    EXPECT_EQ(m1["processor"].toString(), QStringLiteral("Apple M1"));
    EXPECT_EQ(m1["devices"].toInt(), 2);
    // For the two M1 results, 1000 and 3000, the median is expected to be 1000. The lower middle
    // value is taken, not the mean 2000.
    EXPECT_EQ(m1["boards"].toObject()["cpu"].toObject(),
              (QJsonObject{{"results", 2}, {"p10", 1000}, {"median", 1000}, {"p90", 3000}}));

    const auto device = server().get("/api/v1/devices/C");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->status, 200);
    const QJsonObject c = json(device);
    EXPECT_EQ(c["processor"].toString(), QStringLiteral("<b>Intel</b>"));
    // Of the three results 1000, 2000 and 3000, one lies below C's 2000, so 1/3 appears as 33.3.
    EXPECT_DOUBLE_EQ(c["boards"].toObject()["cpu"].toObject()["percentile"].toDouble(), 33.3);
    // Device answers support conditional requests too: a matching ETag gives 304.
    const auto again = server().get("/api/v1/devices/C", {{"If-None-Match", device->get_header_value("ETag")}});
    EXPECT_EQ(again->status, 304);
    // A device with no results answers 404.
    EXPECT_EQ(server().get("/api/v1/devices/nobody")->status, 404);

    const auto page = server().get("/rank/models.asp");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    // The HTML page has the escaped name and never the raw tag.
    EXPECT_NE(page->body.find("&lt;b&gt;Intel&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(page->body.find("<b>Intel"), std::string::npos);
    EXPECT_NE(page->body.find("Apple M1"), std::string::npos);
    // Without Accept-Language the page is the Chinese one.
    EXPECT_NE(page->body.find("处理器型号统计"), std::string::npos);
    // An English client gets the English page, with a validator of its own.
    const auto english = server().get("/rank/models.asp", {{"Accept-Language", "en-GB,en;q=0.9"}});
    ASSERT_TRUE(english);
    EXPECT_NE(english->body.find("<h1>Processor models</h1>"), std::string::npos);
    EXPECT_NE(english->body.find("Apple M1"), std::string::npos);
    // Each language gets its own ETag, and Vary tells caches that the answer depends on
    // Accept-Language.
    EXPECT_EQ(english->get_header_value("Vary"), "Accept-Language");
    EXPECT_NE(english->get_header_value("ETag"), page->get_header_value("ETag"));
}

INSTANTIATE_TEST_SUITE_P(Engines, Api, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             // Test names end in Sqlite or Postgres instead of a parameter index.
                             return std::string(info.param == Engine::Sqlite ? "Sqlite" : "Postgres");
                         });
