#pragma once

// The benchmark page's test fixture: a page over a temporary bundle whose tools are small scripts,
// a temporary defaults store and home folder, and a disk run that stores fixed figures.
#include "app/AnimatedImageView.h"
#include "bench/BenchmarkController.h"
#include "bench/BenchmarkRun.h"
#include "bench/ScoreStore.h"
#include "bench/WorkFolder.h"
#include "bench/ui/BenchTabBar.h"
#include "bench/ui/DiskTableView.h"
#include "bench/ui/ScoreText.h"
#include "bench/ui/TestPanelView.h"
#include "bench/ui/TestResultView.h"
#include "bench/ui/TestViewController.h"
#include "platform/Services.h"
#include "support/EventWait.h"
#include "support/Fixtures.h"
#include "support/LoopbackHttpServer.h"
#include "util/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <csignal>

namespace tarvik::test {

using PanelState = TestViewController::PanelState;

inline QString text(const QLabel* label) {
    return displayedText(label);
}

// A 7z that prints one report per phase, chosen by its arguments.
inline QByteArray sevenZipScript() {
    return "case \"$*\" in\n"
           "\"b -mx=9 -mm=AES256CBC:1 -mmt1\") echo 'Tot:          100   1000   1000';;\n"
           "\"b -mx=9 -mm=AES256CBC:1\") echo 'Tot:          190   1050   2000';;\n"
           "\"b -mmt1\") echo 'Avr:   100   1500   1500 |   100   1400   1400';;\n"
           "\"b -mx=9\") echo 'Avr:   190   3150   6000 |   190   2630   5000';;\n"
           "esac\n";
}

const QByteArray kMemoryScript = "case \"$1\" in\n"
                                 "read) printf 'read bandwidth, GB/s:\\n  19.75\\nbest: 20.50 GB/s\\n';;\n"
                                 "write) printf 'write bandwidth, GB/s:\\n  18.00\\nbest: 18.25 GB/s\\n';;\n"
                                 "esac\n";

const QStringList kWriteTexts = {QStringLiteral("1200.00 MB/s"), QStringLiteral("30.00 MB/s"),
                                 QStringLiteral("250.00 MB/s"), QStringLiteral("0.052 ms")};
const QStringList kReadTexts = {QStringLiteral("1500.00 MB/s"), QStringLiteral("40.00 MB/s"),
                                QStringLiteral("300.00 MB/s"), QStringLiteral("0.011 ms")};

// A disk run that stores the figures of a finished run at once (the disk run itself is tested
// with the core): R1 1500, R2 40, R3 300, W1 1200, W2 30, W3 250 give 4900, 4000 and 10800; the
// total is set to 1500 here so that the overall sums are easy to read.
class StoredDiskRun final : public BenchmarkRun {
public:
    explicit StoredDiskRun(RunEnvironment environment)
        : BenchmarkRun(BenchmarkKind::disk, std::move(environment)) {}

protected:
    RunOutcome execute(BenchmarkObserver& observer) override {
        observer.runStarted(BenchmarkKind::disk);
        DiskResult result;
        result.totalScore = 1500;
        result.readScore = 4900;
        result.writeScore = 4000;
        result.writeInfo = kWriteTexts;
        result.readInfo = kReadTexts;
        ScoreStore store(*environment().defaults);
        if (!storeUnlessCancelled([&] { return store.storeDiskResult(result); })) {
            return cancelledOutcome();
        }
        RunOutcome outcome;
        outcome.kind = BenchmarkKind::disk;
        outcome.status = RunStatus::completed;
        outcome.disk = result;
        return outcome;
    }
};

class BenchPageTest : public ::testing::Test {
protected:
    BenchPageTest()
        : defaults(tree.path(QStringLiteral("defaults.json"))) {
        QDir().mkpath(home());
        services.bundlePath = tree.path(QStringLiteral("Tarvik.app"));
        services.defaults = &defaults;
    }

    void TearDown() override {
        if (page) {
            EXPECT_TRUE(page->controller().waitUntilIdle(std::chrono::seconds(30)));
        }
        page.reset();
    }

    QString home() const { return tree.path(QStringLiteral("home")); }
    void tool(const QString& name, const QByteArray& body) const {
        tree.writeScript(QStringLiteral("Tarvik.app/Contents/Resources/") + name, body);
    }
    // A tool that records its process id and waits until it is ended.
    QString blockingTool(const QString& name) const {
        const QString pidFile = tree.path(name + QStringLiteral(".pid"));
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

    void open(bool withDiskRun = true) {
        page = std::make_unique<TestViewController>(services, home());
        if (withDiskRun) {
            page->controller().setRunFactory(BenchmarkKind::disk, [](const RunEnvironment& environment) {
                return std::make_unique<StoredDiskRun>(environment);
            });
        }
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
        for (const QString& key : {ScoreKeys::cpuTestComplete, ScoreKeys::memTestComplete, ScoreKeys::hddTestComplete,
                                   ScoreKeys::cpuTotalScore, ScoreKeys::memTotalScore, ScoreKeys::hddTotalScore}) {
            EXPECT_FALSE(defaults.contains(key)) << key.toStdString();
        }
    }

    TempTree tree;
    UserDefaults defaults;
    Services services;
    std::unique_ptr<TestViewController> page;
};
} // namespace tarvik::test
