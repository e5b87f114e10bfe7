#include "bench/ui/ProgressTicker.h"

#include <QProgressBar>

namespace tarvik {

ProgressTicker::ProgressTicker(QProgressBar* bar, QObject* parent)
    : QObject(parent)
    , m_bar(bar) {
    m_timer.setInterval(kTickMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &ProgressTicker::tick);
}

void ProgressTicker::startStage(int start, int cap) {
    showValue(start);
    m_cap = cap;
    m_timer.start();
}

void ProgressTicker::stop() {
    m_timer.stop();
}

void ProgressTicker::showBusy() {
    stop();
    if (m_bar) {
        m_bar->setValue(0);
        m_bar->setRange(0, 0);
    }
}

void ProgressTicker::showValue(int value) {
    stop();
    if (m_bar) {
        m_bar->setRange(0, 100);
        m_bar->setValue(value);
    }
}

void ProgressTicker::tick() {
    if (!m_bar) {
        m_timer.stop();
        return;
    }
    if (m_bar->value() < m_cap) {
        m_bar->setValue(m_bar->value() + 1);
    }
    // At the cap the stage has nothing more to show until the next stage or the end of the run.
    if (m_bar->value() >= m_cap) {
        m_timer.stop();
    }
}

} // namespace tarvik
