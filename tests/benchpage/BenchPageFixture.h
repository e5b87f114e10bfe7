#pragma once

// The benchmark page's test fixture: a page over a temporary bundle whose tools are small scripts,
// a temporary defaults store and home folder, and a disk run that stores fixed figures.
#include "bench/BenchmarkController.h"
#include "bench/BenchmarkRun.h"
#include "bench/DiskRun.h"
#include "bench/ScoreStore.h"
#include "bench/WorkFolder.h"
#include "bench/ui/BenchTabBar.h"
#include "bench/ui/DiskTableView.h"
#include "bench/ui/RunStatusLine.h"
#include "bench/ui/ScoreText.h"
#include "bench/ui/TestPanelView.h"
#include "bench/ui/TestResultView.h"
#include "bench/ui/TestViewController.h"
#include "platform/Services.h"
#include "support/BenchFixtures.h"
#include "support/EventWait.h"
#include "support/Fixtures.h"
#include "support/LoopbackHttpServer.h"
#include "util/UserDefaults.h"
#include "widgets/AnimatedImageView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <csignal>

namespace tarvik::test {

using PanelState = TestViewController::PanelState;

inline QString text(const QLabel* label) {
    return displayedText(label);
}

const QStringList kWriteTexts = {QStringLiteral("1200.00 MB/s"), QStringLiteral("30.00 MB/s"),
                                 QStringLiteral("250.00 MB/s"), QStringLiteral("0.052 ms")};
const QStringList kReadTexts = {QStringLiteral("1500.00 MB/s"), QStringLiteral("40.00 MB/s"),
                                QStringLiteral("300.00 MB/s"), QStringLiteral("0.011 ms")};

// A disk run that fills the first row of the table, one cell per phase, and then waits until it is
// cancelled: the page's table as a run fills it in.
class HeldDiskRun final : public BenchmarkRun {
public:
    explicit HeldDiskRun(RunEnvironment environment)
        : BenchmarkRun(BenchmarkKind::disk, std::move(environment)) {}

protected:
    RunOutcome execute(BenchmarkObserver& observer) override {
        observer.runStarted(BenchmarkKind::disk);
        DiskTable table;
        table.write[0] = kWriteTexts[0];
        observer.diskTableUpdated(table);
        table.read[0] = kReadTexts[0];
        observer.diskTableUpdated(table);
        for (int i = 0; i < 3000 && !isCancelled(); ++i) {
            QThread::msleep(10);
        }
        return cancelledOutcome();
    }
};

class BenchPageTest : public ::testing::Test {
protected:
    BenchPageTest()
        : defaults(bundle.defaults) {
        services.bundlePath = bundle.bundlePath();
        services.defaults = &defaults;
    }

    void TearDown() override {
        if (page) {
            EXPECT_TRUE(page->controller().waitUntilIdle(std::chrono::seconds(30)));
        }
        page.reset();
    }

    QString home() const { return bundle.homePath(); }
    void tool(const QString& name, const QByteArray& body) const { bundle.tool(name, body); }
    // The CPU and memory tools printing reports that score 12220 / 3666 and 20370.
    void quickTools() const {
        tool(QStringLiteral("7z"), sevenZipScript(roundSevenZipReports()));
        tool(QStringLiteral("memory_profiler"), memoryProfilerScript());
    }
    // A tool that records its process id and waits until it is ended.
    QString blockingTool(const QString& name) const {
        const QString pidFile = bundle.tree.path(name + QStringLiteral(".pid"));
        tool(name, "echo $$ > '" + pidFile.toUtf8() + "'\nexec sleep 60\n");
        return pidFile;
    }
    static pid_t pidIn(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? static_cast<pid_t>(f.readAll().trimmed().toInt()) : 0;
    }

    void storeAllThree() {
        ScoreStore store(defaults);
        store.storeCpuScores(12220, 3666);
        store.storeMemoryScore(20370);
        DiskResult disk;
        disk.totalScore = 1500;
        disk.writeScore = 4000;
        disk.readScore = 4900;
        disk.writeInfo = kWriteTexts;
        disk.readInfo = kReadTexts;
        store.storeDiskResult(disk);
    }

    // The page, its disk run the real one at a size a test can afford.
    void open() {
        page = std::make_unique<TestViewController>(services, home());
        page->controller().setRunFactory(BenchmarkKind::disk, [](const RunEnvironment& environment) {
            return std::make_unique<DiskRun>(environment, smallDiskPlan());
        });
        page->resize(930, 650);
        page->show();
    }

    bool waitIdle() {
        return waitUntil([this] { return !page->isAllTesting(); }, 30000) &&
               page->controller().waitUntilIdle(std::chrono::seconds(30));
    }

    void expectNotTested(BenchmarkKind kind) {
        SCOPED_TRACE(benchmarkKindName(kind).toStdString());
        EXPECT_EQ(page->panelState(kind), PanelState::notTested);
        struct Parts {
            QPushButton* start;
            QPushButton* again;
            QProgressBar* bar;
            QList<QLabel*> scores;
        };
        const Parts parts = kind == BenchmarkKind::cpu
                                ? Parts{page->cpuStartTestBtn,
                                        page->cpuTestAgainButton,
                                        page->cpuProgressView,
                                        {page->cpuTotalScoreLabel, page->cpuSingleCoreScoreLabel}}
                            : kind == BenchmarkKind::memory
                                ? Parts{page->memStartTestBtn,
                                        page->memAgainTestBtn,
                                        page->memProgressView,
                                        {page->memScoreLabel, page->memFrequencyLabel}}
                                : Parts{page->hddStartTestBtn,
                                        page->hddAgainTestBtn,
                                        page->hddProgressView,
                                        {page->hddScoreLabel, page->hddWriteScoreLabel, page->hddReadScoreLabel}};
        EXPECT_FALSE(parts.start->isHidden());
        EXPECT_EQ(parts.start->text(), QStringLiteral("开始跑分测试"));
        EXPECT_TRUE(parts.again->isHidden());
        EXPECT_EQ(parts.bar->value(), 0);
        for (const QLabel* label : parts.scores) {
            EXPECT_TRUE(label->isHidden()) << label->objectName().toStdString();
        }
    }

    void expectAllTestIntro() {
        EXPECT_EQ(page->allTestImgView->imageName(), QStringLiteral("画板 60"));
        EXPECT_FALSE(page->allTestImgView->animates());
        EXPECT_EQ(page->allTestHintLabel->text(),
                  QStringLiteral("Tarvik还没有对您的电脑进行过全面性能检测，赶紧测试一下看看吧"));
        EXPECT_EQ(page->startAllTestBtn->text(), QStringLiteral("开始跑分测试"));
    }

    void expectNothingStored() {
        for (const QString key :
             {StoredKeys::cpuTestComplete.name, StoredKeys::memTestComplete.name, StoredKeys::hddTestComplete.name,
              StoredKeys::cpuTotalScore.name, StoredKeys::memTotalScore.name, StoredKeys::hddTotalScore.name}) {
            EXPECT_FALSE(defaults.contains(key)) << key.toStdString();
        }
    }

    TestBundle bundle;
    UserDefaults& defaults;
    Services services;
    std::unique_ptr<TestViewController> page;
};
} // namespace tarvik::test
