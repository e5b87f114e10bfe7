/*
 * Turns a run's recorded conditions into a grade and into readable text. gradeRun walks the
 * samples once for each concern: other processes, battery, throttling, swap, temperature,
 * frequency and disk caching. Each concern that crosses a GradeThresholds row adds a reason
 * through a Grader, which keeps the worst level. preFlightWarnings checks similar conditions
 * before a run. Reasons and warnings are stored as fixed English forms; reasonText matches a
 * stored text against those forms and gives the translated text with the captured numbers put
 * back.
 */
#include "history/Grade.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

// Rounds a 0...1 share to whole percent: 0.064 gives 6.
int percent(double share) {
    return static_cast<int>(std::lround(share * 100.0));
}

// The level only rises: GradeLevel is declared valid, degraded, invalid, and the worse of the old
// and new level is kept. Every reason is kept, in the order added.
class Grader {
public:
    void add(GradeLevel level, const QString& reason) {
        m_grade.level = std::max(m_grade.level, level);
        m_grade.reasons.append(reason);
    }
    Grade grade() const { return m_grade; }

private:
    Grade m_grade;
};

// Nothing when either reading is missing or the counter went backwards, as after a reset, so a
// fall never becomes a huge unsigned difference. First 10 and last 13 give 3.
std::optional<quint64> counterRise(std::optional<quint64> first, std::optional<quint64> last) {
    if (!first || !last || *last < *first) {
        return std::nullopt;
    }
    return *last - *first;
}

} // namespace

// Each pattern is anchored at both ends, so only a whole form matches. The first form that matches
// wins, and its captures fill the markers in capture order.
QString reasonText(const QString& stored) {
    // The stored forms (numbers as captures) and their texts; keep in step with the texts above
    // and below.
    struct Form {
        const char* pattern;
        const char* text;
    };
    static const Form forms[] = {
        {"other processes used (\\d+) % of the processors", QT_TRANSLATE_NOOP("Grade", "其他进程占用了 %1 % 的处理器")},
        {"other processes use (\\d+) % of the processors", QT_TRANSLATE_NOOP("Grade", "其他进程正占用 %1 % 的处理器")},
        {"on battery", QT_TRANSLATE_NOOP("Grade", "使用电池供电")},
        {"throttled (\\d+) times", QT_TRANSLATE_NOOP("Grade", "降频 %1 次")},
        {"swap used during the memory test", QT_TRANSLATE_NOOP("Grade", "内存测试期间使用了交换区")},
        {"the processor reached (-?\\d+) °C", QT_TRANSLATE_NOOP("Grade", "处理器温度达到 %1 °C")},
        {"frequency fell to (\\d+) % of its start", QT_TRANSLATE_NOOP("Grade", "频率降到开始时的 %1 %")},
        {"read faster than memory: cached", QT_TRANSLATE_NOOP("Grade", "读取比内存还快：读到的是缓存")},
        {"load average ([\\d.]+) on (\\d+) processors", QT_TRANSLATE_NOOP("Grade", "%2 个处理器上的平均负载为 %1")},
        {"the work folder is in memory \\((.+)\\)", QT_TRANSLATE_NOOP("Grade", "工作文件夹位于内存中（%1）")},
    };
    for (const Form& form : forms) {
        const QRegularExpression pattern(QStringLiteral("^") + QString::fromUtf8(form.pattern) + QStringLiteral("$"));
        const QRegularExpressionMatch match = pattern.match(stored);
        if (!match.hasMatch()) {
            continue;
        }
        QString text = QCoreApplication::translate("Grade", form.text);
        // QString::arg fills the lowest-numbered marker still left. The load form's text names %2
        // first, yet it still gets the load in %1 and the processor count in %2.
        for (int i = 1; i <= match.lastCapturedIndex(); ++i) {
            text = text.arg(match.captured(i));
        }
        return text;
    }
    return stored;
}

QStringList reasonTexts(const QStringList& stored) {
    QStringList texts;
    for (const QString& reason : stored) {
        texts.append(reasonText(reason));
    }
    return texts;
}

QString gradeLevelName(GradeLevel level) {
    switch (level) {
    case GradeLevel::valid:
        return QStringLiteral("valid");
    case GradeLevel::degraded:
        return QStringLiteral("degraded");
    case GradeLevel::invalid:
        return QStringLiteral("invalid");
    }
    return QString();
}

// Compares against gradeLevelName's own outputs, so the two stay in step; matching is exact and
// case-sensitive.
std::optional<GradeLevel> gradeLevelFromName(const QString& name) {
    for (GradeLevel level : {GradeLevel::valid, GradeLevel::degraded, GradeLevel::invalid}) {
        if (gradeLevelName(level) == name) {
            return level;
        }
    }
    return std::nullopt;
}

Grade gradeRun(const PreFlight& preFlight, const std::vector<RunSample>& samples,
               const std::optional<DiskReadFigures>& disk, const GradeThresholds& t) {
    Grader grader;

    // Other processes: the run's own samples; a run too short for one sample uses the pre-flight.
    double shareSum = 0;
    int shareCount = 0;
    for (const RunSample& sample : samples) {
        if (sample.othersShare) {
            shareSum += *sample.othersShare;
            ++shareCount;
        }
    }
    // Example: samples with shares 0.04 and 0.08, plus one without a share, give a mean of 0.06.
    // That is at or above the 0.05 row and below 0.20, so the run is degraded with "6 %".
    const std::optional<double> others =
        shareCount > 0 ? std::optional<double>(shareSum / shareCount) : preFlight.othersShare;
    if (others && *others >= t.othersShareDegraded) {
        grader.add(*others >= t.othersShareInvalid ? GradeLevel::invalid : GradeLevel::degraded,
                   QStringLiteral("other processes used %1 % of the processors").arg(percent(*others)));
    }

    // The samples carry no power source, so only the pre-flight's power is judged.
    if (t.batteryDegrades && preFlight.power == PowerSource::battery) {
        grader.add(GradeLevel::degraded, QStringLiteral("on battery"));
    }

    // Counters: first sample with one against the last with one.
    std::optional<quint64> throttleFirst;
    std::optional<quint64> throttleLast;
    std::optional<SwapCounters> swapFirst;
    std::optional<SwapCounters> swapLast;
    // Starts far below any real temperature, so a run whose samples have no temperature never
    // reaches the 95 °C row.
    double hottest = -1000;
    for (const RunSample& sample : samples) {
        if (sample.throttleCount) {
            if (!throttleFirst) {
                throttleFirst = sample.throttleCount;
            }
            throttleLast = sample.throttleCount;
        }
        if (sample.swap) {
            if (!swapFirst) {
                swapFirst = sample.swap;
            }
            swapLast = sample.swap;
        }
        if (sample.packageCelsius) {
            hottest = std::max(hottest, *sample.packageCelsius);
        }
    }
    // Counts of 10 and 13 give 3 events: degraded under the default rows of 1 and 1000.
    if (const auto events = counterRise(throttleFirst, throttleLast); events && *events >= t.throttleEventsDegraded) {
        grader.add(*events >= t.throttleEventsInvalid ? GradeLevel::invalid : GradeLevel::degraded,
                   QStringLiteral("throttled %1 times").arg(*events));
    }
    // Only memory runs are judged on swap. A direction whose counter fell counts as 0. With pages
    // in and out added, 30 pages already degrade the run and 25600 make it invalid.
    if (preFlight.kind == BenchmarkKind::memory && swapFirst && swapLast) {
        const auto in = counterRise(swapFirst->pagesIn, swapLast->pagesIn).value_or(0);
        const auto out = counterRise(swapFirst->pagesOut, swapLast->pagesOut).value_or(0);
        if (in + out >= t.swapPagesDegraded) {
            grader.add(in + out >= t.swapPagesInvalid ? GradeLevel::invalid : GradeLevel::degraded,
                       QStringLiteral("swap used during the memory test"));
        }
    }
    // Temperature can only degrade, never invalidate; the reason carries the hottest reading
    // rounded to whole degrees.
    if (hottest >= t.packageCelsiusDegraded) {
        grader.add(GradeLevel::degraded, QStringLiteral("the processor reached %1 °C").arg(std::lround(hottest)));
    }

    // Frequency: sustained (last third) against the start (best of the first three samples).
    std::vector<double> frequencies;
    for (const RunSample& sample : samples) {
        if (sample.frequencyMHz) {
            frequencies.push_back(*sample.frequencyMHz);
        }
    }
    // Only samples with a frequency count, in their order. With 9 of them, the start is the best
    // of the first three, tail is 9 - 3 = 6, and the mean covers indices 6 to 8.
    if (int(frequencies.size()) >= t.frequencyMinimumSamples) {
        const double start = *std::max_element(frequencies.begin(), frequencies.begin() + 3);
        const size_t tail = frequencies.size() - frequencies.size() / 3;
        double sum = 0;
        for (size_t i = tail; i < frequencies.size(); ++i) {
            sum += frequencies[i];
        }
        // A start of 0 gives a ratio of 1, so no reason. Example: a start of 3000 MHz and a tail
        // mean of 2400 give 0.80, below 0.90 but not below 0.70: degraded, "80 %".
        const double ratio = start > 0 ? sum / double(frequencies.size() - tail) / start : 1.0;
        if (ratio < t.frequencyRatioDegraded) {
            grader.add(ratio < t.frequencyRatioInvalid ? GradeLevel::invalid : GradeLevel::degraded,
                       QStringLiteral("frequency fell to %1 % of its start").arg(percent(ratio)));
        }
    }

    // Any one sign marks the read as cached and the run invalid. The signs are a tmpfs or ramfs
    // work folder, or a sequential read above 16e9 bytes a second or above the measured memory
    // copy rate. A 4K-64 median below 5 µs in a run that made requests also counts.
    if (preFlight.kind == BenchmarkKind::disk) {
        const QString fileSystem = preFlight.workFolderMount ? preFlight.workFolderMount->fileSystem : QString();
        bool cached = fileSystem == QStringLiteral("tmpfs") || fileSystem == QStringLiteral("ramfs");
        if (disk && disk->sequentialReadBytesPerSecond) {
            const double rate = *disk->sequentialReadBytesPerSecond;
            cached |= rate > t.plausibleDeviceBytesPerSecond;
            cached |= preFlight.memoryCopyBytesPerSecond &&
                      rate > t.cachedShareOfMemoryCopy * *preFlight.memoryCopyBytesPerSecond;
        }
        if (disk && disk->read4k64 && disk->read4k64->requests > 0) {
            cached |= disk->read4k64->p50 < t.deviceMinimumLatencyMicroseconds;
        }
        if (cached) {
            grader.add(GradeLevel::invalid, QStringLiteral("read faster than memory: cached"));
        }
    }
    return grader.grade();
}

// The texts are stored forms that reasonText knows. Battery warns here whatever batteryDegrades
// says. Example: load 3.2 on 4 processors is 0.80 per processor, at or above 0.75, giving "load
// average 3.20 on 4 processors".
QStringList preFlightWarnings(const PreFlight& p, const GradeThresholds& t) {
    QStringList warnings;
    if (p.othersShare && *p.othersShare >= t.preFlightOthersShare) {
        warnings.append(QStringLiteral("other processes use %1 % of the processors").arg(percent(*p.othersShare)));
    }
    if (p.loadAverage1 && p.processors > 0 && *p.loadAverage1 / p.processors >= t.preFlightLoadPerProcessor) {
        warnings.append(
            QStringLiteral("load average %1 on %2 processors").arg(*p.loadAverage1, 0, 'f', 2).arg(p.processors));
    }
    if (p.power == PowerSource::battery) {
        warnings.append(QStringLiteral("on battery"));
    }
    if (p.kind == BenchmarkKind::disk && p.workFolderMount &&
        (p.workFolderMount->fileSystem == QStringLiteral("tmpfs") ||
         p.workFolderMount->fileSystem == QStringLiteral("ramfs"))) {
        warnings.append(QStringLiteral("the work folder is in memory (%1)").arg(p.workFolderMount->fileSystem));
    }
    return warnings;
}

// Parts keep a fixed order, each only when known; the power name always leads, and the mount reads
// as file system, then device.
QString conditionsSummary(const PreFlight& p) {
    QStringList parts;
    parts.append(powerSourceName(p.power));
    if (p.othersShare) {
        parts.append(QStringLiteral("others %1 %").arg(percent(*p.othersShare)));
    }
    if (p.loadAverage1) {
        parts.append(QStringLiteral("load %1").arg(*p.loadAverage1, 0, 'f', 2));
    }
    if (p.processors > 0) {
        parts.append(QStringLiteral("%1 cpu").arg(p.processors));
    }
    if (p.governor) {
        parts.append(QStringLiteral("governor ") + *p.governor);
    }
    if (p.platformProfile) {
        parts.append(QStringLiteral("profile ") + *p.platformProfile);
    }
    if (p.virtualMachine) {
        parts.append(QStringLiteral("vm ") + *p.virtualMachine);
    }
    if (p.kernel) {
        parts.append(QStringLiteral("kernel ") + *p.kernel);
    }
    if (p.workFolderMount) {
        parts.append(p.workFolderMount->fileSystem + u' ' + p.workFolderMount->device);
    }
    return parts.join(QStringLiteral("; "));
}

} // namespace tarvik
