// The home page on a fixture machine: hardware rows from a fake source, figures from a fixture
// system root, SMC answers from recordings, the bundle's tools as real scripts, and the device
// report sent to a loopback server.
#include "overview/ui/MainHomeViewController.h"

#include "api/ConnectionState.h"
#include "app/MainSplitViewController.h"
#include "app/MainViewController.h"
#include "app/MainWindow.h"
#include "overview/ui/ComponentDetailView.h"
#include "overview/ui/MainHomeTableViewCellView.h"
#include "overview/ui/UseBarView.h"
#include "platform/Services.h"
#include "platform/linux/HwmonSMCDriver.h"
#include "platform/linux/LinuxComponentDetails.h"
#include "platform/linux/LinuxHardwareInfo.h"
#include "platform/linux/LinuxMemoryInfo.h"
#include "platform/linux/LinuxProcessorTicks.h"
#include "smc/RecordedSMCDriver.h"
#include "smc/SMCKeyTableDriver.h"
#include "smc/SMCKit.h"
#include "support/EventWait.h"
#include "support/FakeHardwareInfo.h"
#include "support/Fixtures.h"
#include "support/LoopbackHttpServer.h"
#include "support/SMCFakes.h"
#include "usage/MyCpuUsage.h"
#include "util/StoredKeys.h"
#include "util/UserDefaults.h"
#include "widgets/BaseTableView.h"
#include "widgets/TopScrollView.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

// Readable texts in failure messages.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tarvik {
namespace {

// 2^30 bytes.
constexpr quint64 kGibibyte = 1073741824;

// The documents volume: 500 GiB with 100 GiB free.
class FixedFileSystem final : public FileSystemInfoSource {
public:
    // Ignores the path, so every volume reports 500 GiB in total and 100 GiB free; (500 − 100) /
    // 500 gives the 80% disk use the page shows.
    std::variant<FileSystemSize, FileSystemError> attributes(const QString&) override {
        return FileSystemSize{500 * kGibibyte, 100 * kGibibyte};
    }
};

// The answers of a laptop whose second fan reads 0 on the SMC.
const QByteArray kSecondFanStopped = "TC0P sp78 33 80\n"
                                     "TG0P sp78 2f 00\n"
                                     "FNum ui8  02\n"
                                     "F0Ac flt  00 00 e1 44\n" // 1800
                                     "F0Mn flt  00 00 96 44\n"
                                     "F0Mx flt  00 e0 ab 45\n"
                                     "F1Ac flt  00 00 00 00\n" // 0
                                     "F1Mn flt  00 00 96 44\n"
                                     "F1Mx flt  00 e0 ab 45\n";

// The shipped recording of a laptop with two spinning fans.
SMCDriverOpener laptopTwoFans() {
    // Each call of the returned opener opens a new driver over the shipped recording.
    return [] { return openRecordedSMCDriver(test::shippedRecording(QStringLiteral("laptop-two-fans.rec"))); };
}

// SetUp points the report's API base at the loopback server, writes a fixture system root and the
// bundle's tool scripts, fills in the fake hardware and wires everything into services. Pages are
// built only later, by makePage, once a test has chosen its SMC opener. TearDown closes the SMC
// and restores the environment variable.
class HomePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept so TearDown can restore it; while a test runs, the variable sends the device report
        // to the loopback server.
        m_previousApiBase = qgetenv("TARVIK_API_BASE");
        qputenv("TARVIK_API_BASE", server.baseAddress().toUtf8());

        // One processor whose ticks since boot are 45.6 % busy; 12 GiB of 16 GiB in use.
        tree.write(QStringLiteral("root/proc/stat"), "cpu  300 56 100 544 0 0 0 0 0 0\n"
                                                     "cpu0 300 56 100 544 0 0 0 0 0 0\n");
        // 16777216 kB in total with 4194304 kB available gives (16777216 − 4194304) / 16777216 =
        // 75%, shown as "内存使用率:75%".
        tree.write(QStringLiteral("root/proc/meminfo"), "MemTotal:       16777216 kB\n"
                                                        "MemAvailable:    4194304 kB\n");
        // The bundle's fan tool reports one fan; its smartctl names an NVMe disk.
        tree.writeScript(QStringLiteral("Tarvik.app/Contents/Resources/smc"),
                         "printf 'Total fans in system: 1\\n\\nFan #0:\\n    Actual speed : 1799\\n"
                         "    Minimum speed: 1200\\n    Maximum speed: 5500\\n'\n");
        // The model line this script prints becomes the disk row, the stored disk name and the
        // report's hdisk field.
        tree.writeScript(QStringLiteral("Tarvik.app/Contents/Resources/smartctl"),
                         "printf 'Model Number:                       APPLE SSD AP0512M\\n'\n");

        // The tests compare the page's texts against these fields, so a change here changes what
        // they expect.
        hardware->model = QStringLiteral("MacBookPro15,1");
        hardware->os = QStringLiteral("Debian GNU/Linux 12 (bookworm)(6.1.0-13-amd64)");
        hardware->processor = QStringLiteral("Intel(R) Core(TM) i9-8950HK CPU @ 2.90GHz");
        hardware->board = QStringLiteral("Mac-937A206F2EE63C01");
        // Two graphics entries give two graphics rows, and the stored GPU name is taken from the
        // last one.
        hardware->graphics = {QStringLiteral("Intel Corporation CoffeeLake-H GT2 [UHD Graphics 630]"),
                              QStringLiteral("Advanced Micro Devices, Inc. [AMD/ATI] Baffin [Radeon Pro 560X]")};
        // Two matching module records fold into one stored memory name that ends in "x2".
        hardware->modules = {{"0x80CE", "8 GB", "2400 MHz", "DDR4"}, {"0x80CE", "8 GB", "2400 MHz", "DDR4"}};
        hardware->displays = {QStringLiteral("Color LCD"), QStringLiteral("DELL U2720Q")};
        hardware->serial = QStringLiteral("C02XK0ABJGH5");

        // Every Linux reader uses the "root" subfolder as its system root, so none of them reads
        // the real /proc.
        const Sysroot root(tree.path(QStringLiteral("root")));
        services.processorTicks = std::make_shared<LinuxProcessorTicks>(root);
        services.memoryInfo = std::make_shared<LinuxMemoryInfo>(root);
        services.fileSystemInfo = std::make_shared<FixedFileSystem>();
        services.hardwareInfo = hardware;
        services.bundlePath = tree.path(QStringLiteral("Tarvik.app"));
        services.documentsPath = tree.path(QStringLiteral("Documents"));
        // The services hold only a pointer; the defaults member lives as long as the fixture does.
        services.defaults = &defaults;
    }

    void TearDown() override {
        // SMCKit::close is called on the class rather than on any object, which releases the
        // driver a page opened before the next test sets its own opener.
        SMCKit::close();
        qputenv("TARVIK_API_BASE", m_previousApiBase);
    }

    // The opener has to be in services before construction, because the page takes the services
    // when it is built; this helper does not wait for the first refresh.
    std::unique_ptr<MainHomeViewController> makePage(SMCDriverOpener opener) {
        services.openSMCDriver = std::move(opener);
        return std::make_unique<MainHomeViewController>(services);
    }

    // The page after its first refresh, which runs as soon as the event loop does.
    std::unique_ptr<MainHomeViewController> refreshedPage(SMCDriverOpener opener) {
        auto page = makePage(std::move(opener));
        // EXPECT rather than ASSERT, so the page is returned even if no refresh happened in time.
        EXPECT_TRUE(test::waitUntil([&] { return page->refreshCount() >= 1; }));
        return page;
    }

    // Members are initialized in the order they are declared, and defaults takes its file path
    // from tree, so tree has to stay declared before defaults.
    test::TempTree tree;
    test::LoopbackHttpServer server;
    // Shared with services.hardwareInfo, so a test may still change these fields after SetUp and
    // before it builds the page.
    std::shared_ptr<test::FakeHardwareInfo> hardware = std::make_shared<test::FakeHardwareInfo>();
    UserDefaults defaults{tree.path(QStringLiteral("defaults.json"))};
    Services services;

private:
    QByteArray m_previousApiBase;
};

// Returns −1 when the bar has no fill widget, so a missing fill fails the width comparisons
// instead of crashing.
int fillWidth(const UseBarView* bar) {
    return bar->fill() != nullptr ? bar->fill()->width() : -1;
}

TEST_F(HomePageTest, ShowsTheRecordedLaptopAfterTheFirstRefresh) {
    // The refresh has to finish before the temperature, fan and use texts below are set.
    const auto page = refreshedPage(laptopTwoFans());
    EXPECT_EQ(page->macNameTextField->text(), QStringLiteral("MacBookPro15,1"));
    EXPECT_EQ(page->macOSVersionTextField->text(), hardware->os);
    // laptop-two-fans.rec: TC0P 0x33 0x80, TM0P 0x2c 0x40, TG0P 0x2f 0x00, TB0T 0x1f 0xc0, and the
    // last fan's "flt " speed 1995.2.
    EXPECT_EQ(page->cpuTemperatureTextField->text(), QStringLiteral("51℃"));
    EXPECT_EQ(page->memoryTemperatureTextField->text(), QStringLiteral("44℃"));
    EXPECT_EQ(page->gpuTemperatureTextField->text(), QStringLiteral("47℃"));
    EXPECT_EQ(page->hddTemperatureTextField->text(), QStringLiteral("31℃"));
    EXPECT_EQ(page->cpuFanSpeed->text(), QStringLiteral("1995转/分"));
    EXPECT_EQ(page->memUseTextField->text(), QStringLiteral("内存使用率:75%"));
    EXPECT_EQ(page->diskUseTextField->text(), QStringLiteral("硬盘使用率:80%"));

    // Showing the page at a fixed size gives the bars real widths. Each fill is the bar width
    // times its fraction, rounded; a 300 px memory bar at 0.75 gives 225 px.
    page->resize(930, 650);
    page->show();
    ASSERT_TRUE(test::waitUntil([&] { return page->diskUseProgressView->width() > 0; }));
    EXPECT_EQ(fillWidth(page->memUseProgressView), std::lround(page->memUseProgressView->width() * 0.75));
    EXPECT_EQ(fillWidth(page->diskUseProgressView), std::lround(page->diskUseProgressView->width() * 0.8));
    // The fill covers the full height of the bar.
    EXPECT_EQ(page->diskUseProgressView->fill()->height(), page->diskUseProgressView->height());
}

TEST_F(HomePageTest, StoresTheComponentNamesAndSendsTheDeviceReport) {
    // No wait for a refresh: the component names are already stored while the page is being built.
    const auto page = makePage(laptopTwoFans());
    EXPECT_EQ(defaults.string(StoredKeys::cpuName.name), hardware->processor);
    EXPECT_EQ(defaults.string(StoredKeys::gpuName.name), hardware->graphics.last());
    EXPECT_EQ(defaults.string(StoredKeys::memName.name), QStringLiteral("Samsung 8 GB DDR4 2400 MHz x2"));
    EXPECT_EQ(defaults.string(StoredKeys::hddName.name), QStringLiteral("APPLE SSD AP0512M"));

    // The report is sent asynchronously, so this waits up to 20000 ms for the loopback server to
    // receive it.
    ASSERT_TRUE(test::waitUntil([&] { return server.requestCount() >= 1; }, 20000));
    const auto request = server.lastRequest();
    EXPECT_EQ(request.method, QStringLiteral("POST"));
    EXPECT_EQ(request.path, QStringLiteral("/mac/config/info.ashx"));
    // The POST body is read as a URL-encoded form.
    const QUrlQuery form(QString::fromUtf8(request.body));
    // Fields that may contain spaces or brackets are compared fully decoded; mbid and ver are
    // compared as sent.
    EXPECT_EQ(form.queryItemValue(QStringLiteral("cpu"), QUrl::FullyDecoded), hardware->processor);
    EXPECT_EQ(form.queryItemValue(QStringLiteral("mbid")), hardware->board);
    EXPECT_EQ(form.queryItemValue(QStringLiteral("display"), QUrl::FullyDecoded), QStringLiteral("Color LCD"));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("hdisk"), QUrl::FullyDecoded), QStringLiteral("APPLE SSD AP0512M"));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("ver")), QStringLiteral("1.0.0"));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("fr")), QStringLiteral("macOS"));
    // Only the length of sign is checked, 32 characters.
    EXPECT_EQ(form.queryItemValue(QStringLiteral("sign")).size(), 32);
}

TEST_F(HomePageTest, TwoGraphicsRowsLieBetweenTheBoardAndTheMemoryRows) {
    // There is one row for each processor, board, memory and disk entry, plus one for each
    // graphics and each display entry, so the two graphics rows are 2 and 3 and the displays are 5
    // and 6.
    const auto page = makePage(laptopTwoFans());
    QStringList names;
    QStringList values;
    for (int row = 0; row < page->numberOfRows(); ++row) {
        names.append(page->cellView(row)->name());
        values.append(page->cellView(row)->value());
        // Every row is 42 px high.
        EXPECT_EQ(page->mainTableView->rowHeight(row), 42);
    }
    EXPECT_EQ(names, (QStringList{"处理器", "主板ID", "显卡", "显卡", "内存", "显示器", "显示器", "硬盘"}));
    EXPECT_EQ(values.mid(2, 2), hardware->graphics);
    EXPECT_EQ(values.mid(5, 2), hardware->displays);
    EXPECT_EQ(page->cellView(2)->icon(), QStringLiteral("画板 32 副本 2"));
    EXPECT_EQ(page->cellView(7)->icon(), QStringLiteral("画板 32 副本 4"));
    // The scroll view is exactly as wide as the table.
    EXPECT_EQ(page->scrollView->width(), MainHomeViewController::kTableWidth);
}

TEST_F(HomePageTest, TheSelectedRowLiesOnTheHighlightWithWhiteContent) {
    const auto page = makePage(laptopTwoFans());
    page->resize(930, 650);
    page->show();
    // Selecting a row paints the highlight colour at (4, 4) of its cell, and that colour is absent
    // from an unselected cell.
    page->selectRow(1);
    EXPECT_EQ(page->selectIndex, 1);
    const QImage selected = page->cellView(1)->grab().toImage();
    const QImage plain = page->cellView(0)->grab().toImage();
    EXPECT_EQ(selected.pixelColor(4, 4), QColor(38, 145, 255));
    EXPECT_NE(plain.pixelColor(4, 4), QColor(38, 145, 255));
    // The icon, drawn in white on the selected row only.
    const auto hasWhite = [](const QImage& image) {
        // Scans a 22 × 22 px area where the icon is drawn; one white pixel is enough to count.
        for (int x = 16; x < 38; ++x) {
            for (int y = 10; y < 32; ++y) {
                if (image.pixelColor(x, y) == QColor(Qt::white)) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(hasWhite(selected));
    EXPECT_FALSE(hasWhite(plain));
    // Selecting row 0 clears row 1, so at most one cell is selected at a time.
    page->selectRow(0);
    EXPECT_TRUE(page->cellView(0)->isSelected());
    EXPECT_FALSE(page->cellView(1)->isSelected());
}

TEST_F(HomePageTest, TheSamplersFirstFractionIsShownAsAWholePercentage) {
    const auto page = makePage(laptopTwoFans());
    page->resize(930, 650);
    page->show();
    ASSERT_TRUE(test::waitUntil([&] { return page->cupUseProgressView->width() > 0; }));
    // Until the sampler reports, the text is the placeholder.
    EXPECT_EQ(page->cpuUseTextField->text(), QStringLiteral("CPU使用率:--"));
    // One sample taken by hand, which pushes the fraction straight to the page.
    page->cpuUsage()->updateInfo(); // the fixture's ticks since boot: 456 of 1000 busy
    EXPECT_EQ(page->cpuUseTextField->text(), QStringLiteral("CPU使用率:46%"));
    // 456 / 1000 = 0.456 sets the fill, while the text rounds it to 46%.
    EXPECT_EQ(fillWidth(page->cupUseProgressView), std::lround(page->cupUseProgressView->width() * 0.456));
    // Calling the callback directly with 0 shows "0%" and an empty fill: a real zero is shown, not
    // the placeholder.
    page->cpuUseDidRefresh(0.0f);
    EXPECT_EQ(page->cpuUseTextField->text(), QStringLiteral("CPU使用率:0%"));
    EXPECT_EQ(fillWidth(page->cupUseProgressView), 0);
}

// One refresh over a given SMC, and the texts it leaves.
struct RefreshCase {
    const char* name;
    // A factory of openers, so each case builds its SMC only when it runs.
    std::function<SMCDriverOpener()> smc;
    QString cpu;
    QString gpu;
    QString fan;
    QString memory;
};

// Failure messages name the case by its name alone.
void PrintTo(const RefreshCase& c, std::ostream* os) {
    *os << c.name;
}

class HomeRefreshTest : public HomePageTest, public ::testing::WithParamInterface<RefreshCase> {};

// Each case refreshes once over its own SMC and checks the texts that SMC leads to.
TEST_P(HomeRefreshTest, LeavesTheExpectedTexts) {
    const RefreshCase& c = GetParam();
    const auto page = refreshedPage(c.smc());
    EXPECT_EQ(page->cpuTemperatureTextField->text(), c.cpu);
    EXPECT_EQ(page->gpuTemperatureTextField->text(), c.gpu);
    EXPECT_EQ(page->cpuFanSpeed->text(), c.fan);
    EXPECT_EQ(page->memUseTextField->text(), c.memory);
    EXPECT_EQ(page->memoryTemperatureTextField->text(), QStringLiteral("--")); // no TM0P in these
}

// The table is copied into the lambda, and each call builds a new SMCKeyTableDriver over it; the
// explicit shared_ptr<SMCDriver> matches the type SMCExpected holds.
SMCDriverOpener tableOpener(SMCKeyTable table) {
    return [table]() -> SMCExpected<std::shared_ptr<SMCDriver>> {
        return std::shared_ptr<SMCDriver>(std::make_shared<SMCKeyTableDriver>(table));
    };
}

// The last lambda names each generated test after the case's name field, which therefore has to be
// a valid test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, HomeRefreshTest,
    ::testing::Values(
        RefreshCase{"GpuFieldCopiesTheCpuWithoutAGpuSensor",
                    [] {
                        // Only TC0P and one fan: with no GPU key, the GPU field shows the CPU
                        // figure.
                        return test::recordingOpener("TC0P sp78 33 80\nFNum ui8  01\nF0Ac flt  00 00 e1 44\n"
                                                     "F0Mn flt  00 00 96 44\nF0Mx flt  00 e0 ab 45\n");
                    },
                    "51℃", "51℃", "1800转/分", "内存使用率:75%"},
        RefreshCase{"LastFanReadingZeroTakesTheFanToolsFirstFan",
                    [] { return test::recordingOpener(kSecondFanStopped); }, "51℃", "47℃", "1799转/分",
                    "内存使用率:75%"},
        // Fan 0 is read when the SMC counts no fans; a fanless machine has no such key, which must
        // not keep the memory and disk figures from ever being shown.
        RefreshCase{"FanlessMachineShowsNoSpeedAndStillItsMemory",
                    [] { return test::recordingOpener("TC0P sp78 33 80\nFNum ui8  00\n"); }, "51℃", "51℃", "--",
                    "内存使用率:75%"},
        // TC0P reads; TG0P is present but its read fails: the refresh ends there.
        RefreshCase{"SmcErrorEndsTheRefresh",
                    [] {
                        // A driver built from a table in which TG0P exists but its read returns
                        // nothing. The memory text stays "--" because the refresh stops before it
                        // gets there.
                        return tableOpener(SMCKeyTable{
                            {fourCharCode("TC0P"),
                             {DataTypes::SP78, [] { return std::optional(QByteArray("\x33\x80", 2)); }}},
                            {fourCharCode("TG0P"), {DataTypes::SP78, [] { return std::optional<QByteArray>(); }}},
                            {fourCharCode("FNum"), {DataTypes::UI8, [] { return std::optional(QByteArray(1, 0)); }}},
                        });
                    },
                    "51℃", "--", "--", "内存使用率:--"}),
    [](const ::testing::TestParamInfo<RefreshCase>& info) { return std::string(info.param.name); });

// The whole window is built with the other three pages replaced by empty ones, so only the home
// page does work.
TEST_F(HomePageTest, TheRefreshTimerIsSuspendedWhileThePageIsAwayAndResumedOnItsReturn) {
    services.openSMCDriver = laptopTwoFans();
    PageFactories factories = defaultPageFactories();
    factories.benchmark = [](Services&) { return makeEmptyPage(QStringLiteral("TestViewController")); };
    factories.systemState = [](Services&) { return makeEmptyPage(QStringLiteral("SystemStateViewController")); };
    factories.ranking = [](Services&) { return makeEmptyPage(QStringLiteral("RankController")); };
    MainWindow window(services, factories);
    window.show();
    // The home page is item 1 of the split view.
    auto* page = qobject_cast<MainHomeViewController*>(window.splitViewController()->item(1));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return page->refreshCount() >= 1; }));
    EXPECT_TRUE(page->timer->isActive());
    EXPECT_EQ(page->timer->interval(), MainHomeViewController::kRefreshIntervalMilliseconds);

    MainViewController* sideBar = window.splitViewController()->sideBar();
    // Switching the side bar to row 2 hides the home page, which stops its timer and pauses its
    // CPU sampler.
    sideBar->selectRow(2);
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(page->isRefreshSuspended());
    EXPECT_FALSE(page->timer->isActive());
    EXPECT_TRUE(page->cpuUsage()->isPaused()) << "no sampling for a hidden figure";

    // Returning to row 0 shows the page again and restarts both.
    sideBar->selectRow(0);
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(page->isRefreshSuspended());
    EXPECT_TRUE(page->timer->isActive());
    EXPECT_FALSE(page->cpuUsage()->isPaused());
}

// Every text a page shows, for checks that hold over all of them.
QStringList allLabelTexts(const QWidget& page) {
    // Collects the text of every QLabel below the page, however deeply nested.
    QStringList texts;
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    return texts;
}

// A figure's unit with no figure before it ("转/分", "℃" or "%" alone or after a colon).
bool isBareUnit(const QString& text) {
    // Matches a unit at the very end that follows only the start, a colon (ASCII or full-width) or
    // whitespace: "CPU使用率:%" matches, "46%" does not.
    static const QRegularExpression bare(QStringLiteral("(^|[:：\\s])(℃|转/分|%| ℃)$"));
    return bare.match(text.trimmed()).hasMatch();
}

TEST_F(HomePageTest, AnEmptyMachineShowsPlaceholdersNeverZerosOrBareUnits) {
    // An empty directory serves as the system root for every Linux reader.
    test::TempTree empty;
    const Sysroot root(empty.path());
    services.processorTicks = std::make_shared<LinuxProcessorTicks>(root);
    services.memoryInfo = std::make_shared<LinuxMemoryInfo>(root);
    services.hardwareInfo = std::make_shared<LinuxHardwareInfo>(root);
    services.componentDetails = std::make_shared<LinuxComponentDetails>(root, empty.path());
    // The fan tool prints nothing and smartctl exits with status 1, so neither one gives a value.
    tree.writeScript(QStringLiteral("Tarvik.app/Contents/Resources/smc"), "exit 0\n");
    tree.writeScript(QStringLiteral("Tarvik.app/Contents/Resources/smartctl"), "exit 1\n");
    // The hwmon driver also reads the empty root.
    const auto page = refreshedPage([root] { return openHwmonSMCDriver(root); });

    EXPECT_EQ(page->macNameTextField->text(), QStringLiteral("--"));
    for (QLabel* field : {page->cpuTemperatureTextField, page->memoryTemperatureTextField,
                          page->gpuTemperatureTextField, page->hddTemperatureTextField, page->cpuFanSpeed}) {
        EXPECT_EQ(field->text(), QStringLiteral("--")) << field->objectName().toStdString();
    }
    EXPECT_EQ(page->memUseTextField->text(), QStringLiteral("内存使用率:--"));
    for (int row = 0; row < page->numberOfRows(); ++row) {
        const QString value = page->cellView(row)->value();
        // No row may be left blank or show a lone "x".
        EXPECT_FALSE(value.trimmed().isEmpty() || value.trimmed() == QStringLiteral("x")) << row;
    }
    // The memory row is the placeholder, not "    x".
    EXPECT_EQ(page->cellView(2)->value(), QStringLiteral("--"));
    for (const QString& text : allLabelTexts(*page)) {
        EXPECT_FALSE(isBareUnit(text)) << text.toStdString();
        // A zero temperature must not stand in for a missing reading anywhere on the page.
        EXPECT_FALSE(text.contains(QStringLiteral("0℃")) || text.contains(QStringLiteral("0 ℃"))) << text.toStdString();
    }

    // Its detail views open and show placeholders too.
    page->resize(930, 650);
    page->show();
    // Pressing a cell opens the detail view for that component.
    page->cellView(0)->onPressed();
    ASSERT_NE(page->detailView(), nullptr);
    EXPECT_TRUE(page->detailView()->isVisible());
    EXPECT_EQ(page->detailView()->valueOf(QStringLiteral("线程")), QStringLiteral("--"));
    page->cellView(2)->onPressed();
    EXPECT_EQ(page->detailView()->detail().title, QStringLiteral("内存"));
    // The memory detail carries a note when there are no module records.
    EXPECT_FALSE(page->detailView()->detail().note.isEmpty());
}

TEST_F(HomePageTest, WithoutModuleRecordsTheMemoryRowShowsTheSystemsTotal) {
    hardware->modules.clear();
    // 16303540 KiB × 1024 = 16,694,824,960 bytes, shown on the memory row as "16 GB".
    hardware->memoryTotal = quint64(16303540) * 1024;
    const auto page = makePage(laptopTwoFans());
    EXPECT_EQ(page->cellView(4)->value(), QStringLiteral("16 GB"));
}

TEST_F(HomePageTest, ARowClickOpensItsComponentsDetailAndBackClosesIt) {
    // A fixture processor: 2 cores with 2 threads each, caches, frequencies.
    test::TempTree machine;
    // Four processors over two core ids in one package: 2 physical cores and 4 threads.
    machine.write(QStringLiteral("proc/cpuinfo"),
                  "processor\t: 0\nmodel name\t: Intel(R) Core(TM) i9-8950HK CPU @ 2.90GHz\nphysical id\t: 0\n"
                  "core id\t: 0\ncpu MHz\t: 2900.000\nflags\t: fpu sse2 avx2\n\n"
                  "processor\t: 1\nphysical id\t: 0\ncore id\t: 0\ncpu MHz\t: 2900.000\n\n"
                  "processor\t: 2\nphysical id\t: 0\ncore id\t: 1\ncpu MHz\t: 2900.000\n\n"
                  "processor\t: 3\nphysical id\t: 0\ncore id\t: 1\ncpu MHz\t: 2900.000\n");
    // 4800000 kHz in the cpufreq file, shown as "4.80 GHz".
    machine.write(QStringLiteral("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"), "4800000\n");
    for (int cpu = 0; cpu < 4; ++cpu) {
        const QString folder = QStringLiteral("sys/devices/system/cpu/cpu%1/cache/").arg(cpu);
        machine.write(folder + QStringLiteral("index0/level"), "1\n");
        machine.write(folder + QStringLiteral("index0/type"), "Data\n");
        machine.write(folder + QStringLiteral("index0/size"), "32K\n");
        // Each L1 cache is shared by a pair of processors, giving two distinct caches ("32 KB ×
        // 2"); the L3 is shared by all four, so it counts once, and 12288K is shown as "12 MB".
        machine.write(folder + QStringLiteral("index0/shared_cpu_list"), cpu < 2 ? "0-1\n" : "2-3\n");
        machine.write(folder + QStringLiteral("index3/level"), "3\n");
        machine.write(folder + QStringLiteral("index3/type"), "Unified\n");
        machine.write(folder + QStringLiteral("index3/size"), "12288K\n");
        machine.write(folder + QStringLiteral("index3/shared_cpu_list"), "0-3\n");
    }
    // The machine's own readers, with two module records as SMBIOS gives them.
    struct FixtureDetails final : ComponentDetailsSource {
        // The real reader over the fixture root; only the memory modules are replaced.
        LinuxComponentDetails reader;
        explicit FixtureDetails(const QString& root)
            : reader(Sysroot(root), root) {}
        ProcessorDetails processor() override { return reader.processor(); }
        QList<MemoryModuleDetails> memoryModules() override {
            // The second module's part number is given as the hexadecimal of its text.
            return {{"DIMM A", "0x80CE", "8 GB", "DDR4", "2400 MHz", "M471A1K43CB1-CTD"},
                    {"DIMM B", "0x80AD", "8 GB", "DDR4", "2400 MHz", "0x484D41383147553641465238542D564B2020"}};
        }
        QList<GraphicsDetails> graphics() override { return reader.graphics(); }
        QList<DisplayDetails> displays() override { return reader.displays(); }
        DiskDetails disk(const QString& report) override { return reader.disk(report); }
    };
    services.componentDetails = std::make_shared<FixtureDetails>(machine.path());
    const auto page = makePage(laptopTwoFans());
    page->resize(930, 650);
    page->show();

    page->cellView(0)->onPressed();
    // The same detail view object serves every later press, so this pointer is still valid after
    // rows 4 and 7 are pressed.
    ComponentDetailView* detail = page->detailView();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(page->selectIndex, 0);
    EXPECT_EQ(detail->detail().title, QStringLiteral("处理器"));
    EXPECT_EQ(detail->valueOf(QStringLiteral("物理核心")), QStringLiteral("2"));
    EXPECT_EQ(detail->valueOf(QStringLiteral("线程")), QStringLiteral("4"));
    EXPECT_EQ(detail->valueOf(QStringLiteral("最高频率")), QStringLiteral("4.80 GHz"));
    EXPECT_EQ(detail->valueOf(QStringLiteral("当前频率")), QStringLiteral("2.90 GHz"));
    // The fixture has nothing to read a base frequency from, so it shows the placeholder.
    EXPECT_EQ(detail->valueOf(QStringLiteral("基准频率")), QStringLiteral("--"));
    EXPECT_EQ(detail->valueOf(QStringLiteral("L1 数据")), QStringLiteral("32 KB × 2"));
    EXPECT_EQ(detail->valueOf(QStringLiteral("L3")), QStringLiteral("12 MB"));
    EXPECT_EQ(detail->valueOf(QStringLiteral("标志")), QStringLiteral("fpu sse2 avx2"));

    page->cellView(4)->onPressed();
    // One section per module record.
    ASSERT_EQ(detail->detail().sections.size(), 2);
    EXPECT_EQ(detail->detail().sections.at(1).heading, QStringLiteral("DIMM B"));
    EXPECT_EQ(detail->detail().sections.at(1).fields.at(1).value, QStringLiteral("SK Hynix"));
    // A part number given as the hexadecimal of its text is shown as the text.
    EXPECT_EQ(detail->detail().sections.at(1).fields.at(5).value, QStringLiteral("HMA81GU6AFR8T-VK"));

    page->cellView(7)->onPressed();
    EXPECT_EQ(detail->detail().title, QStringLiteral("硬盘"));
    EXPECT_EQ(detail->valueOf(QStringLiteral("型号")), QStringLiteral("APPLE SSD AP0512M"));
    EXPECT_EQ(detail->valueOf(QStringLiteral("接口")), QStringLiteral("NVMe"));

    // Back hides the detail view.
    detail->backButton()->click();
    EXPECT_FALSE(detail->isVisible());
}

TEST_F(HomePageTest, TheSideBarSaysConnectedOnlyWhenTheServerAnswered) {
    services.openSMCDriver = laptopTwoFans();
    PageFactories factories = defaultPageFactories();
    factories.benchmark = [](Services&) { return makeEmptyPage(QStringLiteral("TestViewController")); };
    factories.systemState = [](Services&) { return makeEmptyPage(QStringLiteral("SystemStateViewController")); };
    factories.ranking = [](Services&) { return makeEmptyPage(QStringLiteral("RankController")); };

    // A closed loopback port, so the request this window sends gets no answer.
    qputenv("TARVIK_API_BASE", QStringLiteral("http://127.0.0.1:%1").arg(test::closedLoopbackPort()).toUtf8());
    // An earlier success reported by the ranking page must not, by itself, make a new window say
    // "connected".
    ConnectionState::instance().report(ConnectionState::Source::rankingPage, true); // an earlier answer
    {
        MainWindow window(services, factories);
        QLabel* label = window.splitViewController()->sideBar()->connectionLabel();
        // Waits up to 20000 ms for the label to settle.
        ASSERT_TRUE(test::waitUntil([&] { return label->text() == QStringLiteral("未连接Tarvik数据中心"); }, 20000))
            << label->text().toStdString();
    }
    // A refusal is an answer too: the server is there.
    server.answer(200, R"({"code": 0, "msg": "refused"})");
    qputenv("TARVIK_API_BASE", server.baseAddress().toUtf8());
    MainWindow window(services, factories);
    QLabel* label = window.splitViewController()->sideBar()->connectionLabel();
    ASSERT_TRUE(test::waitUntil([&] { return label->text() == QStringLiteral("已连接Tarvik数据中心"); }, 20000))
        << label->text().toStdString();
}

TEST_F(HomePageTest, AnSmcThatCannotBeOpenedEndsTheProcessWithStatus69) {
    // The threadsafe style runs the death test in a freshly started copy of the test binary, which
    // suits a process that already has Qt threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SMCDriverOpener unopenable = [] {
        return openRecordedSMCDriver(test::shippedRecording(QStringLiteral("unopenable.rec")));
    };
    // Any output is accepted; only exit status 69 is checked.
    EXPECT_EXIT(makePage(unopenable), ::testing::ExitedWithCode(69), "");
}

} // namespace
} // namespace tarvik
