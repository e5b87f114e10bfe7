#pragma once

#include "history/LoadMeter.h"
#include "history/RunConditions.h"
#include "history/SensorProbe.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvik {

// The one sampler of a run: a thread of its own that takes a RunSample every interval (one a
// second) from the moment it starts until it is stopped. Owns and joins its thread.
class RunSampler final {
public:
    RunSampler(std::shared_ptr<RunConditionsSource> source, std::shared_ptr<SensorProbe> sensors,
               std::chrono::milliseconds interval = std::chrono::seconds(1));
    ~RunSampler();
    RunSampler(const RunSampler&) = delete;
    RunSampler& operator=(const RunSampler&) = delete;

    void start();
    // Stops the thread (at once, without a last sample) and gives the series.
    std::vector<RunSample> stop();

private:
    void loop();
    RunSample takeSample(LoadMeter& meter, double seconds);

    std::shared_ptr<RunConditionsSource> m_source;
    std::shared_ptr<SensorProbe> m_sensors;
    const std::chrono::milliseconds m_interval;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::vector<RunSample> m_samples;
    std::thread m_thread;
};

} // namespace tarvik
