#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QProgressBar;

namespace tarvik {

// The progress indication of a running benchmark on one bar: each progress stage sets the bar to
// its start and then adds 1 every second while the bar is below the stage's cap. One timer per
// bar: a new stage replaces the previous one, and stop() ends it when the run ends.
class ProgressTicker final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressTicker)
    Q_PROPERTY(bool ticking READ isTicking)

public:
    static constexpr int kTickMilliseconds = 1000;

    ProgressTicker(QProgressBar* bar, QObject* parent);

    void startStage(int start, int cap);
    void stop();
    bool isTicking() const { return m_timer.isActive(); }
    int cap() const { return m_cap; }

    // The bar at 0, busy (no known value) and animating, until the first stage starts.
    void showBusy();
    // The bar determinate at `value`, with no stage running.
    void showValue(int value);

private:
    void tick();

    QPointer<QProgressBar> m_bar;
    QTimer m_timer;
    int m_cap = 0;
};

} // namespace tarvik
