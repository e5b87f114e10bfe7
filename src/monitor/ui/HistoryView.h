#pragma once

#include "monitor/SampleExport.h"

#include <QWidget>

#include <chrono>

class QButtonGroup;
class QLabel;
class QVBoxLayout;

namespace tarvik {

class HistoryChart;
class SensorMonitor;

// The history area of the system state page: a chart of every temperature and fan the recorder
// holds over the last 10 minutes, hour or 24 hours (with each window's minimum, average and
// maximum), exporting the window as CSV or NDJSON, and the alert settings. While it is shown it
// redraws as new samples move the window by about a pixel.
class HistoryView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HistoryView)

public:
    static constexpr std::chrono::minutes kWindows[] = {std::chrono::minutes(10), std::chrono::minutes(60),
                                                        std::chrono::minutes(24 * 60)};

    // While shown, the view redraws once a window's 1/kRefreshSteps has passed since it last did.
    static constexpr qint64 kRefreshSteps = 800;

    explicit HistoryView(SensorMonitor& monitor, QWidget* parent = nullptr);

    // Chooses the window kWindows[index] as its button does.
    void setWindowIndex(int index);
    int windowIndex() const;
    // Draws the charts of the current window, ending now.
    void refresh();
    // Writes the current window to `path` (replaced whole); false with `error` set when it cannot.
    bool exportTo(const QString& path, ExportFormat format, QString* error) const;
    // The charts shown, in order (temperatures, then fans).
    QList<HistoryChart*> charts() const;
    // Opens the alert settings (the button's action).
    void editAlerts();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chooseExportFile();
    qint64 windowMilliseconds() const;

    SensorMonitor& m_monitor;
    QButtonGroup* m_windows = nullptr;
    QVBoxLayout* m_chartColumn = nullptr;
    QLabel* m_empty = nullptr;
    QList<HistoryChart*> m_charts;
    qint64 m_refreshedAtMs = 0; // the newest sample the charts show
};

} // namespace tarvik
