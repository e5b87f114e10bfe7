/*
 * Turns a run's pre-flight warnings or its final assessment into one coloured, word-wrapped line,
 * and hides the line when there is nothing to show. Grades arrive as stored names and the helpers
 * translate and colour them; reason lists go through reasonTexts and are joined with a
 * translatable separator.
 */
#include "bench/ui/RunConditionsLine.h"

#include "history/ConditionsRecorder.h"
#include "history/Grade.h"

#include <QCoreApplication>

namespace tarvik {

namespace {

// The grade's stored name ("valid", "degraded", "invalid") as the interface says it.
QString gradeText(const QString& grade) {
    if (grade == QLatin1String("valid")) {
        return QCoreApplication::translate("Bench", "有效");
    }
    if (grade == QLatin1String("degraded")) {
        return QCoreApplication::translate("Bench", "受影响");
    }
    if (grade == QLatin1String("invalid")) {
        return QCoreApplication::translate("Bench", "无效");
    }
    // An unknown grade is shown as stored.
    return grade;
}

const char* colourOf(const QString& grade) {
    if (grade == QStringLiteral("valid")) {
        return "#3a9b4f";
    }
    // Every grade other than valid and degraded, including unknown or empty ones, gets the third
    // colour.
    return grade == QStringLiteral("degraded") ? "#d98a1c" : "#d2453a";
}

} // namespace

RunConditionsLine::RunConditionsLine(const QString& objectName, QWidget* parent)
    : QLabel(parent) {
    setObjectName(objectName);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    // Plain text, so reason texts are never read as markup.
    setTextFormat(Qt::PlainText);
    hide();
}

void RunConditionsLine::showWarnings(const QStringList& warnings) {
    // An empty list hides the line rather than showing an empty warning.
    if (warnings.isEmpty()) {
        clearLine();
        return;
    }
    // The same colour as a degraded grade.
    setStyleSheet(QStringLiteral("color: #d98a1c;"));
    setText(QCoreApplication::translate("Bench", "⚠ 运行条件不佳：%1")
                .arg(reasonTexts(warnings).join(QCoreApplication::translate("Bench", "；", "between listed reasons"))));
    show();
}

void RunConditionsLine::showAssessment(const RunAssessment& assessment) {
    const QString separator = QCoreApplication::translate("Bench", "；", "between listed reasons");
    QString text = assessment.reasons.isEmpty()
                       ? QCoreApplication::translate("Bench", "评级：%1").arg(gradeText(assessment.grade))
                       : QCoreApplication::translate("Bench", "评级：%1（%2）")
                             .arg(gradeText(assessment.grade), reasonTexts(assessment.reasons).join(separator));
    // The change is optional; when present it follows two spaces after the grade part.
    if (assessment.changePercent) {
        text += QStringLiteral("  ") + changeText(*assessment.changePercent);
    }
    setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colourOf(assessment.grade))));
    setText(text);
    show();
}

void RunConditionsLine::clearLine() {
    clear();
    // Hidden, so the empty line takes no space in the panel's layout.
    hide();
}

} // namespace tarvik
