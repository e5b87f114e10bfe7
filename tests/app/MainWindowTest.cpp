// The main window's frame: pages made once and kept, switching by replacing item 1, the side-bar
// highlight, the labels under the side bar and the title-bar buttons' hover group.
#include "app/MainWindow.h"
#include "api/ConnectionState.h"
#include "api/RankViewProcess.h"
#include "api/ui/RankController.h"
#include "app/AppDelegate.h"
#include "app/MainSplitViewController.h"
#include "app/MainViewController.h"
#include "app/TitleBarButtons.h"
#include "platform/Services.h"
#include "support/EventWait.h"
#include "widgets/BaseTableView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <signal.h>

#include <map>

namespace tarvik {
namespace {

// Factories that count how often each page is made.
struct CountingPages {
    std::map<QString, int> built;

    PageFactories factories() {
        auto make = [this](const QString& name) {
            return [this, name](Services&) -> QWidget* {
                ++built[name];
                auto* page = new QWidget;
                page->setObjectName(name);
                return page;
            };
        };
        return {make(QStringLiteral("home")), make(QStringLiteral("benchmark")), make(QStringLiteral("state")),
                make(QStringLiteral("ranking"))};
    }
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the home factory runs while the window is built; the other three run on the first
        // row selection, as the next two tests check.
        window = std::make_unique<MainWindow>(services, pages.factories());
        window->show();
        // These are non-owning pointers into the window, valid only while `window` lives.
        split = window->splitViewController();
        sideBar = split->sideBar();
    }

    // Samples the side-bar table at x = 4, two pixels below the top of the row, assuming every row
    // is as tall as row 0; with a row height of 40, row 2 reads y = 82.
    QColor rowColorAt(int row) {
        const QImage image = sideBar->mainTableView->viewport()->grab().toImage();
        return image.pixelColor(4, row * sideBar->mainTableView->rowHeight(0) + 2);
    }

    Services services;
    CountingPages pages;
    // Members are destroyed in reverse order, so the window goes before `pages` and `services`,
    // whose factories and services it was built with.
    std::unique_ptr<MainWindow> window;
    MainSplitViewController* split = nullptr;
    MainViewController* sideBar = nullptr;
};

TEST_F(MainWindowTest, StartsWithHomePageAndSideBarOnly) {
    EXPECT_EQ(pages.built, (std::map<QString, int>{{QStringLiteral("home"), 1}}));
    EXPECT_EQ(split->count(), 2);
    EXPECT_EQ(split->item(0), sideBar);
    EXPECT_EQ(split->item(1)->objectName(), QStringLiteral("home"));
    // Until the first selectRow the side bar holds no page list and `flag` stays false, while row
    // 0 already counts as selected.
    EXPECT_TRUE(sideBar->splitItems.isEmpty());
    EXPECT_FALSE(sideBar->flag);
    EXPECT_EQ(sideBar->selectIndex, 0);
    EXPECT_EQ(sideBar->numberOfRows(), 4);
    EXPECT_EQ(sideBar->array, QStringList({QStringLiteral("硬件检测"), QStringLiteral("性能跑分"),
                                           QStringLiteral("系统状态"), QStringLiteral("排行榜")}));
    EXPECT_EQ(sideBar->imageArray,
              QStringList({QStringLiteral("画板 163 副本 12"), QStringLiteral("画板 163 副本 8"),
                           QStringLiteral("画板 163 副本 9"), QStringLiteral("画板 163 副本 13")}));
}

TEST_F(MainWindowTest, SelectingRowZeroFirstBuildsAllFourPagesOnceAndKeepsThem) {
    QWidget* home = split->item(1);
    // Re-selecting the row that is already selected is the call that builds the page list, and it
    // reuses the home page already in item 1 rather than building another.
    sideBar->selectRow(0);

    ASSERT_EQ(sideBar->splitItems.size(), 4);
    EXPECT_TRUE(sideBar->flag);
    EXPECT_EQ(split->item(1), home);
    EXPECT_EQ(sideBar->splitItems.at(0), home);
    const QStringList order = {QStringLiteral("home"), QStringLiteral("benchmark"), QStringLiteral("state"),
                               QStringLiteral("ranking")};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sideBar->splitItems.at(i)->objectName(), order.at(i));
    }

    // QPointer turns null if its page is deleted, so the isNull check below reports a destroyed
    // page instead of touching a dangling pointer.
    std::vector<QPointer<QWidget>> kept(sideBar->splitItems.begin(), sideBar->splitItems.end());
    // The sequence revisits rows 2 and 3 and returns to 0, so each page is shown again after being
    // hidden, and every switch must leave exactly one page visible.
    for (int row : {2, 1, 3, 0, 2, 3}) {
        sideBar->selectRow(row);
        EXPECT_EQ(split->item(1), kept.at(row).data()) << "row " << row;
        EXPECT_EQ(split->item(0), sideBar);
        EXPECT_EQ(sideBar->selectIndex, row);
        EXPECT_TRUE(kept.at(row)->isVisible());
        for (int other = 0; other < 4; ++other) {
            ASSERT_FALSE(kept.at(other).isNull()) << "page " << other << " was destroyed";
            if (other != row) {
                EXPECT_FALSE(kept.at(other)->isVisible()) << "page " << other << " shown beside " << row;
            }
        }
    }
    // operator[] would insert 0 for a page never built, which also fails the check; 1 means each
    // factory ran once over all the switches.
    for (const QString& name : order) {
        EXPECT_EQ(pages.built[name], 1) << name.toStdString();
    }
}

TEST_F(MainWindowTest, FirstSwitchToAnotherRowAlsoBuildsAllFour) {
    // Starting from row 3 instead of row 0 still builds all four pages in one go.
    sideBar->selectRow(3);
    EXPECT_EQ(pages.built.size(), 4u);
    EXPECT_EQ(split->item(1)->objectName(), QStringLiteral("ranking"));
}

TEST_F(MainWindowTest, SelectingTheSelectedRowAgainShowsTheSamePageAndKeepsTheHighlight) {
    sideBar->selectRow(2);
    QWidget* state = split->item(1);
    sideBar->selectRow(2);
    EXPECT_EQ(split->item(1), state);
    EXPECT_EQ(sideBar->selectIndex, 2);
    // (38, 145, 255) is the highlight colour; after the second selection row 2 still has it and
    // row 0 does not.
    EXPECT_EQ(rowColorAt(2), QColor(38, 145, 255));
    EXPECT_NE(rowColorAt(0), QColor(38, 145, 255));
}

TEST_F(MainWindowTest, SideBarKeepsItsWidthWhenTheWindowGrows) {
    window->resize(1600, 900);
    // Processing events lets the resize lay out the split view before any geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(sideBar->width(), MainSplitViewController::kSideBarWidth);
    // Item 1 starts exactly at the side-bar width, so nothing lies between the side bar and the
    // page.
    EXPECT_EQ(split->item(1)->geometry().left(), MainSplitViewController::kSideBarWidth);
    EXPECT_EQ(split->item(1)->width(), window->width() - MainSplitViewController::kSideBarWidth);
    EXPECT_FALSE(split->isCollapsible(0));
}

TEST_F(MainWindowTest, HoverGroupShowsTheSymbolsOfAllThreeButtons) {
    TitleBarHoverView* group = sideBar->titleBarButtons();
    const std::vector<TitleBarButton*> buttons = {group->closeButton(), group->miniaturizeButton(),
                                                  group->zoomButton()};
    EXPECT_EQ(sideBar->minitButton, group->miniaturizeButton());
    // The zoom button's look before hovering, compared below to show the symbol is drawn on enter
    // and gone again on leave.
    const QImage before = group->zoomButton()->grab().toImage();

    // The enter event goes to the group, not to one button, so all three buttons must show their
    // symbols together, without depending on where the real pointer is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(group, &enter);
    EXPECT_TRUE(sideBar->mouseInside());
    for (TitleBarButton* button : buttons) {
        EXPECT_TRUE(button->showsSymbol());
    }
    EXPECT_NE(group->zoomButton()->grab().toImage(), before);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(group, &leave);
    EXPECT_FALSE(sideBar->mouseInside());
    for (TitleBarButton* button : buttons) {
        EXPECT_FALSE(button->showsSymbol());
    }
    EXPECT_EQ(group->zoomButton()->grab().toImage(), before);
}

TEST(AppDelegateTest, ClosingTheMainWindowQuitsTheApplication) {
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(delegate.applicationShouldTerminateAfterLastWindowClosed());
    Services services;
    // Only the home factory is given; this test never selects a row, so the empty ones are not
    // called.
    MainWindow window(services, {[](Services&) { return new QWidget; }, {}, {}, {}});
    window.show();
    bool quitByClose = true;
    // Queued with a zero timeout, the click runs only after exec has started the event loop, so
    // closing the window must end that loop.
    QTimer::singleShot(0, &window,
                       [&] { window.splitViewController()->sideBar()->titleBarButtons()->closeButton()->click(); });
    // A safety net: without it a failure would hang the test run.
    QTimer::singleShot(10000, [&] {
        // Only this timer clears `quitByClose`, so a true value means closing the window quit the
        // loop within 10 s.
        quitByClose = false;
        QCoreApplication::quit();
    });
    QApplication::exec();
    EXPECT_TRUE(quitByClose);
    EXPECT_FALSE(window.isVisible());
}

// The libraries mapped into a process.
QString mappedLibraries(pid_t pid) {
    // A pid of 0 reads this process's own map; an unreadable file yields an empty string, which
    // the libQt6Widgets check at the first use catches, so the WebEngine checks cannot pass merely
    // because nothing was read.
    QFile maps(pid == 0 ? QStringLiteral("/proc/self/maps") : QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? QString::fromUtf8(maps.readAll()) : QString();
}

// The window with its ranking page: no web engine in this process, on the home page or on the
// ranking page, whose web view runs in a program of its own; leaving the page ends that program;
// the top-level window stays the same window throughout.
TEST(RankingInTheWindowTest, TheWindowNeverLoadsTheWebEngineAndLeavingTheRankingPageReleasesIt) {
    AppDelegate delegate;
    Services services;
    const PageFactories factories = {
        [](Services&) { return new QWidget; }, [](Services&) { return new QWidget; },
        [](Services&) { return new QWidget; },
        [](Services&) {
            // Per the option order {program, load time-out, release delay}, the page waits up to
            // 60 s for a load and ends its view program 300 ms after being left.
            return new RankController(nullptr, {QStringLiteral(TARVIK_BUILD_BUNDLE "/Contents/Resources/rankview"),
                                                std::chrono::seconds(60), std::chrono::milliseconds(300)});
        }};
    MainWindow window(services, factories);
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(mappedLibraries(0).contains(QStringLiteral("libQt6Widgets"))) << "the map is read";
    EXPECT_FALSE(mappedLibraries(0).contains(QStringLiteral("WebEngine"))) << "on the home page";
    // The native id and handle are kept to prove that showing the web view's page never recreates
    // the top-level window.
    const WId windowId = window.winId();
    QWindow* const handle = window.windowHandle();

    MainViewController* sideBar = window.splitViewController()->sideBar();
    sideBar->selectRow(3);
    auto* rank = qobject_cast<RankController*>(window.splitViewController()->item(1));
    ASSERT_NE(rank, nullptr);
    // Either state means the load has ended; the view program's pid is checked afterwards whether
    // or not the server answered.
    ASSERT_TRUE(test::waitUntil(
        [&] { return rank->state() == RankController::State::shown || rank->state() == RankController::State::failed; },
        30000));
    const pid_t view = rank->viewProcess()->pid();
    ASSERT_GT(view, 0);
    EXPECT_TRUE(mappedLibraries(view).contains(QStringLiteral("libQt6WebEngineCore"))) << "the view's program has it";
    EXPECT_FALSE(mappedLibraries(0).contains(QStringLiteral("WebEngine"))) << "on the ranking page";
    EXPECT_EQ(window.winId(), windowId);
    EXPECT_EQ(window.windowHandle(), handle);

    sideBar->selectRow(0);
    // Going back to row 0 hides the ranking page; once the 300 ms delay has passed, its view
    // program must stop.
    ASSERT_TRUE(test::waitUntil([&] { return !rank->viewProcess()->isRunning(); }, 15000));
    // Signal 0 only tests whether the pid exists, so a non-zero result means the program has ended
    // and been reaped.
    EXPECT_NE(::kill(view, 0), 0) << "the view's program has ended";
    EXPECT_EQ(rank->webHost(), nullptr);
    EXPECT_EQ(rank->state(), RankController::State::idle);
    EXPECT_FALSE(mappedLibraries(0).contains(QStringLiteral("WebEngine")));
    EXPECT_EQ(window.winId(), windowId);
}

struct VersionCase {
    const char* name;
    QString applicationVersion;
    QString label;
};

class VersionLabelTest : public ::testing::TestWithParam<VersionCase> {
protected:
    // Restores the version saved when the fixture was made, so later tests see the application's
    // own value.
    void TearDown() override { QCoreApplication::setApplicationVersion(m_saved); }

private:
    // Initialised when the fixture is constructed, before the test body sets the case's version.
    QString m_saved = QCoreApplication::applicationVersion();
};

// A missing or blank version falls back to "v 1.0.0"; otherwise the label is "v " followed by the
// version, as the cases at the instantiation list.
TEST_P(VersionLabelTest, ShowsTheShortVersionOrTheFallback) {
    QCoreApplication::setApplicationVersion(GetParam().applicationVersion);
    Services services;
    MainWindow window(services, {[](Services&) { return new QWidget; }, {}, {}, {}});
    MainViewController* sideBar = window.splitViewController()->sideBar();
    EXPECT_EQ(sideBar->versionLabel()->text(), GetParam().label);
}

TEST(ConnectionLabel, FollowsWhetherTheServerAnswered) {
    Services services;
    MainWindow window(services, {[](Services&) { return new QWidget; }, {}, {}, {}});
    QLabel* label = window.splitViewController()->sideBar()->connectionLabel();
    // Whoever asked last decides: the device report, then the ranking page.
    ConnectionState::instance().report(ConnectionState::Source::deviceReport, true);
    EXPECT_EQ(label->text(), QStringLiteral("已连接Tarvik数据中心"));
    // A later report from another source overrides the earlier true, so the label shows the
    // not-connected text.
    ConnectionState::instance().report(ConnectionState::Source::rankingPage, false);
    EXPECT_EQ(label->text(), QStringLiteral("未连接Tarvik数据中心"));
    EXPECT_EQ(connectionText(ConnectionState::Reach::unknown), QStringLiteral("正在连接Tarvik数据中心…"));
}

// The name generator turns each case's name into the test's suffix, e.g.
// Versions/VersionLabelTest.ShowsTheShortVersionOrTheFallback/Blank.
INSTANTIATE_TEST_SUITE_P(Versions, VersionLabelTest,
                         ::testing::Values(VersionCase{"Missing", QString(), QStringLiteral("v 1.0.0")},
                                           VersionCase{"Blank", QStringLiteral("  "), QStringLiteral("v 1.0.0")},
                                           VersionCase{"Given", QStringLiteral("2.3.4"), QStringLiteral("v 2.3.4")}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvik
