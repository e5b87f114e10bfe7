#pragma once

#include "widgets/ColorView.h"

class QLabel;
class QPushButton;

namespace tarvik {

class RunStatusLine;

// The all-test result panel: the overall score, one row per component with its stored name and its
// score (the graphics row is always hidden), a hint, whether the all-test upload reached the
// scoring server, and the again button.
class TestResultView final : public ColorView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TestResultView)

public:
    explicit TestResultView(QWidget* parent = nullptr);

    // Outlets.
    QWidget* gpuView = nullptr;
    QLabel* cpuNameLabel = nullptr;
    QLabel* gpuNameLabel = nullptr;
    QLabel* memNameLabel = nullptr;
    QLabel* hddNameLabel = nullptr;
    QLabel* cpuScoreLabel = nullptr;
    QLabel* gpuScoreLabel = nullptr;
    QLabel* memScoreLabel = nullptr;
    QLabel* hddScoreLabel = nullptr;
    QLabel* allScoreLabel = nullptr;
    QLabel* hintLabel = nullptr;
    RunStatusLine* uploadLine = nullptr;
    QPushButton* againButton = nullptr;

    // "核心硬件性能得分：" and the overall score, the number in the score orange.
    void setOverallScore(qint64 score);

private:
    QWidget* addRow(QWidget* parent, const QString& imageName, const QString& caption, QLabel** nameLabel,
                    QLabel** scoreLabel);
};

} // namespace tarvik
