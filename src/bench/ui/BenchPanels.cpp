/*
 * Builds the four test panels of the benchmark page on TestPanelView and switches each between its
 * idle, running and result states by showing or hiding widgets and retitling the start button. The
 * CPU, memory and disk panels route both their start and again buttons to startRequested, while
 * the all-test panel sends startClicked. The start button carries the cancel title while a run
 * goes, so the same button ends it. The CPU and memory panels drive progress through a
 * ProgressTicker; the disk panel sets progressView directly and fills a DiskTableView. The
 * graphics panel only shows a hint.
 */
#include "bench/ui/BenchPanels.h"

#include "bench/BenchmarkReports.h"
#include "bench/BenchmarkTexts.h"
#include "bench/ui/DiskTableView.h"
#include "bench/ui/ProgressTicker.h"
#include "bench/ui/ScoreText.h"
#include "widgets/AnimatedImageView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvik {

namespace {

// Titles are looked up with translate on each call rather than stored, so they follow the
// translator installed at the time of the call.
QString kStartTitle() {
    return QCoreApplication::translate("Bench", "开始跑分测试");
}
QString kCancelTitle() {
    return QCoreApplication::translate("Bench", "取消跑分测试");
}
const QString kIntroImage = QStringLiteral("画板 60");
QString kIntroHint() {
    return QCoreApplication::translate("Bench", "Tarvik还没有对您的电脑进行过全面性能检测，赶紧测试一下看看吧");
}
const QString kCpuImage = QStringLiteral("ico_cpu_test");
const QString kMemoryImage = QStringLiteral("ico_mem_test");
const QString kDiskImage = QStringLiteral("ico_hdd_test");

// The parts the CPU, memory and disk panels ask of TestPanelView; the all-test panel asks only for
// the hint, and the graphics panel for title, hint and progress.
constexpr TestPanelView::Parts kTestParts = TestPanelView::title | TestPanelView::progress | TestPanelView::again;

// Sets the same visibility on each listed widget; each state method passes the group of result
// widgets it changes together.
void setShown(std::initializer_list<QWidget*> widgets, bool shown) {
    for (QWidget* widget : widgets) {
        widget->setVisible(shown);
    }
}

} // namespace

// The all-test panel.

AllTestPanel::AllTestPanel(QWidget* parent)
    : TestPanelView(QStringLiteral("all"), QString(), TestPanelView::hint, parent) {
    connect(startButton, &QAbstractButton::clicked, this, &AllTestPanel::startClicked);
    imageView->setImageName(kIntroImage);
    hintLabel->setText(kIntroHint());
}

// Restores the idle look after an all-test run: a still picture, the intro hint and the start
// title.
void AllTestPanel::showIntro() {
    imageView->setImageName(kIntroImage);
    imageView->setAnimates(false);
    hintLabel->setText(kIntroHint());
    startButton->setText(kStartTitle());
}

// Each step of the all-test run shows the running benchmark's animated picture and hint, and gives
// the button its cancel title.
void AllTestPanel::showStep(const QString& benchingImage, const QString& hint) {
    imageView->setImageName(benchingImage);
    imageView->setAnimates(true);
    hintLabel->setText(hint);
    startButton->setText(kCancelTitle());
}

void AllTestPanel::setButtonTitle(const QString& title) {
    startButton->setText(title);
}

// The CPU panel.

CpuTestPanel::CpuTestPanel(QWidget* parent)
    : TestPanelView(QStringLiteral("cpu"), QCoreApplication::translate("Bench", "CPU性能测试"), kTestParts, parent) {
    // The total score label is built at 20 and the single-core one at 16; both stay hidden until
    // showResult.
    m_totalScoreLabel = addScoreLabel(QStringLiteral("cpuTotalScoreLabel"), 20);
    m_singleCoreScoreLabel = addScoreLabel(QStringLiteral("cpuSingleCoreScoreLabel"), 16);
    // The ticker drives progressView, so the panel's state methods go through it rather than
    // setting the bar themselves.
    m_ticker = new ProgressTicker(progressView, this);
    m_ticker->setObjectName(QStringLiteral("cpuProgressTicker"));
    connect(startButton, &QAbstractButton::clicked, this, &CpuTestPanel::startRequested);
    connect(againButton, &QAbstractButton::clicked, this, &CpuTestPanel::startRequested);
    imageView->setImageName(kCpuImage);
    setShown({m_totalScoreLabel, m_singleCoreScoreLabel, againButton}, false);
}

void CpuTestPanel::showTesting(const QString& benchingImage) {
    imageView->setImageName(benchingImage);
    imageView->setAnimates(true);
    startButton->setText(kCancelTitle());
    startButton->show();
    setShown({m_totalScoreLabel, m_singleCoreScoreLabel, againButton}, false);
    m_ticker->showValue(0);
}

void CpuTestPanel::startStage(int start, int cap) {
    m_ticker->startStage(start, cap);
}

void CpuTestPanel::showResult(double multiCoreScore, double singleCoreScore) {
    // The bar is forced to 100 before the labels appear, so a result never sits beside a partly
    // filled bar.
    m_ticker->showValue(100);
    imageView->setAnimates(false);
    setShown({m_totalScoreLabel, m_singleCoreScoreLabel, againButton}, true);
    // Retitling the hidden start button here means it carries the start title whenever it is shown
    // next.
    startButton->hide();
    startButton->setText(kStartTitle());
    m_totalScoreLabel->setText(captionedScoreText(ScoreCaptions::cpuTotal(), formatScore(multiCoreScore)));
    m_singleCoreScoreLabel->setText(captionedScoreText(ScoreCaptions::cpuSingleCore(), formatScore(singleCoreScore)));
}

void CpuTestPanel::stopPicture() {
    imageView->setImageName(kCpuImage);
    imageView->setAnimates(false);
}

// Back to idle: an empty bar, the still picture, the results hidden and the start button shown
// with its start title, as after construction.
void CpuTestPanel::reset() {
    m_ticker->showValue(0);
    startButton->setText(kStartTitle());
    stopPicture();
    setShown({m_totalScoreLabel, m_singleCoreScoreLabel, againButton}, false);
    startButton->show();
}

void CpuTestPanel::stopTicker() {
    m_ticker->stop();
}

void CpuTestPanel::clearBar() {
    m_ticker->showValue(0);
}

void CpuTestPanel::setStartTitle(const QString& title) {
    startButton->setText(title);
}

// The memory panel.

MemoryTestPanel::MemoryTestPanel(QWidget* parent)
    : TestPanelView(QStringLiteral("mem"), QCoreApplication::translate("Bench", "内存性能测试"), kTestParts, parent) {
    m_scoreLabel = addScoreLabel(QStringLiteral("memScoreLabel"), 20);
    m_frequencyLabel = addScoreLabel(QStringLiteral("memFrequencyLabel"), 16);
    m_ticker = new ProgressTicker(progressView, this);
    m_ticker->setObjectName(QStringLiteral("memProgressTicker"));
    connect(startButton, &QAbstractButton::clicked, this, &MemoryTestPanel::startRequested);
    connect(againButton, &QAbstractButton::clicked, this, &MemoryTestPanel::startRequested);
    imageView->setImageName(kMemoryImage);
    setShown({m_scoreLabel, m_frequencyLabel, againButton}, false);
}

void MemoryTestPanel::showTesting(const QString& benchingImage) {
    // showTestingParts on its own leaves the start button hidden; this adds it back as the cancel
    // button.
    showTestingParts(benchingImage);
    // Every run can be cancelled from its own panel: the start button ends it while it runs.
    startButton->setText(kCancelTitle());
    startButton->show();
}

void MemoryTestPanel::showTestingParts(const QString& benchingImage) {
    imageView->setImageName(benchingImage);
    imageView->setAnimates(true);
    // The memory run shows a busy ticker instead of a value counting up from 0.
    m_ticker->showBusy();
    startButton->hide();
    setShown({m_scoreLabel, m_frequencyLabel, againButton}, false);
}

void MemoryTestPanel::startStage(int start, int cap) {
    m_ticker->startStage(start, cap);
}

void MemoryTestPanel::showResult(qint64 score, const QString& memorySpeed) {
    startButton->setText(kStartTitle());
    m_ticker->showValue(100);
    setShown({m_scoreLabel, m_frequencyLabel, againButton}, true);
    startButton->hide();
    // The picture goes back to the memory image; the score shows as a whole number and the speed
    // text as passed in.
    imageView->setImageName(kMemoryImage);
    m_scoreLabel->setText(captionedScoreText(ScoreCaptions::memoryScore(), QString::number(score)));
    m_frequencyLabel->setText(captionedScoreText(ScoreCaptions::memorySpeed(), memorySpeed));
}

void MemoryTestPanel::stopPicture() {
    imageView->setImageName(kMemoryImage);
    imageView->setAnimates(false);
}

void MemoryTestPanel::reset() {
    startButton->setText(kStartTitle());
    m_ticker->showValue(0);
    stopPicture();
    setShown({m_scoreLabel, m_frequencyLabel, againButton}, false);
    startButton->show();
}

void MemoryTestPanel::stopTicker() {
    m_ticker->stop();
}

void MemoryTestPanel::clearBar() {
    m_ticker->showValue(0);
}

// The disk panel.

DiskTestPanel::DiskTestPanel(QWidget* parent)
    : TestPanelView(QStringLiteral("hdd"), QCoreApplication::translate("Bench", "硬盘性能测试"), kTestParts, parent) {
    m_scoreLabel = addScoreLabel(QStringLiteral("hddScoreLabel"), 20);
    // The write and read scores sit side by side, write first, 32 apart, in one result view under
    // the total.
    auto* partScores = new QWidget(this);
    auto* partLayout = new QHBoxLayout(partScores);
    partLayout->setContentsMargins(0, 0, 0, 0);
    partLayout->setSpacing(32);
    m_writeScoreLabel = makeScoreLabel(QStringLiteral("hddWriteScoreLabel"), 16, partScores);
    m_readScoreLabel = makeScoreLabel(QStringLiteral("hddReadScoreLabel"), 16, partScores);
    partLayout->addWidget(m_writeScoreLabel);
    partLayout->addWidget(m_readScoreLabel);
    addResultView(partScores);
    m_tableArea = new QWidget(this);
    m_tableArea->setObjectName(QStringLiteral("hddScrollView"));
    auto* tableLayout = new QVBoxLayout(m_tableArea);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    m_table = new DiskTableView(m_tableArea);
    m_table->setObjectName(QStringLiteral("hddTableView"));
    tableLayout->addWidget(m_table);
    // The area is fixed at 420 wide and at the table's fitting height.
    m_tableArea->setFixedSize(420, m_table->fittingHeight());
    addResultView(m_tableArea);
    connect(startButton, &QAbstractButton::clicked, this, &DiskTestPanel::startRequested);
    connect(againButton, &QAbstractButton::clicked, this, &DiskTestPanel::startRequested);
    imageView->setImageName(kDiskImage);
    setShown({m_scoreLabel, m_writeScoreLabel, m_readScoreLabel, againButton, m_tableArea}, false);
    // Column titles are set once; loading a default DiskTable then shows the row names before any
    // run.
    m_table->setColumnTitles();
    showTable(DiskTable{});
}

void DiskTestPanel::showTesting(const QString& benchingImage) {
    showTestingParts(benchingImage);
    startButton->setText(kCancelTitle());
    startButton->show();
}

void DiskTestPanel::showTestingParts(const QString& benchingImage) {
    imageView->setImageName(benchingImage);
    imageView->setAnimates(true);
    startButton->hide();
    setShown({m_scoreLabel, m_writeScoreLabel, m_readScoreLabel, againButton}, false);
    // Unlike the other panels, the disk bar is set on progressView directly, starting at 0, and
    // the table stays visible so figures can be shown while the run goes.
    progressView->setValue(0);
    m_tableArea->show();
    m_table->show();
}

void DiskTestPanel::showTable(const DiskTable& table) {
    // Rows come from diskTableRowNames, with the write column before the read column.
    m_table->reloadData(diskTableRowNames(), table.write, table.read);
}

void DiskTestPanel::showResult(qint64 totalScore, qint64 writeScore, qint64 readScore, const DiskTable& table) {
    startButton->hide();
    // The again button gets the green style from styleActionButton before it is shown.
    styleActionButton(againButton, againButtonGreen());
    m_tableArea->show();
    m_table->show();
    showTable(table);
    progressView->setValue(100);
    m_scoreLabel->setText(captionedScoreText(ScoreCaptions::diskTotal(), QString::number(totalScore)));
    m_writeScoreLabel->setText(captionedScoreText(ScoreCaptions::diskWrite(), QString::number(writeScore)));
    m_readScoreLabel->setText(captionedScoreText(ScoreCaptions::diskRead(), QString::number(readScore)));
    setShown({m_scoreLabel, m_writeScoreLabel, m_readScoreLabel, againButton}, true);
}

void DiskTestPanel::stopPicture() {
    imageView->setImageName(kDiskImage);
    imageView->setAnimates(false);
}

// Hides the whole result group, table area included, yet still loads the given table so it holds
// those figures when it is shown again.
void DiskTestPanel::reset(const DiskTable& table) {
    startButton->setText(kStartTitle());
    progressView->setValue(0);
    stopPicture();
    setShown({m_scoreLabel, m_writeScoreLabel, m_readScoreLabel, againButton, m_tableArea}, false);
    startButton->show();
    showTable(table);
}

void DiskTestPanel::clearBar() {
    progressView->setValue(0);
}

// The graphics panel.

GraphicsTestPanel::GraphicsTestPanel(QWidget* parent)
    : TestPanelView(QStringLiteral("gpu"), QCoreApplication::translate("Bench", "显卡性能测试"),
                    TestPanelView::title | TestPanelView::hint | TestPanelView::progress, parent) {
    // There is no graphics benchmark: the tab says so, and offers nothing to start.
    hintLabel->setText(QCoreApplication::translate("Bench",
                                                   "Tarvik 暂无显卡性能测试，这一页没有可以运行的测试。\n"
                                                   "显卡的名称见“硬件检测”页；综合跑分只包含 CPU、内存与硬盘。"));
    // The picture, start button and bar are hidden, so the panel shows just its title and the
    // hint.
    setShown({imageView, startButton, progressView}, false);
}

} // namespace tarvik
