#pragma once

#include "widgets/ColorView.h"

class QLabel;
class QPushButton;

namespace tarvik {

// The all-test result panel: the overall score, one row per component with its stored name and its
// score (the graphics row is always hidden), a hint and the again button. Its parts are named
// for lookups by objectName within the panel: "allScoreLabel", "<cpu|gpu|mem|hdd>NameLabel",
// "<cpu|gpu|mem|hdd>ScoreLabel", "gpuView", "hintLabel", "againButton".
class TestResultView final : public ColorView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TestResultView)

public:
    explicit TestResultView(QWidget* parent = nullptr);

    // The component names, as stored.
    void setNames(const QString& cpu, const QString& gpu, const QString& memory, const QString& disk);
    // The rows' scores, as shown.
    void setCpuScore(const QString& score);
    void setMemoryScore(const QString& score);
    void setDiskScore(const QString& score);
    // "核心硬件性能得分：" and the overall score, the number in the score orange.
    void setOverallScore(qint64 score);

signals:
    void againClicked();

private:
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
    QPushButton* againButton = nullptr;

    QWidget* addRow(QWidget* parent, const QString& imageName, const QString& caption, QLabel** nameLabel,
                    QLabel** scoreLabel);
};

} // namespace tarvik
