#pragma once

#include "server/Records.h"

#include <QList>
#include <QString>

#include <vector>

namespace tarvik::server {

// The count and nearest-rank 10th, 50th and 90th percentiles of `sorted` (ascending).
ScoreSpread spreadOf(const std::vector<qint64>& sorted);

// At most `count` scores from `sorted` (ascending) at evenly spaced ranks: the k-th is the score
// at rank floor(k * n / count). The share of cut points below a score is then the share of all
// scores below it, within 1 / count.
QList<qint64> cutPoints(const std::vector<qint64>& sorted, int count = 1000);

// The percentage of the board's devices that scored lower than `score`, from its cut points;
// -1 when there are none.
double percentileBelow(const QList<qint64>& cuts, qint64 score);

// Cut points as stored: decimal numbers separated by commas.
QString formatCuts(const QList<qint64>& cuts);
QList<qint64> parseCuts(const QString& text);

} // namespace tarvik::server
