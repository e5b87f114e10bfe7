#pragma once

#include "smc/SMCTypes.h"

#include <QWidget>

#include <vector>

class QHBoxLayout;
class QLabel;

namespace tarvik {

class SystemStateModel;

// The overview's fan panel "风扇转速": a title with a separator, and one box per fan with the fan
// icon turning once a second and a label "风扇<i>\n<speed>转/分" tagged 1000 + i. The boxes are made
// at the first update, for the fans of that update, and stay as they are: later updates only change
// the labels' texts, so a fan list that grows later shows its first fans only.
class SystemStateSmcView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemStateSmcView)

public:
    static constexpr int kFanLabelTag = 1000;

    explicit SystemStateSmcView(QWidget* parent = nullptr);

    // The tick's fans: the boxes on the first update, then each box's label from the fan's
    // actual speed (read afresh through `model`, with the fan tool as its fallback). A fan whose
    // read fails keeps its text; the next fan is handled.
    void updateFans(const std::vector<Fan>& fans, const SystemStateModel& model);

    // The number of fan boxes (fixed by the first update).
    int boxCount() const;

    QLabel* titleLabel = nullptr;
    QWidget* separatorView = nullptr;
    QLabel* stateLabel = nullptr;
    QLabel* stateImageView = nullptr;
    bool isCreated = false;

private:
    void createBoxes(std::size_t count);

    QHBoxLayout* m_boxes = nullptr;
    int m_boxCount = 0;
};

} // namespace tarvik
