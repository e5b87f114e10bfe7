#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvik::test {

// The standard output of an independent reference tool (edid-decode, dmidecode) run on a fixture
// file, or nothing when the tool is not installed. The readers' expected values are that tool's
// saved output; where the tool is installed the tests check the saved output is still what it
// prints.
inline std::optional<QString> referenceToolOutput(const QString& program, const QStringList& arguments) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.start();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace tarvik::test
