/*
 * Tests how MDRequest and NetworkTools send requests and how they reduce server answers, using a
 * loopback HTTP server that records the last request and can be told how to reply. postAndWait
 * starts a score or config post and spins until a callback fires, noting the outcome and the
 * thread it ran on. ApiBase and ShortDeadline are scoped guards: one swaps the TARVIK_API_BASE
 * environment variable and the other swaps the request deadline, and each puts the old value back
 * when destroyed. Each guard is declared after the server, so it is destroyed first and the
 * address is restored while the server still exists.
 */
#include "api/BodySignature.h"
#include "api/DeviceKey.h"
#include "api/MDRequest.h"
#include "api/NetworkTools.h"
#include "support/EventWait.h"
#include "support/LoopbackHttpServer.h"
#include "util/Dispatch.h"
#include "util/Logging.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

#include <atomic>

#include <gtest/gtest.h>

using namespace tarvik;
using test::LoopbackHttpServer;

namespace {

// Filled in by postAndWait's callbacks. A code of -1 means the failure callback never ran, and
// done stays false if neither callback ran before the wait ended.
struct Answer {
    bool done = false;
    bool success = false;
    int code = -1;
    QString message;
    bool onMainThread = false;
};

// Points the client at `base` for the life of the object.
class ApiBase final {
public:
    // Keeps the variable's current bytes so the destructor can put them back after the test.
    explicit ApiBase(const QString& base)
        : m_saved(qgetenv("TARVIK_API_BASE")) {
        qputenv("TARVIK_API_BASE", base.toUtf8());
    }
    ~ApiBase() { qputenv("TARVIK_API_BASE", m_saved); }

private:
    QByteArray m_saved;
};

// The answer is held by a shared pointer so that a callback arriving after waitUntil has given up
// still writes into live memory. If the wait fails, the copy returned has done set to false.
Answer postAndWait(bool score, const Parameters& parameters) {
    auto answer = std::make_shared<Answer>();
    auto success = [answer] {
        // Compares the calling thread with the thread that owns the application object. The tests
        // use this to check that answers are delivered on the main thread.
        answer->onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        answer->success = true;
        answer->done = true;
    };
    auto failure = [answer](int code, const QString& message) {
        answer->onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        answer->code = code;
        answer->message = message;
        answer->done = true;
    };
    // The score post goes to /mac/score/info.ashx and the config post goes to
    // /mac/config/info.ashx, as the first test checks.
    if (score) {
        MDRequest::postScore(parameters, success, failure);
    } else {
        MDRequest::postConfig(parameters, success, failure);
    }
    EXPECT_TRUE(test::waitUntil([answer] { return answer->done; }));
    return *answer;
}

// The name becomes the test's suffix. The code and message are compared only when success is
// false.
struct AnswerCase {
    const char* name;
    int status;
    QByteArray body;
    QByteArray contentType;
    bool success;
    int code;
    QString message;
};

class ServerAnswers : public ::testing::TestWithParam<AnswerCase> {};

} // namespace

// The caller passes fr=web, but the body must carry fr=macOS, so the client overwrites that field.
// The message value shows which characters are escaped: a space becomes %20, and &, = and + are
// encoded, while / ? ~ stay as they are. Non-ASCII text is sent as percent-encoded UTF-8 bytes.
TEST(ApiClient, SendsTheSortedUrlFormBodyWithFrSetToMacOS) {
    LoopbackHttpServer server;
    ApiBase base(server.baseAddress());
    const Answer answer = postAndWait(true, {{"type", "1"},
                                             {"cpuname", "Intel(R) Core(TM) i7-9750H CPU @ 2.60GHz"},
                                             {"username", "N/A"},
                                             {"msg", "a b&c=d+e/f?g~h"},
                                             {"fr", "web"},
                                             {"name", QStringLiteral("处理器")}});
    EXPECT_TRUE(answer.success);
    const auto request = server.lastRequest();
    EXPECT_EQ(request.method, QStringLiteral("POST"));
    EXPECT_EQ(request.path, QStringLiteral("/mac/score/info.ashx"));
    EXPECT_EQ(request.contentType, QStringLiteral("application/x-www-form-urlencoded; charset=utf-8"));
    // The device's public key and its signature over all the other fields come in key order too.
    const QString key = QString::fromLatin1(DeviceKey::shared()->publicKey().toHex());
    // The fields sort as bodysig, cpuname … name, pubkey, type, username. Capture 2 is the part
    // between bodysig and pubkey, and capture 3 is the part after pubkey. Joined, they give the
    // body without the two seal fields. 128 hex digits hold a 64-byte signature.
    const QRegularExpressionMatch sealed =
        QRegularExpression(QStringLiteral("^bodysig=([0-9a-f]{128})&(.*)&pubkey=%1(&.*)$").arg(key))
            .match(QString::fromLatin1(request.body));
    ASSERT_TRUE(sealed.hasMatch()) << request.body.toStdString();
    EXPECT_EQ((sealed.captured(2) + sealed.captured(3)).toStdString(),
              "cpuname=Intel%28R%29%20Core%28TM%29%20i7-9750H%20CPU%20%40%202.60GHz"
              "&fr=macOS"
              "&msg=a%20b%26c%3Dd%2Be/f?g~h"
              "&name=%E5%A4%84%E7%90%86%E5%99%A8"
              "&type=1"
              "&username=N/A");
    // Rebuilds the fields exactly as they were sent, including fr=macOS and both seal fields, so
    // that the signature can be checked against the score path.
    const Parameters sent{{"cpuname", "Intel(R) Core(TM) i7-9750H CPU @ 2.60GHz"},
                          {"fr", "macOS"},
                          {"msg", "a b&c=d+e/f?g~h"},
                          {"name", QStringLiteral("处理器")},
                          {"type", "1"},
                          {"username", "N/A"},
                          {"pubkey", key},
                          {"bodysig", sealed.captured(1)}};
    EXPECT_TRUE(verifyBodySignature(MDRequest::scorePath(), sent, DeviceKey::shared()->publicKey()));

    // Even an empty parameter set gets fr, pubkey and bodysig, which sort as bodysig, fr, pubkey.
    postAndWait(false, {});
    EXPECT_EQ(server.lastRequest().path, QStringLiteral("/mac/config/info.ashx"));
    EXPECT_TRUE(server.lastRequest().body.startsWith("bodysig="));
    EXPECT_TRUE(server.lastRequest().body.contains("&fr=macOS&pubkey="));
}

// Every answer, good or bad, must reach a callback on the main thread.
TEST_P(ServerAnswers, AreReducedToSuccessOrCodeAndMessage) {
    const AnswerCase& c = GetParam();
    LoopbackHttpServer server;
    server.answer(c.status, c.body, c.contentType);
    ApiBase base(server.baseAddress());
    const Answer answer = postAndWait(true, {{"type", "2"}});
    ASSERT_TRUE(answer.done);
    EXPECT_TRUE(answer.onMainThread);
    EXPECT_EQ(answer.success, c.success);
    if (!c.success) {
        EXPECT_EQ(answer.code, c.code);
        EXPECT_EQ(answer.message, c.message);
    }
}

// Success depends only on the JSON number 1 in "code", even with status 500. A code of "1" as
// text, or 1.5, fails with code 0. A missing or non-text msg gives an empty message. A body that
// does not parse, or that looks like HTML by its content type or by its start, fails with code 500
// and a fixed message. JSON sent as text/plain is still read as JSON.
INSTANTIATE_TEST_SUITE_P(
    MDRequest, ServerAnswers,
    ::testing::Values(
        AnswerCase{"CodeOneWithoutMsg", 200, R"({"code": 1})", "application/json", true, 0, {}},
        AnswerCase{
            "JsonInAnErrorStatusCountsAsAnswer", 500, R"({"code":1,"msg":"ok"})", "application/json", true, 0, {}},
        AnswerCase{"CodeTwoWithMsg", 200, R"({"code": 2, "msg": "x"})", "application/json", false, 2, "x"},
        AnswerCase{"CodeTwoWithoutMsg", 200, R"({"code": 2})", "application/json", false, 2, ""},
        AnswerCase{"CodeAsTextIsNotOne", 200, R"({"code": "1", "msg": "t"})", "application/json", false, 0, "t"},
        AnswerCase{"NoCode", 200, R"({"msg": "x"})", "text/plain", false, 0, "x"},
        AnswerCase{"MsgNotText", 200, R"({"code": 3, "msg": 5})", "application/json", false, 3, ""},
        AnswerCase{"FractionalCode", 200, R"({"code": 1.5})", "application/json", false, 0, ""},
        AnswerCase{"BareJsonValue", 200, "1", "application/json", false, 0, ""},
        AnswerCase{"HtmlErrorPage", 502,
                   "<html><head><title>502 Bad Gateway</title></head><body><center><h1>502 Bad Gateway</h1>"
                   "</center><hr><center>nginx</center></body></html>",
                   "text/html", false, 500, QStringLiteral("the server answered HTML, not JSON")},
        AnswerCase{"HtmlWithoutItsContentType", 200, "<!DOCTYPE html><html><body>Service Unavailable</body></html>",
                   "text/plain", false, 500, QStringLiteral("the server answered HTML, not JSON")},
        AnswerCase{"EmptyBody", 200, "", "application/json", false, 500,
                   QStringLiteral("the server answered nothing, not JSON")},
        AnswerCase{"TwoJsonValues", 200, "{\"code\":1} {\"code\":2}", "application/json", false, 500,
                   QStringLiteral("the server's answer is not JSON")}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// The log says "post success" once an answer has come, and never for a server that is down.
TEST(ApiClient, ClosedPortFailsWithTheAddressAndLogsNoSuccess) {
    // The line is the API category's debug message, quiet unless asked for.
    QLoggingCategory::setFilterRules(QStringLiteral("tarvik.api.debug=true"));
    // Static because QtMessageHandler is a plain function pointer, so the lambda cannot capture a
    // local list.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { logged.append(message); });
    const int port = test::closedLoopbackPort();
    {
        ApiBase base(QStringLiteral("http://127.0.0.1:%1").arg(port));
        // An empty uuid is a valid parameter here. The failure must name the refused address and
        // port.
        const Answer answer = postAndWait(false, {{"uuid", ""}});
        EXPECT_FALSE(answer.success);
        EXPECT_EQ(answer.code, 500);
        EXPECT_EQ(answer.message, QStringLiteral("connection refused at 127.0.0.1:%1").arg(port));
        EXPECT_TRUE(answer.onMainThread);
    }
    // Read before the server starts, so that only messages logged while nothing was listening
    // count.
    const bool successLoggedWhileDown = !logged.filter(QStringLiteral("post success")).isEmpty();
    LoopbackHttpServer server;
    {
        ApiBase base(server.baseAddress());
        EXPECT_TRUE(postAndWait(false, {}).success);
    }
    // The previous handler and the filter rules are put back so that neither the capture nor the
    // debug output carries into later tests.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(successLoggedWhileDown) << logged.join(u'\n').toStdString();
    // Exactly one success line, whose url starts with the running server's base address.
    EXPECT_EQ(logged.filter(QStringLiteral("post success: url:") + server.baseAddress()).size(), 1)
        << logged.join(u'\n').toStdString();
}

// Shortens the whole-request deadline for the life of the object.
class ShortDeadline final {
public:
    // Saves the current deadline so the destructor can restore it for later tests.
    explicit ShortDeadline(std::chrono::milliseconds deadline)
        : m_saved(NetworkTools::requestDeadline()) {
        NetworkTools::setRequestDeadline(deadline);
    }
    ~ShortDeadline() { NetworkTools::setRequestDeadline(m_saved); }

private:
    std::chrono::milliseconds m_saved;
};

// The bytes keep coming, so a time-out between bytes never fires: the request's own deadline ends it.
TEST(ApiClient, ATricklingServerIsCutOffAtTheWholeRequestDeadline) {
    LoopbackHttpServer server;
    // The server sends a byte every 100 ms, which keeps any idle time-out from firing.
    server.trickle(std::chrono::milliseconds(100));
    // 1500 ms shows up in the failure message as "1.5 s".
    ShortDeadline deadline(std::chrono::milliseconds(1500));
    ApiBase base(server.baseAddress());
    const Answer answer = postAndWait(true, {{"type", "1"}});
    ASSERT_TRUE(answer.done);
    EXPECT_FALSE(answer.success);
    EXPECT_EQ(answer.code, 500);
    EXPECT_EQ(answer.message, QStringLiteral("no answer within 1.5 s"));
    // More than two bytes shows that the server was still sending when the request was cut off.
    EXPECT_GT(server.trickledBytes(), 2);
}

TEST(ApiClient, RequestsFromABackgroundThreadAnswerOnTheMainThread) {
    LoopbackHttpServer server;
    // -1 means no answer yet. The value is atomic because the callback writes it and the test
    // thread reads it.
    auto mainThread = std::make_shared<std::atomic<int>>(-1);
    // The request starts on a background thread, but the callback must still run on the main
    // thread.
    runInBackground([url = server.baseAddress() + QStringLiteral("/x"), mainThread] {
        NetworkTools::request(1, url, Parameters{{"k", "v"}}, [mainThread](const QJsonValue&) {
            *mainThread = QThread::currentThread() == QCoreApplication::instance()->thread() ? 1 : 0;
        });
    });
    ASSERT_TRUE(test::waitUntil([mainThread] { return *mainThread >= 0; }));
    EXPECT_EQ(*mainThread, 1);
}

// A type other than 1 sends a GET. The parameters are sorted, a before b, escaped with %20 for the
// space, and appended after the query already in the URL.
TEST(ApiClient, OtherTypesSendAGetWithTheParametersAsQuery) {
    LoopbackHttpServer server;
    bool done = false;
    QJsonValue received;
    NetworkTools::request(2, server.baseAddress() + QStringLiteral("/rank?lang=zh"),
                          Parameters{{"b", "2 3"}, {"a", "1"}}, [&](const QJsonValue& value) {
                              received = value;
                              done = true;
                          });
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    // The loopback server's default reply carries code 1.
    EXPECT_EQ(received.toObject().value(QStringLiteral("code")).toInt(), 1);
    EXPECT_EQ(server.lastRequest().method, QStringLiteral("GET"));
    EXPECT_EQ(server.lastRequest().query, QStringLiteral("lang=zh&a=1&b=2%203"));
}
