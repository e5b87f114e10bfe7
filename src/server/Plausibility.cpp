/*
 * Judges uploaded results before they are stored or ranked. impossibility refuses results past the
 * bounds or inconsistent with themselves, suspicion marks results to hold for an operator,
 * boardFigures gives the boards a result enters and its figure on each, and farFromModel compares
 * a figure with a model's other results through the median and the median absolute deviation. Each
 * upload is a variant holding a CPU, memory or all-test result; the functions test the CPU and
 * memory alternatives first and treat what remains as the all-test one.
 */
#include "server/Plausibility.h"

#include <algorithm>
#include <cmath>

namespace tarvik::server {

namespace {

// The memory score from its two figures, as the memory benchmark computes it.
qint64 memoryScoreOf(double readFigure, double writeFigure) {
    // Both figures are scaled by 1024 and summed before the fixed factor, then rounded to the
    // nearest integer.
    return qint64(std::llround((readFigure * 1024 + writeFigure * 1024) * 0.5133680072362928));
}

// The doubt for a figure above its bound, naming the field in the message.
Doubt pastBounds(const char* field) {
    return Doubt{QStringLiteral("past-bounds"),
                 QStringLiteral("\"%1\" is beyond what any machine reaches").arg(QString::fromLatin1(field))};
}

// Sorts the list in place; an even count averages the two middle values, e.g. {1, 3, 5, 7} gives
// 4. Callers pass a non-empty list.
double median(QList<double>& values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

std::optional<Doubt> impossibility(const ScoreUpload& upload) {
    // Bounds are tested before consistency, so an out-of-range result is reported as past-bounds
    // even when it also contradicts itself.
    if (const auto* cpu = std::get_if<CpuUpload>(&upload)) {
        if (cpu->singlecore > bounds::kSingleCore) {
            return pastBounds("singlecore");
        }
        if (cpu->totalscore > bounds::kMultiCore) {
            return pastBounds("totalscore");
        }
        if (cpu->singlecore > cpu->totalscore) {
            return Doubt{QStringLiteral("single-above-multi"),
                         QStringLiteral("the single-core score is above the multi-core score")};
        }
        return std::nullopt;
    }
    if (const auto* memory = std::get_if<MemoryUpload>(&upload)) {
        if (memory->totalscore > bounds::kMemoryScore) {
            return pastBounds("totalscore");
        }
        if (memory->channel > bounds::kMemoryChannels) {
            return pastBounds("channel");
        }
        // The two figures must come together or not at all; one without the other is a mismatch.
        if (memory->readFigure.has_value() != memory->writeFigure.has_value()) {
            return Doubt{QStringLiteral("memory-score-mismatch"),
                         QStringLiteral("the memory score needs both its read and its write figure")};
        }
        if (memory->readFigure) {
            if (*memory->readFigure > bounds::kMemoryFigure || *memory->writeFigure > bounds::kMemoryFigure) {
                // When both figures pass the bound, the read figure is the one named.
                return pastBounds(*memory->readFigure > bounds::kMemoryFigure ? "memread" : "memwrite");
            }
            // The figures travel with six decimals; the score was rounded from the exact ones.
            if (std::llabs(memoryScoreOf(*memory->readFigure, *memory->writeFigure) - memory->totalscore) > 1) {
                return Doubt{QStringLiteral("memory-score-mismatch"),
                             QStringLiteral("the memory score does not follow from its read and write figures")};
            }
        }
        return std::nullopt;
    }
    // Neither CPU nor memory, so this is the all-test alternative; std::get would throw if the
    // variant held anything else.
    const auto& all = std::get<AllTestUpload>(upload);
    if (all.cpuscore > bounds::kMultiCore) {
        return pastBounds("cpuscore");
    }
    if (all.memoryscore > bounds::kMemoryScore) {
        return pastBounds("memoryscore");
    }
    if (all.diskscore > bounds::kDiskScore) {
        return pastBounds("diskscore");
    }
    if (all.videoscore > bounds::kMultiCore) {
        return pastBounds("videoscore");
    }
    // The single-core check runs only when that score was sent.
    if (all.singlecore && *all.singlecore > all.cpuscore) {
        return Doubt{QStringLiteral("single-above-multi"),
                     QStringLiteral("the single-core score is above the multi-core score")};
    }
    if (all.totalscore) {
        // The overall score is the disk and memory scores plus the rounded sum of the two CPU
        // scores, which were each rounded on their own: one point either way is rounding.
        const qint64 parts = all.diskscore + all.memoryscore + all.cpuscore + all.singlecore.value_or(0);
        // With a single-core score the total must match the parts within one point; without it the
        // total may be one below the parts or anything above, since it then includes a score not
        // sent. Example: parts 1000 without single-core: total 999 or 5000 passes, 998 fails; with
        // single-core, total 1002 fails.
        const bool adds = all.singlecore ? std::llabs(*all.totalscore - parts) <= 1 : *all.totalscore + 1 >= parts;
        if (!adds) {
            return Doubt{QStringLiteral("total-mismatch"),
                         QStringLiteral("the sub-scores do not add up to the all-test total")};
        }
    }
    return std::nullopt;
}

std::optional<Doubt> suspicion(const ScoreUpload& upload) {
    // Any positive graphics score is held back, even one within its bound.
    if (const auto* all = std::get_if<AllTestUpload>(&upload); all && all->videoscore > 0) {
        return Doubt{QStringLiteral("video-unmeasured"),
                     QStringLiteral("a graphics score, which the application does not measure")};
    }
    return std::nullopt;
}

QList<std::pair<Board, qint64>> boardFigures(const ScoreUpload& upload) {
    if (const auto* cpu = std::get_if<CpuUpload>(&upload)) {
        // A CPU result enters both CPU boards: its total score on the multi-core board, its
        // single-core score on the other.
        return {{Board::CpuMulti, cpu->totalscore}, {Board::CpuSingle, cpu->singlecore}};
    }
    if (const auto* memory = std::get_if<MemoryUpload>(&upload)) {
        return {{Board::Memory, memory->totalscore}};
    }
    const auto& all = std::get<AllTestUpload>(upload);
    // The overall figure is the sum of the CPU, graphics, memory and disk scores, not the uploaded
    // total, so the single-core score never counts: e.g. 5000 + 0 + 3000 + 2000 gives 10000.
    return {{Board::Overall, all.cpuscore + all.videoscore + all.memoryscore + all.diskscore},
            {Board::Disk, all.diskscore}};
}

bool farFromModel(qint64 value, QList<qint64> sample, int minimumDevices, double threshold) {
    // Fewer figures than minimumDevices, and never fewer than one, are too few to judge, so
    // nothing is far; this also keeps median from seeing an empty list.
    if (sample.size() < std::max(1, minimumDevices)) {
        return false;
    }
    QList<double> values;
    values.reserve(sample.size());
    for (qint64 figure : sample) {
        values.append(double(figure));
    }
    const double centre = median(values);
    QList<double> deviations;
    deviations.reserve(values.size());
    for (double figure : values) {
        deviations.append(std::fabs(figure - centre));
    }
    // A model whose devices all scored alike has no spread; a floor keeps a small difference from
    // counting as infinitely far.
    const double spread = std::max(1.4826 * median(deviations), 0.02 * std::fabs(centre));
    if (spread <= 0) {
        // Reached only when the median is 0 and every figure equals it; then any other value is
        // far.
        return double(value) != centre;
    }
    return std::fabs(double(value) - centre) > threshold * spread;
}

} // namespace tarvik::server
