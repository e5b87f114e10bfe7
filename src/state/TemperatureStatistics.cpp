/*
 * Keeps one table's rows as parallel arrays and updates their running statistics. Temperature
 * tables are built with fixed names, filled through setCurrent and folded by update. The fan table
 * is instead emptied with clear and refilled with append, which stores the given figures as they
 * are and marks each row read.
 */
#include "state/TemperatureStatistics.h"

namespace tarvik {

TemperatureStatistics::TemperatureStatistics(const QStringList& names)
    : typeArray(names)
    , currentTempArray(names.size(), 0)
    , maxTempArray(names.size(), 0)
    , minTempArray(names.size(), 0)
    , avgTempArray(names.size(), 0)
    , readArray(names.size(), false) {}

void TemperatureStatistics::setCurrent(int row, int value) {
    // An out-of-range row is ignored, so a wrong index neither writes a value nor marks a row
    // read.
    if (row < 0 || row >= count()) {
        return;
    }
    currentTempArray[row] = value;
    readArray[row] = true;
}

bool TemperatureStatistics::wasRead(int row) const {
    return row >= 0 && row < count() && readArray[row];
}

QList<int> TemperatureStatistics::readRows() const {
    QList<int> rows;
    for (int i = 0; i < count(); ++i) {
        if (readArray[i]) {
            rows.append(i);
        }
    }
    return rows;
}

void TemperatureStatistics::update() {
    for (int i = 0; i < count(); ++i) {
        const int current = currentTempArray[i];
        if (maxTempArray[i] < current) {
            maxTempArray[i] = current;
        }
        if (minTempArray[i] == 0 || current < minTempArray[i]) {
            minTempArray[i] = current;
        }
        // E.g. maximum 51 and minimum 40 give 45, since 91 / 2 truncates.
        avgTempArray[i] = middleOf(maxTempArray[i], minTempArray[i]);
    }
}

void TemperatureStatistics::clear() {
    // Every array is emptied together so that row indices stay aligned with typeArray, which
    // count() measures.
    typeArray.clear();
    currentTempArray.clear();
    maxTempArray.clear();
    minTempArray.clear();
    avgTempArray.clear();
    readArray.clear();
}

void TemperatureStatistics::append(const QString& name, int current, int minimum, int maximum, int middle) {
    typeArray.append(name);
    currentTempArray.push_back(current);
    minTempArray.push_back(minimum);
    maxTempArray.push_back(maximum);
    avgTempArray.push_back(middle);
    readArray.push_back(true);
}

int middleOf(int a, int b) {
    // Rated fan limits from the fan tool may be as large as int allows; add in 64 bits.
    return static_cast<int>((static_cast<qint64>(a) + static_cast<qint64>(b)) / 2);
}

} // namespace tarvik
