#pragma once

#include <QList>
#include <QStringList>

#include <vector>

namespace tarvik {

// One table of the system state page: rows of a component (a name each) with the current reading
// and the running maximum, minimum and middle since the page was created, kept as parallel arrays
// (index i of every array belongs to row i). Temperatures are whole degrees Celsius; the fan
// table holds revolutions per minute.
class TemperatureStatistics final {
public:
    TemperatureStatistics() = default;
    // Rows with these names, every value 0.
    explicit TemperatureStatistics(const QStringList& names);

    int count() const { return static_cast<int>(typeArray.size()); }

    // Stores a reading of row `row` as its current value and marks the row as read.
    void setCurrent(int row, int value);
    // Whether row `row` was ever read (a sensor the machine has); rows never read hold no figure.
    bool wasRead(int row) const;
    // The rows that were read, in table order.
    QList<int> readRows() const;

    // The statistics update, row by row: a larger current value raises the maximum; the minimum
    // takes the current value when it is lower or when the minimum is still 0 (0 counts as "not
    // yet set", so a reading of 0 sets it back to 0 and the next reading replaces it); the middle
    // is (maximum + minimum) / 2 truncated toward zero, the middle of the range seen, not a mean.
    // Applying it again with the same current values changes nothing.
    void update();

    // Drops every row (the fan table is rebuilt on each tick).
    void clear();
    // Appends a row as given, without a statistics update (fan rows carry rated limits).
    void append(const QString& name, int current, int minimum, int maximum, int middle);

    QStringList typeArray;
    std::vector<int> currentTempArray;
    std::vector<int> maxTempArray;
    std::vector<int> minTempArray;
    std::vector<int> avgTempArray;
    std::vector<bool> readArray;
};

// (a + b) / 2 truncated toward zero, without overflow for any two ints.
int middleOf(int a, int b);

} // namespace tarvik
