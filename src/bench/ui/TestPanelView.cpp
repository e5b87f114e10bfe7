/*
 * Builds the shared column of a benchmark panel: stretches above and below centre a vertical
 * layout holding title, picture, hint, result area, progress bar and buttons, in that order. The
 * picture, result area and start button are always built; title, hint, progress bar and again
 * button only when their flag is in `parts`, otherwise their pointers stay null and subclasses
 * must check them. Subclasses add their rows after construction through addScoreLabel,
 * addResultView and addStatusView.
 */
#include "bench/ui/TestPanelView.h"

#include "bench/ui/ScoreText.h"
#include "widgets/AnimatedImageView.h"
#include "widgets/Colors.h"
#include "widgets/Fonts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvik {

namespace {

constexpr int kPictureWidth = 240;
constexpr int kPictureHeight = 180;
constexpr int kBarWidth = 360;
constexpr int kBarHeight = 8;

} // namespace

TestPanelView::TestPanelView(const QString& prefix, const QString& titleText, Parts parts, QWidget* parent)
    : ColorView(colors::trvkRight(), parent) {
    // Every part's objectName is the prefix plus a suffix: prefix "cpu" gives "cpuTestView",
    // "cpuStartButton" and so on.
    setObjectName(prefix + QStringLiteral("TestView"));
    auto* column = new QVBoxLayout(this);
    m_column = column;
    column->setContentsMargins(20, 12, 20, 20);
    column->setSpacing(14);
    column->addStretch(1);

    if (parts.testFlag(title)) {
        titleLabel = new QLabel(titleText, this);
        titleLabel->setObjectName(prefix + QStringLiteral("TitleLabel"));
        titleLabel->setFont(boldSystemFont(18));
        titleLabel->setAlignment(Qt::AlignCenter);
        bindDynamicColor(titleLabel, QPalette::WindowText, colors::pageText());
        column->addWidget(titleLabel);
    }

    imageView = new AnimatedImageView(this);
    imageView->setObjectName(prefix + QStringLiteral("ImageView"));
    imageView->setFixedSize(kPictureWidth, kPictureHeight);
    column->addWidget(imageView, 0, Qt::AlignHCenter);

    if (parts.testFlag(hint)) {
        hintLabel = new QLabel(this);
        hintLabel->setObjectName(prefix + QStringLiteral("HintLabel"));
        hintLabel->setFont(systemFont(15));
        hintLabel->setAlignment(Qt::AlignCenter);
        hintLabel->setWordWrap(true);
        column->addWidget(hintLabel);
    }

    // A nested layout, so views added later through addScoreLabel and addResultView stay between
    // the hint and the progress bar.
    m_resultArea = new QVBoxLayout;
    m_resultArea->setSpacing(6);
    column->addLayout(m_resultArea);

    if (parts.testFlag(progress)) {
        progressView = new QProgressBar(this);
        progressView->setObjectName(prefix + QStringLiteral("ProgressView"));
        // 0 to 100, the same range ProgressTicker's showValue sets.
        progressView->setRange(0, 100);
        progressView->setValue(0);
        progressView->setTextVisible(false);
        progressView->setFixedSize(kBarWidth, kBarHeight);
        progressView->setStyleSheet(
            QStringLiteral("QProgressBar { border: none; border-radius: 4px; background: rgba(128, 128, 128, 60); }"
                           "QProgressBar::chunk { border-radius: 4px; background: %1; }")
                .arg(colors::highlight().name()));
        column->addWidget(progressView, 0, Qt::AlignHCenter);
    }

    startButton = new QPushButton(QCoreApplication::translate("Bench", "开始跑分测试"), this);
    startButton->setObjectName(prefix + QStringLiteral("StartButton"));
    startButton->setFont(systemFont(15));
    styleActionButton(startButton, startButtonGreen());
    column->addWidget(startButton, 0, Qt::AlignHCenter);

    if (parts.testFlag(again)) {
        againButton = new QPushButton(QCoreApplication::translate("Bench", "重新测试"), this);
        againButton->setObjectName(prefix + QStringLiteral("AgainButton"));
        againButton->setFont(systemFont(15));
        // The again button uses the same green as the start button here.
        styleActionButton(againButton, startButtonGreen());
        column->addWidget(againButton, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
}

QLabel* TestPanelView::makeScoreLabel(const QString& objectName, int pointSize, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFont(systemFont(pointSize));
    // Rich text, so the markup from captionedScoreText is rendered.
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel* TestPanelView::addScoreLabel(const QString& objectName, int pointSize) {
    QLabel* label = makeScoreLabel(objectName, pointSize, this);
    m_resultArea->addWidget(label);
    return label;
}

void TestPanelView::addResultView(QWidget* view) {
    // Centred at its own size rather than stretched across the column.
    m_resultArea->addWidget(view, 0, Qt::AlignHCenter);
}

void TestPanelView::addStatusView(QWidget* view) {
    const int buttonAt = m_column->indexOf(startButton);
    // Inserting at the start button's index puts the view under the progress bar, or under the
    // result area when there is no bar; if the button isn't found, the view is appended after the
    // closing stretch.
    m_column->insertWidget(buttonAt < 0 ? m_column->count() : buttonAt, view);
}

} // namespace tarvik
