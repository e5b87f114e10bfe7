#pragma once

#include <QWidget>

#include <array>

class QLabel;

namespace tarvik {

// The overview's usage panel "系统资源": a title with a separator, a state line with its icon that
// follows the memory figure (memoryStateLine; the normal line in green), and three use bars for processor, memory and
// disk with their percentages in labels tagged 2000 to 2002 ("使用率：--%" until the first update). A bar is its
// fraction × 190 points wide; fractions are shown as they come, so one above 1 draws past the track's end.
class SystemStateInfoView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemStateInfoView)

public:
    static constexpr int kTrackWidth = 190;
    static constexpr int kTrackHeight = 8;
    static constexpr int kCpuLabelTag = 2000;
    static constexpr int kMemLabelTag = 2001;
    static constexpr int kHddLabelTag = 2002;

    // Makes the subviews; they are put together when the panel is first shown.
    explicit SystemStateInfoView(QWidget* parent = nullptr);

    // The updates. One that comes before the panel is put together puts it together first.
    void updateCpuUsage(float fraction);
    void updateMemoryUsage(float fraction);
    void updateDiskUsage(float fraction);

    QLabel* titleLabel = nullptr;
    QWidget* separatorView = nullptr;
    QLabel* stateLabel = nullptr;
    QLabel* stateImageView = nullptr;
    QWidget* cpuProgressView = nullptr;
    QWidget* memProgressView = nullptr;
    QWidget* hddProgressView = nullptr;
    bool isCreated = false;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createIfNeeded();
    void setUsage(int row, float fraction, const QString& prefix);
    void placeFill(int row);

    std::array<QWidget*, 3> m_tracks{};
    std::array<QWidget*, 3> m_fills{};
};

} // namespace tarvik
