/*
 * Builds the fan panel. Its boxes are made on the first updateFans call, one per fan in that call,
 * each with a turning icon and a tagged label. Later calls leave the boxes as they are and only
 * rewrite label texts taken from the model's fanPanelTexts. The no-fans notice is visible only
 * when that first call made no boxes.
 */
#include "state/ui/SystemStateSmcView.h"

#include "state/StateLines.h"
#include "state/SystemStateModel.h"
#include "state/ui/PanelParts.h"
#include "state/ui/SpinningImageView.h"
#include "state/ui/ViewTags.h"
#include "widgets/Fonts.h"
#include "widgets/StrokeWithDashedLineView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tarvik {

namespace {
constexpr int kBoxWidth = 150;
constexpr int kBoxHeight = 112;
constexpr int kIconSide = 40;
} // namespace

SystemStateSmcView::SystemStateSmcView(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("SystemStateSmcView"));
    titleLabel = panel::makeTitleLabel(QCoreApplication::translate("State", "风扇转速"), this);
    separatorView = panel::makeSeparator(this);
    // The state line is shown only on a machine without fans, to say so.
    stateLabel = panel::makeLabel(QString(), 12, this);
    stateLabel->setObjectName(QStringLiteral("fanStateLabel"));
    stateImageView = panel::makeStateImage(this);
    // The notice text is set once here; updateFans only switches its visibility.
    panel::showStateLine(stateLabel, stateImageView,
                         StateLine{QCoreApplication::translate("State", "未找到风扇：本机没有提供转速读数。")},
                         colors::pageText());
    stateLabel->hide();
    stateImageView->hide();

    QVBoxLayout* column = panel::makeColumn(this, titleLabel, separatorView, stateImageView, stateLabel);
    m_boxes = new QHBoxLayout;
    m_boxes->setSpacing(16);
    // Boxes are inserted at index i, ahead of this stretch, so they stay in fan order on the left
    // with the stretch last.
    m_boxes->addStretch(1);
    column->addLayout(m_boxes);
    column->addStretch(1);
}

int SystemStateSmcView::boxCount() const {
    return m_boxCount;
}

void SystemStateSmcView::createBoxes(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        auto* box = new StrokeWithDashedLineView(this);
        box->setObjectName(QStringLiteral("fanBox%1").arg(i));
        box->setFixedSize(kBoxWidth, kBoxHeight);
        auto* inside = new QVBoxLayout(box);
        inside->setContentsMargins(6, 12, 6, 8);
        inside->setSpacing(6);
        auto* icon = new SpinningImageView(QStringLiteral("ico_sys_smc"), box);
        icon->setFixedSize(kIconSide, kIconSide);
        inside->addWidget(icon, 0, Qt::AlignHCenter);
        QLabel* label = panel::makeLabel(QString(), 14, box);
        label->setObjectName(QStringLiteral("fanLabel%1").arg(i));
        label->setAlignment(Qt::AlignCenter);
        bindDynamicColor(label, QPalette::WindowText, colors::pageText());
        // Tag kFanLabelTag + i is how updateFans finds this label again.
        setViewTag(label, kFanLabelTag + static_cast<int>(i));
        inside->addWidget(label, 1);
        m_boxes->insertWidget(static_cast<int>(i), box);
        // Shown now, not when the layout gets round to it, so the fans turn from the first update.
        box->show();
    }
    m_boxCount = static_cast<int>(count);
}

void SystemStateSmcView::updateFans(const std::vector<Fan>& fans, const SystemStateModel& model) {
    // isCreated is set only here, so an empty first fan list fixes the panel at zero boxes and the
    // notice for good.
    if (!isCreated) {
        createBoxes(fans.size());
        isCreated = true;
    }
    stateLabel->setVisible(m_boxCount == 0);
    stateImageView->setVisible(m_boxCount == 0);
    // Texts are requested for m_boxCount boxes. An empty entry keeps the label's current text, and
    // a tag with no label behind it is skipped.
    const auto texts = model.fanPanelTexts(fans, m_boxCount);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(viewWithTag(this, kFanLabelTag + static_cast<int>(i)));
        if (label != nullptr && texts[i]) {
            label->setText(*texts[i]);
        }
    }
}

} // namespace tarvik
