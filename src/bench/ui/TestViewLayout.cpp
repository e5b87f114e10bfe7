// The benchmark page's views: the tab row over the five panels and the result panel.
#include "bench/ui/BenchTabBar.h"
#include "bench/ui/DiskTableView.h"
#include "bench/ui/ProgressTicker.h"
#include "bench/ui/RunStatusLine.h"
#include "bench/ui/TestPanelView.h"
#include "bench/ui/TestResultView.h"
#include "bench/ui/TestViewController.h"
#include "widgets/AnimatedImageView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvik {

// Builds the page as a vertical stack: the tab bar on top, and under it one content widget whose
// grid puts every panel in the same cell, so visibility alone decides which panel shows. It also
// copies the panels' parts into controller fields, because viewDidLoad and the show and reset
// methods reach the widgets only through those fields and so need this to have run first.
void TestViewController::buildViews() {
    auto* layout = new QVBoxLayout(this);
    // Only an 8-pixel top gap is kept, and spacing 0 lets the tab bar sit directly on the panels.
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(0);

    // The titles give the tabs in order, and tab() and the click switch below pick tabs by the tab
    // constants, so reordering the titles without the constants would put a title on another tab's
    // handler.
    tabBar = new BenchTabBar({QStringLiteral("综合跑分"), QStringLiteral("CPU"), QStringLiteral("显卡"),
                              QStringLiteral("硬盘"), QStringLiteral("内存")},
                             this);
    allTestBtn = tabBar->tab(allTab);
    cpuTestBtn = tabBar->tab(cpuTab);
    gpuTestBtn = tabBar->tab(gpuTab);
    hddTestBtn = tabBar->tab(hddTab);
    memTestBtn = tabBar->tab(memTab);
    lineView = tabBar->lineView();
    // Each clicked index goes to the handler for its tab; an index that matches no tab constant
    // does nothing.
    connect(tabBar, &BenchTabBar::tabClicked, this, [this](int index) {
        switch (index) {
        case allTab:
            allTestButtonClick();
            break;
        case cpuTab:
            cpuTestBtnClick();
            break;
        case gpuTab:
            gpuTestBtnClick();
            break;
        case hddTab:
            hddTestBtnClick();
            break;
        case memTab:
            memTestBtnClick();
            break;
        }
    });
    // The tab bar gets no stretch factor, while the content gets 1, so all extra height goes to
    // the panels.
    layout->addWidget(tabBar);

    // The panels share one place; the result panel, made last, lies above the others.
    auto* content = new QWidget(this);
    // With zero margins, each panel fills the whole content area.
    auto* stack = new QGridLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content, 1);

    // The all-test panel has no title, so it gets an empty title and only the hint part.
    allTestView = new TestPanelView(QStringLiteral("allTestView"), QString(), TestPanelView::hint, content);
    allTestImgView = allTestView->imageView;
    allTestHintLabel = allTestView->hintLabel;
    startAllTestBtn = allTestView->startButton;
    // The lambda hands startAllTest the button itself, since startAllTest takes a button argument
    // that a plain slot connection would not supply.
    connect(startAllTestBtn, &QAbstractButton::clicked, this, [this] { startAllTest(startAllTestBtn); });

    // CPU, disk and memory share these parts, so each has a title, a progress bar and a button to
    // run the test again.
    const TestPanelView::Parts testParts = TestPanelView::title | TestPanelView::progress | TestPanelView::again;
    cpuTestView = new TestPanelView(QStringLiteral("cpuTestView"), QStringLiteral("CPU性能测试"), testParts, content);
    cpuTestImageView = cpuTestView->imageView;
    cpuProgressView = cpuTestView->progressView;
    cpuStartTestBtn = cpuTestView->startButton;
    cpuTestAgainButton = cpuTestView->againButton;
    cpuTotalScoreLabel = cpuTestView->addScoreLabel(QStringLiteral("cpuTotalScoreLabel"), 20);
    cpuSingleCoreScoreLabel = cpuTestView->addScoreLabel(QStringLiteral("cpuSingleCoreScoreLabel"), 16);
    // Start and run-again both go to startCpuTest, so a rerun takes the same path as the first
    // run; the disk and memory panels are wired the same way.
    connect(cpuStartTestBtn, &QAbstractButton::clicked, this, &TestViewController::startCpuTest);
    connect(cpuTestAgainButton, &QAbstractButton::clicked, this, &TestViewController::startCpuTest);

    // The graphics panel has a hint instead of a run-again button and gets no score labels; its
    // start button is still kept so viewDidLoad can hide it.
    gpuTestView = new TestPanelView(QStringLiteral("gpuTestView"), QStringLiteral("显卡性能测试"),
                                    TestPanelView::title | TestPanelView::hint | TestPanelView::progress, content);
    gpuTitleLabel = gpuTestView->titleLabel;
    gpuHintLabel = gpuTestView->hintLabel;
    // There is no graphics benchmark: the tab says so, and offers nothing to start.
    gpuHintLabel->setText(QStringLiteral("Tarvik 暂无显卡性能测试，这一页没有可以运行的测试。\n"
                                         "显卡的名称见“硬件检测”页；综合跑分只包含 CPU、内存与硬盘。"));
    gpuImageView = gpuTestView->imageView;
    gpuProgressView = gpuTestView->progressView;
    startGpuTestBtn = gpuTestView->startButton;

    hddTestView = new TestPanelView(QStringLiteral("hddTestView"), QStringLiteral("硬盘性能测试"), testParts, content);
    hddTestImageView = hddTestView->imageView;
    hddProgressView = hddTestView->progressView;
    hddStartTestBtn = hddTestView->startButton;
    hddAgainTestBtn = hddTestView->againButton;
    hddScoreLabel = hddTestView->addScoreLabel(QStringLiteral("hddScoreLabel"), 20);
    // The write and read scores sit side by side, 32 pixels apart, and are added as one result row
    // under the disk total.
    auto* partScores = new QWidget(hddTestView);
    auto* partLayout = new QHBoxLayout(partScores);
    partLayout->setContentsMargins(0, 0, 0, 0);
    partLayout->setSpacing(32);
    hddWriteScoreLabel = TestPanelView::makeScoreLabel(QStringLiteral("hddWriteScoreLabel"), 16, partScores);
    hddReadScoreLabel = TestPanelView::makeScoreLabel(QStringLiteral("hddReadScoreLabel"), 16, partScores);
    partLayout->addWidget(hddWriteScoreLabel);
    partLayout->addWidget(hddReadScoreLabel);
    hddTestView->addResultView(partScores);
    // This wrapper, not the table, is what the show and reset methods hide and show to reveal the
    // disk table.
    hddScrollView = new QWidget(hddTestView);
    hddScrollView->setObjectName(QStringLiteral("hddScrollView"));
    auto* scrollLayout = new QVBoxLayout(hddScrollView);
    scrollLayout->setContentsMargins(0, 0, 0, 0);
    hddTableView = new DiskTableView(hddScrollView);
    hddTableView->setObjectName(QStringLiteral("hddTableView"));
    scrollLayout->addWidget(hddTableView);
    // The height comes from the table once, here, so the box keeps that height whatever the table
    // holds later.
    hddScrollView->setFixedSize(420, hddTableView->fittingHeight());
    hddTestView->addResultView(hddScrollView);
    connect(hddStartTestBtn, &QAbstractButton::clicked, this, &TestViewController::startHddTest);
    connect(hddAgainTestBtn, &QAbstractButton::clicked, this, &TestViewController::startHddTest);

    memTestView = new TestPanelView(QStringLiteral("memTestView"), QStringLiteral("内存性能测试"), testParts, content);
    memTestImageVIew = memTestView->imageView;
    memProgressView = memTestView->progressView;
    memStartTestBtn = memTestView->startButton;
    memAgainTestBtn = memTestView->againButton;
    memScoreLabel = memTestView->addScoreLabel(QStringLiteral("memScoreLabel"), 20);
    memFrequencyLabel = memTestView->addScoreLabel(QStringLiteral("memFrequencyLabel"), 16);
    connect(memStartTestBtn, &QAbstractButton::clicked, this, &TestViewController::startMemTest);
    connect(memAgainTestBtn, &QAbstractButton::clicked, this, &TestViewController::startMemTest);

    // Only the four panels that run something get a status line; the graphics panel gets none.
    allTestStatusLine = new RunStatusLine(QStringLiteral("allTestStatusLine"), allTestView);
    allTestView->addStatusView(allTestStatusLine);
    cpuStatusLine = new RunStatusLine(QStringLiteral("cpuStatusLine"), cpuTestView);
    cpuTestView->addStatusView(cpuStatusLine);
    memStatusLine = new RunStatusLine(QStringLiteral("memStatusLine"), memTestView);
    memTestView->addStatusView(memStatusLine);
    hddStatusLine = new RunStatusLine(QStringLiteral("hddStatusLine"), hddTestView);
    hddTestView->addStatusView(hddStatusLine);

    testResultView = new TestResultView(content);
    // The result panel's run-again button restarts the whole series through allTestAgain.
    connect(testResultView->againButton, &QAbstractButton::clicked, this, &TestViewController::allTestAgain);

    // Adding every panel to cell (0, 0) stacks them in this order, so the result panel, added
    // last, is on top.
    for (QWidget* panel : std::initializer_list<QWidget*>{allTestView, cpuTestView, gpuTestView, hddTestView,
                                                          memTestView, testResultView}) {
        stack->addWidget(panel, 0, 0);
    }

    // Only the CPU and memory bars get tickers; the disk bar has none and is set directly with
    // setValue.
    cpuProgressView->setObjectName(QStringLiteral("cpuProgressView"));
    memProgressView->setObjectName(QStringLiteral("memProgressView"));
    hddProgressView->setObjectName(QStringLiteral("hddProgressView"));
    m_cpuTicker = new ProgressTicker(cpuProgressView, this);
    m_cpuTicker->setObjectName(QStringLiteral("cpuProgressTicker"));
    m_memTicker = new ProgressTicker(memProgressView, this);
    m_memTicker->setObjectName(QStringLiteral("memProgressTicker"));

    // These are the opening image and hint; resetAllTestArea puts back the same values for the
    // all-test area.
    allTestImgView->setImageName(QStringLiteral("画板 60"));
    allTestHintLabel->setText(QStringLiteral("Tarvik还没有对您的电脑进行过全面性能检测，赶紧测试一下看看吧"));
    cpuTestImageView->setImageName(QStringLiteral("ico_cpu_test"));
    memTestImageVIew->setImageName(QStringLiteral("ico_mem_test"));
    hddTestImageView->setImageName(QStringLiteral("ico_hdd_test"));
}

} // namespace tarvik
