#pragma once

#include "server/Records.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvik::server {

// Why a result cannot be, or why it is held back; `code` is a stable reason code for the log, the
// answer and the operator's list, `message` says it in words.
struct Doubt {
    QString code;
    QString message;
};

// The highest figures any machine can reach, with a wide margin: a result above them is not a
// fast machine but a made-up one.
namespace bounds {
// The CPU scores are 0.94 x the sum of three 7-Zip ratings (MIPS): a single core rates about
// 10,000 per half today, so 200,000 is some twenty times the fastest core.
inline constexpr qint64 kSingleCore = 200'000;
inline constexpr qint64 kMultiCore = 20'000'000;
// Memory: read and write figures up to 10,000 GB/s each, twice today's widest memory system.
inline constexpr double kMemoryFigure = 10'000;
inline constexpr qint64 kMemoryScore = 10'600'000;
// Disk: six figures of at most 120,000 MB/s (a PCIe 6 x16 link) under the disk score's weights.
inline constexpr qint64 kDiskScore = 7'000'000;
inline constexpr qint64 kMemoryChannels = 64;
} // namespace bounds

// A result whose figures contradict each other or pass the bounds above: refused.
std::optional<Doubt> impossibility(const ScoreUpload& upload);

// A result that may be real but is not to be ranked until an operator has looked: quarantined.
std::optional<Doubt> suspicion(const ScoreUpload& upload);

// The boards a result enters and its figure on each.
QList<std::pair<Board, qint64>> boardFigures(const ScoreUpload& upload);

// Whether `value` lies far from a model's other results: more than `threshold` robust standard
// deviations (1.4826 x the median absolute deviation, at least 2 % of the median) from their
// median. Needs at least `minimumDevices` figures; with fewer, nothing is far.
bool farFromModel(qint64 value, QList<qint64> sample, int minimumDevices = 5, double threshold = 6.0);

} // namespace tarvik::server
