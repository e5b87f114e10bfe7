#pragma once

#include <QDialog>

class QTableWidget;

namespace tarvik {

class SensorMonitor;

// The alert settings: one row per channel the recorder has seen, with whether it alerts, the
// direction and the threshold. It starts from the rules in force (the defaults of each kind where
// the user set none); accepting saves the user's choice through the monitor.
class AlertSettingsDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertSettingsDialog)

public:
    enum Column { channelColumn, enabledColumn, directionColumn, thresholdColumn };

    explicit AlertSettingsDialog(SensorMonitor& monitor, QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }
    // Saves the rows as the user's choice (the OK button's action).
    void save();

private:
    SensorMonitor& m_monitor;
    QTableWidget* m_table = nullptr;
};

} // namespace tarvik
