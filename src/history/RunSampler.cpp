/*
 * Collects one `RunSample` per interval on a thread it owns. `start` launches `loop`, which keeps
 * a `LoadMeter` and a fixed schedule, and `takeSample` combines readings from the conditions
 * source and the optional sensor probe. The samples vector and the stop flag are shared with the
 * caller's thread under `m_mutex`, and `stop` returns a copy of the series after joining.
 */
#include "history/RunSampler.h"

#include <numeric>

namespace tarvik {

RunSampler::RunSampler(std::shared_ptr<RunConditionsSource> source, std::shared_ptr<SensorProbe> sensors,
                       std::chrono::milliseconds interval)
    : m_source(std::move(source))
    , m_sensors(std::move(sensors))
    , m_interval(interval) {}

RunSampler::~RunSampler() {
    stop();
}

void RunSampler::start() {
    // A second start while the thread runs does nothing. After a stop, `m_samples` is not cleared
    // here, so a new start appends to the earlier series.
    if (m_thread.joinable()) {
        return;
    }
    m_stopping = false;
    m_thread = std::thread([this] { loop(); });
}

std::vector<RunSample> RunSampler::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    std::lock_guard lock(m_mutex);
    return m_samples;
}

void RunSampler::loop() {
    using Clock = std::chrono::steady_clock;
    LoadMeter meter(*m_source);
    // This first read sets the meter's baseline, so the first sample's share covers only the first
    // interval.
    meter.read();
    const Clock::time_point start = Clock::now();
    Clock::time_point next = start + m_interval;
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // Sleeps to a fixed schedule so that the series keeps one sample per interval.
        if (m_wake.wait_until(lock, next, [this] { return m_stopping; })) {
            break;
        }
        // The lock is released while reading, so `stop` can set the flag without waiting on slow
        // sensor or driver calls.
        lock.unlock();
        const RunSample sample = takeSample(meter, std::chrono::duration<double>(Clock::now() - start).count());
        lock.lock();
        m_samples.push_back(sample);
        next += m_interval;
        // If a sample overran, the schedule restarts from now rather than catching up in a burst.
        // With a 1 s interval and a 2.5 s read, for example, `next` falls behind and the following
        // sample comes 1 s after this one.
        if (next < Clock::now()) {
            next = Clock::now() + m_interval;
        }
    }
}

RunSample RunSampler::takeSample(LoadMeter& meter, double seconds) {
    RunSample sample;
    sample.seconds = seconds;
    sample.othersShare = meter.read();
    const std::vector<double> frequencies = m_source->frequenciesMHz();
    if (!frequencies.empty()) {
        // The average covers only the processors that reported: readings of 2000, 2400 and 2800
        // MHz give 2400.
        sample.frequencyMHz = std::accumulate(frequencies.begin(), frequencies.end(), 0.0) / double(frequencies.size());
    }
    sample.throttleCount = m_source->throttleCount();
    sample.swap = m_source->swapCounters();
    // Without a probe, the temperature stays absent and the fan list stays empty.
    if (m_sensors) {
        const SensorReading reading = m_sensors->read();
        sample.packageCelsius = reading.packageCelsius;
        sample.fanRpm = reading.fanRpm;
    }
    return sample;
}

} // namespace tarvik
