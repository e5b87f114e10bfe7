// The benchmark page's result displays, its restore on load and the panels' resets.
#include "bench/BenchmarkController.h"
#include "bench/BenchmarkReports.h"
#include "bench/BenchmarkTexts.h"
#include "bench/ScoreUpload.h"
#include "bench/WorkFolder.h"
#include "bench/ui/BenchTabBar.h"
#include "bench/ui/DiskTableView.h"
#include "bench/ui/ProgressTicker.h"
#include "bench/ui/RunStatusLine.h"
#include "bench/ui/ScoreText.h"
#include "bench/ui/TestPanelView.h"
#include "bench/ui/TestResultView.h"
#include "bench/ui/TestViewController.h"
#include "util/Dispatch.h"
#include "util/Logging.h"
#include "widgets/AnimatedImageView.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace tarvik {

namespace {

// Every show and reset method puts this text back on its panel's start button, so the button reads
// the same whatever it showed before.
const QString kStartTitle = QStringLiteral("开始跑分测试");
// This is the same hint that buildViews sets first; resetAllTestArea uses it to restore that text.
const QString kIntroHint = QStringLiteral("Tarvik还没有对您的电脑进行过全面性能检测，赶紧测试一下看看吧");

// An integer as the result panel shows it; a text that is not a decimal integer counts as 0.
qint64 displayedInteger(const QLabel* label) {
    // For example, "8421" gives 8421, while "", "8,421" or "84.2" all give 0 and so add nothing to
    // the overall score.
    bool ok = false;
    const qint64 value = label->text().toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

// Puts the page into its opening state and then restores stored results: CPU and memory each on
// their own, disk only when it is stored as complete, and the overall result only when all three
// are.
void TestViewController::viewDidLoad() {
    // The all-test tab, with everything that only a result shows hidden.
    tabBar->selectAtOnce(allTab);
    showPanel(allTestView);
    // The result panel stays hidden until showAllTestResult shows it.
    testResultView->hide();
    // The graphics tab has no test to run: its title and the line that says so, nothing to start.
    for (QWidget* gpuPart : std::initializer_list<QWidget*>{gpuImageView, startGpuTestBtn, gpuProgressView}) {
        gpuPart->hide();
    }
    gpuTitleLabel->show();
    gpuHintLabel->show();
    for (QWidget* resultPart :
         std::initializer_list<QWidget*>{cpuTotalScoreLabel, cpuSingleCoreScoreLabel, memScoreLabel, memFrequencyLabel,
                                         hddScoreLabel, hddWriteScoreLabel, hddReadScoreLabel, cpuTestAgainButton,
                                         memAgainTestBtn, hddAgainTestBtn, hddScrollView}) {
        resultPart->hide();
    }
    // The result panel's graphics section is hidden, because no graphics score exists to fill it.
    testResultView->gpuView->hide();
    hddTableView->setColumnTitles();
    // At this point the table shows whatever array2 and array3 already hold; stored disk data
    // replaces them only below, and only when the disk test is complete.
    hddTableView->reloadData(array, array2, array3);

    testResultView->cpuNameLabel->setText(m_store.cpuName());
    testResultView->gpuNameLabel->setText(m_store.gpuName());
    testResultView->memNameLabel->setText(m_store.memName());
    testResultView->hddNameLabel->setText(m_store.hddName());
    styleActionButton(testResultView->againButton, againButtonGreen());

    const double cpuTotal = m_store.cpuTotalScore();
    const double cpuSingle = m_store.cpuSingleScore();
    const bool cpuComplete = m_store.cpuTestComplete();
    if (cpuComplete) {
        showCpuResult(cpuTotal, cpuSingle);
    }
    const qint64 memTotal = m_store.memTotalScore();
    const bool memComplete = m_store.memTestComplete();
    if (memComplete) {
        showMemoryResult(memTotal);
    }
    // Without a stored disk result, the method stops here, so no overall score appears even if CPU
    // and memory are complete.
    if (!m_store.hddTestComplete()) {
        return;
    }
    // These arrays must be loaded before showDiskResult, because it reloads the table from them.
    array2 = m_store.hddWriteInfo();
    array3 = m_store.hddReadInfo();
    const qint64 hddTotal = m_store.hddTotalScore();
    showDiskResult(hddTotal, m_store.hddWriteScore(), m_store.hddReadScore());
    // showAllTestResult reads the CPU and memory scores from the result panel's labels, which
    // showCpuResult and showMemoryResult have just filled.
    if (cpuComplete && memComplete) {
        showAllTestResult(hddTotal);
    }
}

// On the panel, the multi-core and single-core scores show on separate labels; the result panel
// gets their sum, so multi-core 5000 and single-core 1200 show there as formatScore(6200). The
// start button is swapped for the run-again button.
void TestViewController::showCpuResult(double multiCoreScore, double singleCoreScore) {
    m_cpuState = PanelState::done;
    testResultView->cpuScoreLabel->setText(formatScore(multiCoreScore + singleCoreScore));
    // A value of 100 fills the bar, so a finished test never shows a part-filled bar.
    m_cpuTicker->showValue(100);
    cpuTestImageView->setAnimates(false);
    cpuTotalScoreLabel->show();
    cpuSingleCoreScoreLabel->show();
    cpuTestAgainButton->show();
    cpuStartTestBtn->hide();
    cpuStartTestBtn->setText(kStartTitle);
    cpuTotalScoreLabel->setText(captionedScoreText(ScoreCaptions::cpuTotal(), formatScore(multiCoreScore)));
    cpuSingleCoreScoreLabel->setText(captionedScoreText(ScoreCaptions::cpuSingleCore(), formatScore(singleCoreScore)));
}

// The panel shows the score with its caption, and the result panel shows the bare number, such as
// "8421", which showAllTestResult later reads back as an integer.
void TestViewController::showMemoryResult(qint64 score) {
    m_memState = PanelState::done;
    m_memTicker->showValue(100);
    memScoreLabel->show();
    memFrequencyLabel->show();
    memAgainTestBtn->show();
    memStartTestBtn->hide();
    memStartTestBtn->setText(kStartTitle);
    memTestImageVIew->setImageName(QStringLiteral("ico_mem_test"));
    memScoreLabel->setText(captionedScoreText(ScoreCaptions::memoryScore(), QString::number(score)));
    testResultView->memScoreLabel->setText(QString::number(score));
    // Without a readable memory module the speed is unknown: the placeholder, not a blank.
    const QString speed = m_store.memSpeed().trimmed();
    memFrequencyLabel->setText(
        captionedScoreText(ScoreCaptions::memorySpeed(), speed.isEmpty() ? QStringLiteral("--") : speed));
}

// The table reloads from array2 and array3, so a caller must store the new disk data there first,
// as viewDidLoad and finishDiskBenchmark do. The bar is set directly because the disk panel has no
// ticker.
void TestViewController::showDiskResult(qint64 totalScore, qint64 writeScore, qint64 readScore) {
    m_hddState = PanelState::done;
    hddStartTestBtn->hide();
    hddStartTestBtn->setText(kStartTitle);
    styleActionButton(hddAgainTestBtn, againButtonGreen());
    hddScrollView->show();
    hddTableView->show();
    hddTableView->reloadData(array, array2, array3);
    hddProgressView->setValue(100);
    hddScoreLabel->setText(captionedScoreText(ScoreCaptions::diskTotal(), QString::number(totalScore)));
    hddWriteScoreLabel->setText(captionedScoreText(ScoreCaptions::diskWrite(), QString::number(writeScore)));
    hddReadScoreLabel->setText(captionedScoreText(ScoreCaptions::diskRead(), QString::number(readScore)));
    hddScoreLabel->show();
    hddWriteScoreLabel->show();
    hddReadScoreLabel->show();
    hddAgainTestBtn->show();
}

// The overall score is the disk total plus the memory and CPU numbers read back from the result
// labels. For example, disk 3000 with labels "8421" and "6200" gives 17621. A label that is not a
// plain integer adds 0.
void TestViewController::showAllTestResult(qint64 diskTotalScore) {
    testResultView->hddScoreLabel->setText(QString::number(diskTotalScore));
    const qint64 overall = diskTotalScore + displayedInteger(testResultView->memScoreLabel) +
                           displayedInteger(testResultView->cpuScoreLabel);
    testResultView->setOverallScore(overall);
    testResultView->show();
    // Raising the result panel puts it above every panel in the shared grid cell, and hiding the
    // all-test panel keeps that panel from showing if the result panel is hidden again.
    testResultView->raise();
    allTestView->hide();
    // Removing the folder here clears the test files once the series has finished;
    // removeWorkFolderInBackground skips it while an all-test is still running.
    removeWorkFolderInBackground();
}

void TestViewController::finishCpuBenchmark(const CpuResult& result) {
    cpuTestImageView->setImageName(QStringLiteral("ico_cpu_test"));
    cpuTestImageView->setAnimates(false);
    showCpuResult(result.multiCoreScore, result.singleCoreScore);
}

void TestViewController::finishMemoryBenchmark(const MemoryResult& result) {
    memTestImageVIew->setImageName(QStringLiteral("ico_mem_test"));
    memTestImageVIew->setAnimates(false);
    showMemoryResult(result.score);
}

// The outcome must carry a disk result, because it is dereferenced without a check. The memory
// image's animation is also stopped, and the overall score is shown from whatever the CPU and
// memory labels hold at this point.
void TestViewController::finishDiskBenchmark(const RunOutcome& outcome) {
    const DiskResult& result = *outcome.disk;
    array2 = result.writeInfo;
    array3 = result.readInfo;
    hddTableView->reloadData(array, array2, array3);
    hddTestImageView->setImageName(QStringLiteral("ico_hdd_test"));
    hddTestImageView->setAnimates(false);
    memTestImageVIew->setImageName(QStringLiteral("ico_mem_test"));
    memTestImageVIew->setAnimates(false);
    showDiskResult(result.totalScore, result.writeScore, result.readScore);
    showAllTestResult(result.totalScore);
}

void TestViewController::uploadScores(const RunOutcome& outcome) {
    // The panel of the run says whether its scores reached the server; after a disk run the
    // all-test upload goes out and the result panel says it too.
    QPointer<RunStatusLine> panelLine = statusLineFor(outcome.kind);
    // Only a disk run also reports on the result panel. For any other kind, this pointer is null,
    // and the loops below skip it.
    QPointer<RunStatusLine> resultLine = outcome.kind == BenchmarkKind::disk ? testResultView->uploadLine : nullptr;
    // QPointer becomes null when its widget is destroyed, so a status line that is gone before the
    // reply arrives is skipped instead of being touched.
    for (RunStatusLine* line : {panelLine.data(), resultLine.data()}) {
        if (line != nullptr) {
            line->uploadStarted();
        }
    }
    // The reply handler captures the two QPointers by value, so it checks each line again when the
    // answer comes.
    const bool sent = sendScoreUpload(outcome, m_defaults, [panelLine, resultLine](const MDRequest::Reply& reply) {
        for (RunStatusLine* line : {panelLine.data(), resultLine.data()}) {
            if (line != nullptr) {
                line->uploadAnswered(reply);
            }
        }
    });
    // When nothing is sent, no reply will come, so the lines are cleared rather than left showing
    // the upload as started.
    if (!sent) {
        for (RunStatusLine* line : {panelLine.data(), resultLine.data()}) {
            if (line != nullptr) {
                line->clear();
            }
        }
    }
}

// Resets.

void TestViewController::resetCpuPanel() {
    // Returns the CPU panel to its untested state: empty bar, still image, and only the start
    // button showing. The result panel's CPU score is left as it was.
    m_cpuState = PanelState::notTested;
    m_cpuTicker->showValue(0);
    cpuStartTestBtn->setText(kStartTitle);
    cpuTestImageView->setImageName(QStringLiteral("ico_cpu_test"));
    cpuTestImageView->setAnimates(false);
    cpuTotalScoreLabel->hide();
    cpuSingleCoreScoreLabel->hide();
    cpuTestAgainButton->hide();
    cpuStartTestBtn->show();
}

void TestViewController::resetMemoryPanel() {
    m_memState = PanelState::notTested;
    m_memTicker->showValue(0);
    memTestImageVIew->setImageName(QStringLiteral("ico_mem_test"));
    memTestImageVIew->setAnimates(false);
    memScoreLabel->hide();
    memFrequencyLabel->hide();
    memAgainTestBtn->hide();
    memStartTestBtn->setText(kStartTitle);
    memStartTestBtn->show();
}

void TestViewController::resetDiskPanel() {
    m_hddState = PanelState::notTested;
    // The disk bar is set directly because the disk panel has no ticker.
    hddProgressView->setValue(0);
    hddTestImageView->setImageName(QStringLiteral("ico_hdd_test"));
    hddTestImageView->setAnimates(false);
    hddScoreLabel->hide();
    hddWriteScoreLabel->hide();
    hddReadScoreLabel->hide();
    hddAgainTestBtn->hide();
    hddScrollView->hide();
    hddStartTestBtn->setText(kStartTitle);
    hddStartTestBtn->show();
    // The table goes back to what is stored: a run that stored nothing leaves no texts behind.
    array2 = m_store.hddWriteInfo();
    array3 = m_store.hddReadInfo();
    hddTableView->reloadData(array, array2, array3);
}

void TestViewController::resetAllTestArea() {
    // Only the image, hint and button text are restored; the result panel's visibility and the
    // all-test panel's visibility are left as they are.
    allTestImgView->setImageName(QStringLiteral("画板 60"));
    allTestImgView->setAnimates(false);
    allTestHintLabel->setText(kIntroHint);
    startAllTestBtn->setText(kStartTitle);
}

void TestViewController::removeWorkFolderInBackground() {
    // A disk run in progress works in the folder; otherwise it is a leftover and goes, off the
    // main thread since it may hold a gigabyte of test files.
    if (isAllTesting()) {
        return;
    }
    // The folder is found from m_homePath; when nothing exists there, no background work is
    // started.
    const WorkFolder folder(m_homePath);
    if (!folder.exists()) {
        return;
    }
    // The folder is captured by value, so the background task keeps its own copy; a failed removal
    // is only logged.
    runInBackground([folder] {
        QString error;
        if (!folder.remove(&error)) {
            qCWarning(lcBench).noquote() << QStringLiteral("work folder not removed: ") + error;
        }
    });
}

} // namespace tarvik
