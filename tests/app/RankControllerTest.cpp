// The ranking page asks the scoring server for the light or the night page, exactly the base
// address and the path, and stops a load that gets no answer in time.
#include "api/ui/RankController.h"
#include "api/ui/MyWKWebView.h"
#include "app/AppDelegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWebEngineSettings>

#include <httplib.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

// The web engine's own Chromium code frees some objects through a sized delete of another size.
// AddressSanitizer reports that when a web view is destroyed, although none of it is ours (nor
// fixable here), so that one check is off in this executable; every other check stays on.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}

namespace tarvik {
namespace {

bool waitUntil(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// A ranking server on loopback that records the request targets it receives. With `hold`, it
// answers only when released.
class RankServer {
public:
    explicit RankServer(bool hold = false)
        : m_hold(hold) {
        m_server.Get(R"(/rank/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(m_mutex);
                m_targets.push_back(request.target);
            }
            if (m_hold) {
                std::unique_lock lock(m_mutex);
                m_released.wait_for(lock, std::chrono::seconds(20), [this] { return m_release; });
            }
            response.set_content("<html><body>rank</body></html>", "text/html");
        });
        // One request per connection, so that stopping does not wait out a kept-alive one.
        m_server.set_keep_alive_max_count(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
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

// Points the API base address at a server for one test.
class ApiBase {
public:
    explicit ApiBase(const QString& base)
        : m_saved(qgetenv("TARVIK_API_BASE")) {
        qputenv("TARVIK_API_BASE", base.toUtf8());
    }
    ~ApiBase() { qputenv("TARVIK_API_BASE", m_saved); }

private:
    QByteArray m_saved;
};

struct RankCase {
    const char* name;
    OSAppearance appearance;
    const char* path;
};

class RankPageTest : public ::testing::TestWithParam<RankCase> {};

TEST_P(RankPageTest, RequestsThePageOfTheAppearanceWithoutAQuery) {
    RankServer server;
    ApiBase base(server.base());
    AppDelegate delegate;
    delegate.osAppearance = GetParam().appearance;

    RankController page;
    const QString expected = server.base() + QString::fromLatin1(GetParam().path);
    EXPECT_EQ(page.requestedUrl().toString(), expected);
    EXPECT_FALSE(page.requestedUrl().hasQuery());
    EXPECT_EQ(rankPageUrl(GetParam().appearance).toString(), expected);

    bool finished = false;
    bool ok = false;
    QObject::connect(page.webView(), &QWebEngineView::loadFinished, [&](bool success) {
        finished = true;
        ok = success;
    });
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_TRUE(ok);
    const std::vector<std::string> targets = server.targets();
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.front(), GetParam().path) << "the target on the wire, query included";

    EXPECT_EQ(page.webView()->geometry(), QRect(20, 20, 890, 570));
    EXPECT_DOUBLE_EQ(page.webView()->zoomFactor(), 0.25);
    EXPECT_FALSE(page.webView()->settings()->testAttribute(QWebEngineSettings::ShowScrollBars));
}

INSTANTIATE_TEST_SUITE_P(Appearances, RankPageTest,
                         ::testing::Values(RankCase{"Light", OSAppearance::light, "/rank/index.asp"},
                                           RankCase{"Dark", OSAppearance::dark, "/rank/index_night.asp"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RankControllerTest, TheNightPageStaysAfterTheAppearanceChanges) {
    RankServer server;
    ApiBase base(server.base());
    AppDelegate delegate;
    delegate.osAppearance = OSAppearance::dark;
    RankController page;
    delegate.osAppearance = OSAppearance::light;
    ASSERT_TRUE(waitUntil([&] { return !server.targets().empty(); }));
    EXPECT_EQ(page.requestedUrl().path(), QStringLiteral("/rank/index_night.asp"));
    EXPECT_EQ(server.targets(), std::vector<std::string>{"/rank/index_night.asp"});
}

TEST(RankControllerTest, ALoadWithoutAnswerFailsAtTheTimeOut) {
    RankServer server(/*hold=*/true);
    ApiBase base(server.base());
    AppDelegate delegate;
    RankController page(nullptr, std::chrono::milliseconds(300));
    bool finished = false;
    bool ok = true;
    QObject::connect(page.webView(), &QWebEngineView::loadFinished, [&](bool success) {
        finished = true;
        ok = success;
    });
    // The server holds its answer for up to 20 s; only the time-out can end the load before.
    ASSERT_TRUE(waitUntil([&] { return finished; }, 15000));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(server.targets().empty());
}

} // namespace
} // namespace tarvik
