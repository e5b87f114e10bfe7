/*
 * Reads fan speeds from the text that the bundled smc tool prints. fanToolReadings runs the tool
 * with -f and hands its output to parseFanToolOutput. That function pairs the i-th actual, minimum
 * and maximum speed lines by their position, so the lists must come out in the same fan order.
 * fanToolSpeed turns one of the resulting texts into a whole number.
 */
#include "smc/FanTool.h"

#include "util/Bundle.h"
#include "util/CommandRunner.h"
#include "util/Patterns.h"

#include <limits>

namespace tarvik {

namespace {

// Removes only spaces and tabs, e.g. " \t1200 " gives "1200". Other whitespace, such as a carriage
// return, is kept.
QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text.at(begin))) {
        ++begin;
    }
    while (end > begin && blank(text.at(end - 1))) {
        --end;
    }
    return text.mid(begin, end - begin);
}

} // namespace

QList<FanToolReading> parseFanToolOutput(const QString& output) {
    // Each match is the text after the label up to the next newline, without the newline. A label
    // on a last line with no trailing newline is not matched.
    const QStringList actual = matchAll(QStringLiteral("(?<=Actual speed :)(.*?)(?=\\n)"), output);
    const QStringList minimum = matchAll(QStringLiteral("(?<=Minimum speed:)(.*?)(?=\\n)"), output);
    const QStringList maximum = matchAll(QStringLiteral("(?<=Maximum speed:)(.*?)(?=\\n)"), output);
    QList<FanToolReading> readings;
    if (actual.isEmpty() || minimum.isEmpty() || maximum.isEmpty()) {
        return readings;
    }
    // The actual-speed count drives the loop, so minimum or maximum lines beyond that count are
    // ignored.
    for (qsizetype i = 0; i < actual.size(); ++i) {
        FanToolReading reading;
        reading.insert(QStringLiteral("current"), trimBlanks(actual.at(i)));
        reading.insert(QStringLiteral("min"), i < minimum.size() ? trimBlanks(minimum.at(i)) : QString());
        reading.insert(QStringLiteral("max"), i < maximum.size() ? trimBlanks(maximum.at(i)) : QString());
        readings.append(reading);
    }
    return readings;
}

QList<FanToolReading> fanToolReadings(const QString& bundlePath) {
    // With no bundle path, nothing is run.
    if (bundlePath.isEmpty()) {
        return {};
    }
    return parseFanToolOutput(runCommand(resourceToolPath(bundlePath, QStringLiteral("smc")), {QStringLiteral("-f")}));
}

QList<FanToolReading> fanToolReadings() {
    return fanToolReadings(mainBundlePath());
}

int fanToolSpeed(const QString& text) {
    const QString trimmed = text.trimmed();
    // A text that does not start with a digit, such as "-5" or "n/a", counts as 0.
    if (trimmed.isEmpty() || !trimmed.at(0).isDigit()) {
        return 0;
    }
    const qint64 value = leadingInteger(trimmed);
    // Saturates instead of wrapping: 3000000000 becomes 2147483647.
    return value > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(value);
}

} // namespace tarvik
