#pragma once

#include "bench/BenchmarkTypes.h"
#include "bench/ui/TestPanelView.h"

#include <QStringList>

namespace tarvik {

class DiskTableView;
class ProgressTicker;

// The panels of the benchmark page, one class each, owning their controls. The page tells a panel
// what to show; a panel tells the page that its start (or again) button was pressed. To add a line
// to a panel, add a label to its result area (addScoreLabel or addResultView) in its constructor
// and a method that fills it.

// The all-test panel: the intro picture and hint, the running step, and the start button, which
// starts the all-test run or cancels whatever runs.
class AllTestPanel final : public TestPanelView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AllTestPanel)

public:
    explicit AllTestPanel(QWidget* parent = nullptr);

    // The intro: "画板 60", still, the intro hint, the start title.
    void showIntro();
    // A step of the running all-test: its benching picture, animated, and its hint.
    void showStep(const QString& benchingImage, const QString& hint);
    void setButtonTitle(const QString& title);

signals:
    void startClicked();
};

// The CPU panel: picture, total and single-core score, progress bar, start and again buttons.
class CpuTestPanel final : public TestPanelView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CpuTestPanel)

public:
    explicit CpuTestPanel(QWidget* parent = nullptr);

    // The run's state: the benching picture animated, the cancel title, no scores, the bar at 0.
    void showTesting(const QString& benchingImage);
    void startStage(int start, int cap);
    // The done state with the scores (the bar full, the again button).
    void showResult(double multiCoreScore, double singleCoreScore);
    // The picture still and plain again (a finished run).
    void stopPicture();
    // The not-tested state.
    void reset();
    void stopTicker();
    void clearBar();
    void setStartTitle(const QString& title);

signals:
    void startRequested();

private:
    QLabel* m_totalScoreLabel = nullptr;
    QLabel* m_singleCoreScoreLabel = nullptr;
    ProgressTicker* m_ticker = nullptr;
};

// The memory panel: picture, score and memory speed, progress bar, start and again buttons.
class MemoryTestPanel final : public TestPanelView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MemoryTestPanel)

public:
    explicit MemoryTestPanel(QWidget* parent = nullptr);

    void showTesting(const QString& benchingImage);
    void startStage(int start, int cap);
    void showResult(qint64 score, const QString& memorySpeed);
    void stopPicture();
    void reset();
    void stopTicker();
    void clearBar();

signals:
    void startRequested();

private:
    void showTestingParts(const QString& benchingImage);

    QLabel* m_scoreLabel = nullptr;
    QLabel* m_frequencyLabel = nullptr;
    ProgressTicker* m_ticker = nullptr;
};

// The disk panel: picture, total, write and read score, the disk table, progress bar, start and
// again buttons.
class DiskTestPanel final : public TestPanelView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DiskTestPanel)

public:
    explicit DiskTestPanel(QWidget* parent = nullptr);

    // The run's state: the table shown (as it stands), no scores, the bar at 0; the start button
    // reads "取消跑分测试" and ends the run.
    void showTesting(const QString& benchingImage);
    // The table's write and read columns as they now stand.
    void showTable(const DiskTable& table);
    void showResult(qint64 totalScore, qint64 writeScore, qint64 readScore, const DiskTable& table);
    void stopPicture();
    // The not-tested state, the table back to `table` (what is stored).
    void reset(const DiskTable& table);
    void clearBar();

signals:
    void startRequested();

private:
    void showTestingParts(const QString& benchingImage);

    QLabel* m_scoreLabel = nullptr;
    QLabel* m_writeScoreLabel = nullptr;
    QLabel* m_readScoreLabel = nullptr;
    QWidget* m_tableArea = nullptr;
    DiskTableView* m_table = nullptr;
};

// The graphics panel: there is no graphics benchmark, and its title and hint say so.
class GraphicsTestPanel final : public TestPanelView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GraphicsTestPanel)

public:
    explicit GraphicsTestPanel(QWidget* parent = nullptr);
};

} // namespace tarvik
