#pragma once

#include <QImage>
#include <QString>

#include <functional>

class QWidget;

namespace tarvik::screenshots {

// Draws the benchmark page in its states (intro, runs in progress, done panels, the result panel,
// the disk table, the graphics tab) to <outDir>/bench-*-<mode>.png. Gives the number of files
// that could not be written.
int shootBenchmarkPage(const QString& outDir, const QString& mode, const std::function<QImage(QWidget&)>& capture);

} // namespace tarvik::screenshots
