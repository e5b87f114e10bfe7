/*
 * Builds the all-test result panel: a centred overall-score label, a fixed-width dashed frame
 * holding four icon, caption, name and score rows, a grey hint, and an again button. The
 * constructor makes each row through addRow, which hands back the row's name and score labels
 * through out-parameters so the setters can write to them later. Score labels start as the
 * placeholder until setCpuScore, setMemoryScore, setDiskScore and setOverallScore replace them.
 * The graphics row is built and named but hidden before the constructor returns.
 */
#include "bench/ui/TestResultView.h"

#include "bench/ui/ScoreText.h"
#include "widgets/Artwork.h"
#include "widgets/Colors.h"
#include "widgets/Fonts.h"
#include "widgets/ImageTint.h"
#include "widgets/StrokeWithDashedLineView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvik {

namespace {

// Calls translate each time it is used, so the caption follows whatever translator is installed
// when a label is set.
QString kOverallCaption() {
    return QCoreApplication::translate("Bench", "核心硬件性能得分：");
}
// What a score label shows before its test has a result: not a number, so it adds nothing to the
// overall score.
const QString kNoScore = QStringLiteral("--");
// Each row's fixed height, so the frame's height depends only on how many rows are visible.
constexpr int kRowHeight = 48;
// Used both as the icon label's fixed size and as the size requested from namedPixmap, so the
// pixmap fills the label exactly.
constexpr int kIconSize = 24;
// The frame's fixed width; long names are clipped inside it rather than widening the panel.
constexpr int kPanelWidth = 560;

// Plain text keeps hardware names and scores from being read as markup, whatever characters they
// hold.
QLabel* makeLabel(const QString& text, int size, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(systemFont(size));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TestResultView::TestResultView(QWidget* parent)
    : ColorView(colors::trvkRight(), parent) {
    setObjectName(QStringLiteral("testResultView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(16);
    // Together with the stretch added after the again button, this keeps the column vertically
    // centred in the panel.
    outer->addStretch(1);

    allScoreLabel = new QLabel(this);
    allScoreLabel->setObjectName(QStringLiteral("allScoreLabel"));
    allScoreLabel->setFont(boldSystemFont(24));
    // Rich text, unlike the plain-text labels, so the string from captionedScoreText can carry its
    // own formatting.
    allScoreLabel->setTextFormat(Qt::RichText);
    allScoreLabel->setAlignment(Qt::AlignCenter);
    // Shows the caption with the placeholder until setOverallScore gives a number.
    allScoreLabel->setText(captionedScoreText(kOverallCaption(), kNoScore));
    outer->addWidget(allScoreLabel);

    auto* frame = new StrokeWithDashedLineView(this);
    frame->setFixedWidth(kPanelWidth);
    auto* rows = new QVBoxLayout(frame);
    rows->setContentsMargins(16, 8, 16, 8);
    rows->setSpacing(0);
    // addRow writes the new name and score labels into the members passed by address; those
    // members stay null until the call returns.
    rows->addWidget(addRow(frame, QStringLiteral("画板 32"), QCoreApplication::translate("Bench", "处理器"),
                           &cpuNameLabel, &cpuScoreLabel));
    // Kept in a member, unlike the other rows, so it can be named and hidden below.
    gpuView = addRow(frame, QStringLiteral("画板 32 副本 2"), QCoreApplication::translate("Bench", "显卡"),
                     &gpuNameLabel, &gpuScoreLabel);
    gpuView->setObjectName(QStringLiteral("gpuView"));
    rows->addWidget(gpuView);
    rows->addWidget(addRow(frame, QStringLiteral("画板 32 副本 3"), QCoreApplication::translate("Bench", "内存"),
                           &memNameLabel, &memScoreLabel));
    rows->addWidget(addRow(frame, QStringLiteral("画板 32 副本 4"), QCoreApplication::translate("Bench", "硬盘"),
                           &hddNameLabel, &hddScoreLabel));
    // Stretch factor 0 with centre alignment keeps the frame at its fixed width in the middle of
    // the column.
    outer->addWidget(frame, 0, Qt::AlignHCenter);

    hintLabel = makeLabel(
        QCoreApplication::translate("Bench", "核心硬件性能得分为CPU、内存与硬盘成绩之和，分数越高性能越好"), 13, this);
    hintLabel->setObjectName(QStringLiteral("hintLabel"));
    hintLabel->setAlignment(Qt::AlignCenter);
    hintLabel->setStyleSheet(QStringLiteral("color: rgb(140, 140, 140);"));
    outer->addWidget(hintLabel);

    againButton = new QPushButton(QCoreApplication::translate("Bench", "重新测试"), this);
    againButton->setObjectName(QStringLiteral("againButton"));
    againButton->setFont(systemFont(15));
    styleActionButton(againButton, againButtonGreen());
    // Forwards the click signal-to-signal; the page that owns this panel connects againClicked.
    connect(againButton, &QAbstractButton::clicked, this, &TestResultView::againClicked);
    outer->addWidget(againButton, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    // Hidden after being added, so the frame's layout skips it and only three rows take space.
    gpuView->hide();

    // Runs only after every addRow call, because the label pointers are null until then.
    const std::pair<QLabel*, const char*> named[] = {
        {cpuNameLabel, "cpuNameLabel"},   {gpuNameLabel, "gpuNameLabel"},   {memNameLabel, "memNameLabel"},
        {hddNameLabel, "hddNameLabel"},   {cpuScoreLabel, "cpuScoreLabel"}, {gpuScoreLabel, "gpuScoreLabel"},
        {memScoreLabel, "memScoreLabel"}, {hddScoreLabel, "hddScoreLabel"},
    };
    for (const auto& [label, name] : named) {
        label->setObjectName(QLatin1String(name));
    }
}

// The graphics name is stored even though its row is hidden at construction.
void TestResultView::setNames(const QString& cpu, const QString& gpu, const QString& memory, const QString& disk) {
    cpuNameLabel->setText(cpu);
    gpuNameLabel->setText(gpu);
    memNameLabel->setText(memory);
    hddNameLabel->setText(disk);
}

void TestResultView::setCpuScore(const QString& score) {
    cpuScoreLabel->setText(score);
}

void TestResultView::setMemoryScore(const QString& score) {
    memScoreLabel->setText(score);
}

void TestResultView::setDiskScore(const QString& score) {
    hddScoreLabel->setText(score);
}

QWidget* TestResultView::addRow(QWidget* parent, const QString& imageName, const QString& caption, QLabel** nameLabel,
                                QLabel** scoreLabel) {
    auto* row = new QWidget(parent);
    row->setFixedHeight(kRowHeight);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto* icon = new QLabel(row);
    icon->setFixedSize(kIconSize, kIconSize);
    // Requested at devicePixelRatioF so the icon stays sharp on high-DPI screens, then tinted in
    // the highlight colour.
    icon->setPixmap(
        tintedPixmap(namedPixmap(imageName, {kIconSize, kIconSize}, devicePixelRatioF()), colors::highlight()));
    layout->addWidget(icon);

    auto* captionLabel = makeLabel(caption, 15, row);
    // A fixed caption width makes the name columns start at the same x in every row.
    captionLabel->setFixedWidth(56);
    bindDynamicColor(captionLabel, QPalette::WindowText, colors::pageText());
    layout->addWidget(captionLabel);

    *nameLabel = makeLabel(QString(), 14, row);
    // Long component names are cut at the row's end rather than widening the panel.
    (*nameLabel)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Stretch factor 1 gives the name all leftover width; with the Ignored policy, a long name is
    // clipped there.
    layout->addWidget(*nameLabel, 1);

    *scoreLabel = makeLabel(kNoScore, 18, row);
    (*scoreLabel)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    (*scoreLabel)->setMinimumWidth(90);
    (*scoreLabel)->setStyleSheet(QStringLiteral("color: %1;").arg(scoreNumberColor().name()));
    // The minimum width keeps the right-aligned score column lined up whether a row shows the
    // placeholder or a number.
    layout->addWidget(*scoreLabel);
    return row;
}

void TestResultView::setOverallScore(qint64 score) {
    // Rebuilds the whole caption each call; QString::number adds no grouping, so 12345 is shown as
    // "12345".
    allScoreLabel->setText(captionedScoreText(kOverallCaption(), QString::number(score)));
}

} // namespace tarvik
