// What the history tab costs while it is shown: a day at 2 s of 18 channels in the recorder's
// memory, then the time to gather the 24-hour window's series and statistics (refresh, after every
// sample while the tab is shown) and to paint every chart, averaged over repeats.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_history_view [--repeats N]
#include "monitor/SensorMonitor.h"
#include "monitor/ui/HistoryView.h"
#include "widgets/HistoryChart.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>

using namespace tarvik;

namespace {

// A day's worth of smooth readings of every channel, one sample a read.
class Waves final : public SampleSource {
public:
    explicit Waves(std::vector<Channel> channels)
        : m_channels(std::move(channels)) {}
    std::vector<ChannelValue> read() override {
        std::vector<ChannelValue> values;
        for (size_t c = 0; c < m_channels.size(); ++c) {
            values.push_back({m_channels[c], 40 + 10 * std::sin(m_sample / 300.0 + double(c))});
        }
        ++m_sample;
        return values;
    }

private:
    std::vector<Channel> m_channels;
    int m_sample = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const qsizetype at = app.arguments().indexOf(QStringLiteral("--repeats"));
    const int repeats = at >= 0 ? app.arguments().value(at + 1).toInt() : 20;

    std::vector<Channel> channels;
    for (int i = 0; i < 16; ++i) {
        channels.push_back({QStringLiteral("SENSOR_%1").arg(i), ChannelKind::temperature});
    }
    channels.push_back({QStringLiteral("Fan00"), ChannelKind::fan});
    channels.push_back({QStringLiteral("Fan01"), ChannelKind::fan});
    auto recorder = std::make_unique<Recorder>(std::make_unique<Waves>(channels), RecorderOptions{});
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const int samples = 24 * 3600 / 2;
    qint64 clock = now - qint64(samples) * 2000;
    recorder->setClock([&clock] { return clock; });
    SensorMonitor monitor(std::move(recorder), nullptr);
    for (int s = 0; s < samples; ++s) {
        clock += 2000;
        monitor.recorder().sampleNow();
    }

    HistoryView view(monitor);
    view.resize(900, 600);
    view.show();
    for (int index = 0; index < 3; ++index) {
        view.setWindowIndex(index);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < repeats; ++i) {
            view.refresh();
        }
        const double refreshMs = double(timer.nsecsElapsed()) / 1e6 / repeats;
        timer.restart();
        for (int i = 0; i < repeats; ++i) {
            for (HistoryChart* chart : view.charts()) {
                chart->grab();
            }
        }
        const double paintMs = double(timer.nsecsElapsed()) / 1e6 / repeats;
        std::printf("window %-6s refresh %.2f ms, painting %zu charts %.2f ms\n",
                    index == 0 ? "10 min" : index == 1 ? "1 h" : "24 h", refreshMs, size_t(view.charts().size()),
                    paintMs);
    }
    return 0;
}
