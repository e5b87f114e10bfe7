// The ranking page: asks the scoring server for the light or the night page, exactly the base
// address and the path; shows its own states when the server is down, slow or the web view cannot
// start; keeps the web engine in a program of its own that ends after the page was left; reloads
// after a newer score upload.
#include "api/ui/RankController.h"
#include "api/ConnectionState.h"
#include "api/RankViewProcess.h"
#include "app/AppDelegate.h"
#include "support/EventWait.h"
#include "util/CommandRunner.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>

#include <httplib.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tarvik {
namespace {

using test::waitUntil;
using State = RankController::State;

const QString kViewProgram = QStringLiteral(TARVIK_BUILD_BUNDLE "/Contents/Resources/rankview");

// A port on loopback where nothing listens.
int deadPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A ranking server on loopback that records the request targets it receives. With `hold`, it
// answers only when released; `port` 0 takes any free port.
class RankServer {
public:
    explicit RankServer(bool hold = false, int port = 0, int status = 200)
        : m_hold(hold) {
        m_server.Get(R"(/rank/.*)", [this, status](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(m_mutex);
                m_targets.push_back(request.target);
            }
            if (m_hold) {
                std::unique_lock lock(m_mutex);
                m_released.wait_for(lock, std::chrono::seconds(20), [this] { return m_release; });
            }
            response.status = status;
            response.set_content("<html><body style='background:#08f'>rank</body></html>", "text/html");
        });
        // One request per connection, so that stopping does not wait out a kept-alive one.
        m_server.set_keep_alive_max_count(1);
        if (port == 0) {
            m_port = m_server.bind_to_any_port("127.0.0.1");
        } else {
            m_port = m_server.bind_to_port("127.0.0.1", port) ? port : -1;
        }
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }

    ~RankServer() {
        {
            std::lock_guard lock(m_mutex);
            m_release = true;
        }
        m_released.notify_all();
        m_server.stop();
        m_thread.join();
    }

    int port() const { return m_port; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    std::vector<std::string> targets() {
        std::lock_guard lock(m_mutex);
        return m_targets;
    }

private:
    bool m_hold;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_release = false;
    std::vector<std::string> m_targets;
};

// Sets an environment variable for one test (unsets it for an empty value).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_saved(qgetenv(name)) {
        if (value.isEmpty()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    ~ScopedEnv() {
        if (m_had) {
            qputenv(m_name, m_saved);
        } else {
            qunsetenv(m_name);
        }
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_saved;
};

RankPageOptions options(std::chrono::milliseconds releaseDelay = std::chrono::seconds(30),
                        std::chrono::milliseconds loadTimeout = std::chrono::seconds(60)) {
    return {kViewProgram, loadTimeout, releaseDelay};
}

bool processExists(pid_t pid) {
    return pid > 0 && ::kill(pid, 0) == 0;
}

struct RankCase {
    const char* name;
    OSAppearance appearance;
    const char* path;
};

class RankPageTest : public ::testing::TestWithParam<RankCase> {};

TEST_P(RankPageTest, RequestsThePageOfTheAppearanceWithoutAQueryAndShowsIt) {
    RankServer server;
    ScopedEnv base("TARVIK_API_BASE", server.base().toUtf8());
    AppDelegate delegate;
    delegate.osAppearance = GetParam().appearance;

    RankController page(nullptr, options());
    EXPECT_EQ(page.state(), State::idle) << "nothing starts before the page is shown";
    EXPECT_FALSE(page.viewProcess()->isRunning());
    page.resize(930, 610);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.state() == State::shown; }, 30000)) << int(page.state());
    const QString expected = server.base() + QString::fromLatin1(GetParam().path);
    EXPECT_EQ(page.requestedUrl().toString(), expected);
    EXPECT_FALSE(page.requestedUrl().hasQuery());
    EXPECT_EQ(rankPageUrl(GetParam().appearance).toString(), expected);
    const std::vector<std::string> targets = server.targets();
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.front(), GetParam().path) << "the target on the wire, query included";

    // On this platform the page shows the web view's drawing: the page's blue, in the view's frame.
    auto* snapshot = page.findChild<QLabel*>(QStringLiteral("rankSnapshot"));
    ASSERT_TRUE(waitUntil([&] { return snapshot->isVisible(); }, 15000));
    EXPECT_EQ(snapshot->geometry(), QRect(20, 20, 890, 570));
    const QImage drawn = snapshot->pixmap().toImage();
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() - 5), QColor(0, 0x88, 0xff));
    EXPECT_EQ(ConnectionState::instance().reach(), ConnectionState::Reach::connected);
}

INSTANTIATE_TEST_SUITE_P(Appearances, RankPageTest,
                         ::testing::Values(RankCase{"Light", OSAppearance::light, "/rank/index.asp"},
                                           RankCase{"Dark", OSAppearance::dark, "/rank/index_night.asp"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RankControllerTest, TheNightPageStaysAfterTheAppearanceChanges) {
    RankServer server;
    ScopedEnv base("TARVIK_API_BASE", server.base().toUtf8());
    AppDelegate delegate;
    delegate.osAppearance = OSAppearance::dark;
    RankController page(nullptr, options());
    page.show();
    delegate.osAppearance = OSAppearance::light;
    ASSERT_TRUE(waitUntil([&] { return page.state() == State::shown; }, 30000));
    EXPECT_EQ(page.requestedUrl().path(), QStringLiteral("/rank/index_night.asp"));
    EXPECT_EQ(server.targets(), std::vector<std::string>{"/rank/index_night.asp"});
}

// With the server down the page shows its own state, in its own words, with a retry; once the
// server is back, the retry shows the ranking.
TEST(RankControllerTest, ServerDownShowsTheFailedStateAndTheRetryLoadsOnceItIsBack) {
    const int port = deadPort();
    ScopedEnv base("TARVIK_API_BASE", QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());
    AppDelegate delegate;
    RankController page(nullptr, options());
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.state() == State::failed; }, 30000)) << int(page.state());
    EXPECT_EQ(page.stateTitle()->text(), QStringLiteral("无法连接到Tarvik数据中心"));
    EXPECT_TRUE(page.stateTitle()->isVisible());
    EXPECT_TRUE(page.stateDetail()->text().contains(QStringLiteral("127.0.0.1:%1").arg(port)));
    EXPECT_TRUE(page.retryButton()->isVisible());
    EXPECT_FALSE(page.findChild<QLabel*>(QStringLiteral("rankSnapshot"))->isVisible())
        << "no error page of the engine's";
    EXPECT_EQ(ConnectionState::instance().reach(), ConnectionState::Reach::notConnected);

    RankServer server(false, port);
    ASSERT_EQ(server.port(), port);
    page.retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return page.state() == State::shown; }, 30000)) << int(page.state());
    EXPECT_FALSE(page.retryButton()->isVisible());
    EXPECT_EQ(server.targets().size(), 1u);
    EXPECT_EQ(ConnectionState::instance().reach(), ConnectionState::Reach::connected);
}

// A server that answers with an error has not given the ranking: its page is not shown as one.
TEST(RankControllerTest, AnErrorAnswerShowsTheFailedStateWithTheStatus) {
    RankServer server(false, 0, 503);
    ScopedEnv base("TARVIK_API_BASE", server.base().toUtf8());
    AppDelegate delegate;
    RankController page(nullptr, options());
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.state() != State::loading; }, 30000));
    EXPECT_EQ(page.state(), State::failed);
    EXPECT_EQ(page.stateDetail()->text().section(u'\n', 0, 0), QStringLiteral("数据中心返回了错误（HTTP 503）。"));
}

TEST(RankControllerTest, ALoadWithoutAnswerFailsAtTheTimeOut) {
    RankServer server(/*hold=*/true);
    ScopedEnv base("TARVIK_API_BASE", server.base().toUtf8());
    AppDelegate delegate;
    RankController page(nullptr, options(std::chrono::seconds(30), std::chrono::milliseconds(3000)));
    page.show();
    // The server holds its answer for up to 20 s; only the time-out can end the load before.
    ASSERT_TRUE(waitUntil([&] { return page.state() == State::failed; }, 15000)) << int(page.state());
    EXPECT_EQ(page.stateDetail()->text().section(u'\n', 0, 0), rankFailureText(QStringLiteral("timeout")));
    EXPECT_FALSE(server.targets().empty());
}

// Leaving the page ends the web view's program (and the engine's processes with it) after the
// delay; the next showing starts it again and loads the page again.
TEST(RankControllerTest, LeavingThePageReleasesTheViewAndTheNextShowingLoadsAgain) {
    RankServer server;
    ScopedEnv base("TARVIK_API_BASE", server.base().toUtf8());
    AppDelegate delegate;
    RankController page(nullptr, options(std::chrono::milliseconds(300)));
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.state() == State::shown; }, 30000));
    const pid_t first = page.viewProcess()->pid();
    ASSERT_TRUE(processExists(first));

    page.hide();
    ASSERT_TRUE(waitUntil([&] { return !page.viewProcess()->isRunning(); }, 15000));
    EXPECT_FALSE(processExists(first)) << "ended and reaped";
    // The engine's processes in its group were killed with it; init reaps them.
    EXPECT_TRUE(waitUntil([&] { return ::kill(-first, 0) == -1; }, 10000)) << "nothing of its process group is left";
    EXPECT_EQ(page.state(), State::idle);
    EXPECT_EQ(page.webHost(), nullptr);

    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.state() == State::shown; }, 30000));
    EXPECT_NE(page.viewProcess()->pid(), first);
    EXPECT_EQ(server.targets().size(), 2u);
}

TEST(RankControllerTest, ComingBackSoonKeepsTheViewAndReloadsOnlyAfterANewerUpload) {
    RankServer server;
    ScopedEnv base("TARVIK_API_BASE", server.base().toUtf8());
    AppDelegate delegate;
    RankController page(nullptr, options(std::chrono::seconds(60)));
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.state() == State::shown; }, 30000));
    const pid_t pid = page.viewProcess()->pid();

    page.hide();
    page.show();
    QApplication::processEvents();
    waitUntil([] { return false; }, 500);
    EXPECT_EQ(server.targets().size(), 1u) << "no new upload: the page stays as loaded";

    page.hide();
    ConnectionState::instance().noteScoreUploaded();
    page.show();
    ASSERT_TRUE(waitUntil([&] { return server.targets().size() == 2; }, 15000));
    EXPECT_EQ(page.viewProcess()->pid(), pid) << "the same view, reloaded";
    EXPECT_TRUE(waitUntil([&] { return page.state() == State::shown; }, 15000));
}

struct BrokenViewCase {
    const char* name;
    QString program;
};

class BrokenViewTest : public ::testing::TestWithParam<BrokenViewCase> {};

// A web view that cannot start, or ends at once, leaves the page in its unavailable state, with a
// retry; the application goes on.
TEST_P(BrokenViewTest, ShowsTheUnavailableState) {
    AppDelegate delegate;
    RankController page(nullptr, {GetParam().program, std::chrono::seconds(60), std::chrono::seconds(30)});
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.state() == State::unavailable; }, 15000)) << int(page.state());
    EXPECT_EQ(page.stateTitle()->text(), QStringLiteral("排行榜暂时无法显示"));
    EXPECT_TRUE(page.retryButton()->isVisible());
    EXPECT_FALSE(page.viewProcess()->isRunning());
    page.retryButton()->click();
    EXPECT_TRUE(waitUntil([&] { return page.state() == State::unavailable; }, 15000));
}

INSTANTIATE_TEST_SUITE_P(Programs, BrokenViewTest,
                         ::testing::Values(BrokenViewCase{"Missing",
                                                          QStringLiteral(TARVIK_BUILD_DIR "/no-such-rankview")},
                                           BrokenViewCase{"EndsAtOnce", QStringLiteral("/bin/false")}),
                         [](const auto& info) { return std::string(info.param.name); });

// Run as root without the sandbox switch, the engine would refuse to start; the page gives it the
// switch itself.
TEST(RankControllerTest, AsRootTheWebViewStartsWithoutTheSandboxSwitchInTheEnvironment) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root";
    }
    RankServer server;
    ScopedEnv base("TARVIK_API_BASE", server.base().toUtf8());
    ScopedEnv sandbox("QTWEBENGINE_DISABLE_SANDBOX", QByteArray());
    AppDelegate delegate;
    RankController page(nullptr, options());
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.state() != State::loading; }, 30000));
    EXPECT_EQ(page.state(), State::shown);
}

TEST(RankViewProgramTest, AnswersHelpAndRefusesWhatItDoesNotKnow) {
    EXPECT_TRUE(runCommand(kViewProgram, {QStringLiteral("--help")}).startsWith(QStringLiteral("usage: rankview")));
    EXPECT_TRUE(runCommand(kViewProgram, {QStringLiteral("--bogus")}).isEmpty());
}

struct FailureCase {
    const char* name;
    QString reason;
    QString text;
};

class RankFailureTextTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RankFailureTextTest, NamesTheCause) {
    EXPECT_EQ(rankFailureText(GetParam().reason), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, RankFailureTextTest,
    ::testing::Values(FailureCase{"Refused", QStringLiteral("connection -102 net::ERR_CONNECTION_REFUSED"),
                                  QStringLiteral("数据中心拒绝了连接。")},
                      FailureCase{"OtherConnection", QStringLiteral("connection -101 net::ERR_CONNECTION_RESET"),
                                  QStringLiteral("无法连接到数据中心（错误 -101）。")},
                      FailureCase{"HttpStatus", QStringLiteral("status 500 Internal Server Error"),
                                  QStringLiteral("数据中心返回了错误（HTTP 500）。")},
                      FailureCase{"NoName", QStringLiteral("dns -105 net::ERR_NAME_NOT_RESOLVED"),
                                  QStringLiteral("找不到数据中心的地址。")},
                      FailureCase{"TimeOut", QStringLiteral("timeout"), QStringLiteral("数据中心在60秒内没有应答。")},
                      FailureCase{"Unknown", QString(), QStringLiteral("排行榜页面没有加载成功。")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvik
