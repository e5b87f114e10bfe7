#pragma once

#include "platform/RunConditionsSource.h"

#include <QHash>

#include <optional>

namespace tarvik {

// Measures the share of all processors that processes other than this one and its descendants
// (the benchmark tools it started, and theirs) used between two readings.
class LoadMeter final {
public:
    explicit LoadMeter(RunConditionsSource& source);

    // Takes a reading; gives the others' share (0...1) since the previous one, nothing on the
    // first reading or when the counters cannot be read or did not move.
    std::optional<double> read();

private:
    RunConditionsSource& m_source;
    std::optional<quint64> m_previousTotal;
    QHash<qint64, quint64> m_previousTicks;
};

} // namespace tarvik
