#pragma once

#include "state/StateLines.h"
#include "state/SystemStateModel.h"

#include <QString>
#include <QWidget>

class QLabel;

namespace tarvik {

class SystemStateTextFieldCell;

// The overview's temperature panel "整机温度": a title with a separator, a state line with its icon
// that says what the sensors gave (temperatureStateLine), and four tiles (CPU, graphics, disk, and the one the tick
// fills with the memory reading) that start with "--" as their value. Its subviews exist from construction and are put
// together once, when the panel is first shown.
class SystemStateTemperatureView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemStateTemperatureView)

public:
    explicit SystemStateTemperatureView(QWidget* parent = nullptr);

    // Shows the tick's tile texts. Before the panel is put together this puts it together first,
    // so that a text is never lost.
    void setTileTexts(const TemperatureTileTexts& texts);
    // Shows the state line of the latest tick.
    void setStateLine(const StateLine& line);

    QLabel* titleLabel = nullptr;
    QWidget* separatorView = nullptr;
    QLabel* stateLabel = nullptr;
    QLabel* stateImageView = nullptr;
    QString titleName;
    SystemStateTextFieldCell* cpuNameAndValueTextField = nullptr;
    SystemStateTextFieldCell* gpuNameAndValueTextField = nullptr;
    SystemStateTextFieldCell* motherNameAndValueTextField = nullptr;
    SystemStateTextFieldCell* hddNameAndValueTextField = nullptr;
    bool isCreated = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createIfNeeded();
};

} // namespace tarvik
