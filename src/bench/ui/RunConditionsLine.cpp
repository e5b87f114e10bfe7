#include "bench/ui/RunConditionsLine.h"

#include "history/ConditionsRecorder.h"

namespace tarvik {

namespace {

const char* colourOf(const QString& grade) {
    if (grade == QStringLiteral("valid")) {
        return "#3a9b4f";
    }
    return grade == QStringLiteral("degraded") ? "#d98a1c" : "#d2453a";
}

} // namespace

RunConditionsLine::RunConditionsLine(const QString& objectName, QWidget* parent)
    : QLabel(parent) {
    setObjectName(objectName);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    hide();
}

void RunConditionsLine::showWarnings(const QStringList& warnings) {
    if (warnings.isEmpty()) {
        clearLine();
        return;
    }
    setStyleSheet(QStringLiteral("color: #d98a1c;"));
    setText(QStringLiteral("⚠ 运行条件不佳：") + warnings.join(QStringLiteral("；")));
    show();
}

void RunConditionsLine::showAssessment(const RunAssessment& assessment) {
    QString text = QStringLiteral("评级：") + assessment.grade;
    if (!assessment.reasons.isEmpty()) {
        text += QStringLiteral("（") + assessment.reasons.join(QStringLiteral("；")) + QStringLiteral("）");
    }
    if (assessment.changePercent) {
        text += QStringLiteral("  ") + changeText(*assessment.changePercent);
    }
    setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colourOf(assessment.grade))));
    setText(text);
    show();
}

void RunConditionsLine::clearLine() {
    clear();
    hide();
}

} // namespace tarvik
