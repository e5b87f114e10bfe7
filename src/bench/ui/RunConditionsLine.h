#pragma once

#include "bench/BenchmarkTypes.h"

#include <QLabel>

namespace tarvik {

// The line under a benchmark panel's result that speaks of the run's conditions: before and
// during a run the poor conditions the pre-flight found, after it the grade with its reasons and
// the change against the previous valid run of the same kind ("比上次 +3.2 %"). Hidden when it
// has nothing to say.
class RunConditionsLine final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RunConditionsLine)

public:
    explicit RunConditionsLine(const QString& objectName, QWidget* parent = nullptr);

    void showWarnings(const QStringList& warnings);
    void showAssessment(const RunAssessment& assessment);
    void clearLine();
};

} // namespace tarvik
