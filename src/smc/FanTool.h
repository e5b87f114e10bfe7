#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace tarvik {

// One fan as the fan tool reports it: "current", "min" and "max", each the printed text with
// leading and trailing blanks removed.
using FanToolReading = QMap<QString, QString>;

// Turns the output of `smc -f` into one reading per "Actual speed :" line, in output order. Empty
// when any of the actual, minimum or maximum speed lists is empty. When there are fewer minimum or
// maximum lines than actual-speed lines, the fans without one keep their actual speed and get the
// empty text for the missing figure (rather than losing the speed the pages show).
QList<FanToolReading> parseFanToolOutput(const QString& output);

// Runs <bundlePath>/Contents/Resources/smc -f and parses its output; empty when the tool is
// missing, fails or prints nothing useful. Blocks until the tool closes its output.
QList<FanToolReading> fanToolReadings(const QString& bundlePath);
// The same for the running application's bundle.
QList<FanToolReading> fanToolReadings();

// A fan-tool text as a whole number of revolutions per minute: blanks trimmed, a missing or
// non-numeric text counts as 0, and a fractional figure keeps its whole part ("1799.6" is 1799).
int fanToolSpeed(const QString& text);

} // namespace tarvik
