/*
 * Builds a substitute SMC driver from a text recording. openRecordedSMCDriver reads the file up to
 * a size cap and passes it to parseSMCRecording. That function treats each line as either an open
 * outcome or a key parsed by parseKeyLine, and stops at the first bad line. recordedSMCDriver then
 * wraps the keys in an SMCKeyTableDriver whose read callbacks return the stored bytes. A parse
 * failure becomes failedToOpen, with the path, the line number and a quote of the line.
 */
#include "smc/RecordedSMCDriver.h"

#include <QFile>
#include <QList>

namespace tarvik {

namespace {

// Uses fixed columns: key at 0-3, a blank at 4, type at 5-8, a blank at 9, data from 10 on. For
// example, "TC0P sp78 33 80" gives key TC0P, type sp78 and data {0x33, 0x80} of size 2.
std::optional<std::pair<FourCharCode, std::pair<DataType, QByteArray>>> parseKeyLine(const QByteArray& line) {
    if (line.size() < 11 || line.at(4) != ' ' || line.at(9) != ' ') {
        return std::nullopt;
    }
    // A blank is printable (0x20), so a key or type such as "flt " packs; control or non-ASCII
    // characters do not.
    const auto key = packFourCharCode(QString::fromLatin1(line.left(4)));
    const auto type = packFourCharCode(QString::fromLatin1(line.mid(5, 4)));
    if (!key || !type) {
        return std::nullopt;
    }
    QByteArray data;
    // simplified collapses runs of blanks and tabs and drops trailing ones. A data part made only
    // of blanks becomes one empty field, which fails to convert and rejects the line.
    for (const QByteArray& field : line.mid(10).simplified().split(' ')) {
        bool ok = false;
        const uint value = field.toUInt(&ok, 16);
        // Each byte is one or two hexadecimal digits, so a field such as "033" is rejected even
        // though its value fits.
        if (!ok || field.size() > 2 || value > 0xFF) {
            return std::nullopt;
        }
        data.append(static_cast<char>(value));
    }
    if (data.isEmpty() || data.size() > 32) {
        return std::nullopt;
    }
    // The key's size is the number of bytes given, not anything in the type.
    return std::make_pair(*key, std::make_pair(DataType{*type, quint32(data.size())}, data));
}

} // namespace

std::variant<SMCRecording, int> parseSMCRecording(const QByteArray& text) {
    SMCRecording recording;
    // Splits on newlines alone, and the carriage return is chopped below, so files with CRLF line
    // ends parse the same.
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#')) {
            continue;
        }
        // Counts blank and comment lines too, so the number matches the line in the file.
        const int lineNumber = int(i + 1);
        // Each open line replaces the outcome of any earlier one, so the last one wins.
        if (trimmed.startsWith("open ")) {
            const QByteArray how = trimmed.mid(5).trimmed();
            if (how == "ok") {
                recording.openFailure.reset();
            } else if (how == "driverNotFound") {
                recording.openFailure = SMCError::driverNotFound();
            } else if (how == "failedToOpen") {
                recording.openFailure = SMCError::failedToOpen();
            } else {
                return lineNumber;
            }
            continue;
        }
        // Gets the line with only its carriage return removed, not trimmed, so leading blanks
        // shift the columns and the line is rejected.
        const auto entry = parseKeyLine(line);
        // A repeated key fails at the line of its second appearance.
        if (!entry || recording.keys.contains(entry->first)) {
            return lineNumber;
        }
        recording.keys.insert(*entry);
    }
    return recording;
}

SMCExpected<std::shared_ptr<SMCDriver>> openRecordedSMCDriver(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return SMCError::failedToOpen(QStringLiteral("cannot read the SMC recording %1 (TARVIK_SMC_RECORDING): %2")
                                          .arg(path, file.errorString()));
    }
    // A recording is a few kilobytes; anything past a few megabytes is not one (a link to a device).
    constexpr qint64 kLimit = 4 * 1024 * 1024;
    // Asks for one byte past the limit, which detects an oversized file without reading all of it.
    const QByteArray bytes = file.read(kLimit + 1);
    if (bytes.size() > kLimit) {
        return SMCError::failedToOpen(
            QStringLiteral("%1 (TARVIK_SMC_RECORDING) is larger than 4 MiB: not an SMC recording").arg(path));
    }
    const auto parsed = parseSMCRecording(bytes);
    if (const int* line = std::get_if<int>(&parsed)) {
        // Splits the same way as the parser, so index line-1 is the offending line. Only its first
        // 60 bytes are quoted.
        const QByteArray content = bytes.split('\n').value(*line - 1).trimmed().left(60);
        return SMCError::failedToOpen(QStringLiteral("%1:%2: not a recording line (\"%3\"); expected "
                                                     "\"open ok|driverNotFound|failedToOpen\" or "
                                                     "\"KEY type hex bytes\" such as \"TC0P sp78 33 80\"")
                                          .arg(path)
                                          .arg(*line)
                                          .arg(QString::fromUtf8(content)));
    }
    return recordedSMCDriver(std::get<SMCRecording>(parsed));
}

// An open failure wins over any keys; none of them are served.
SMCExpected<std::shared_ptr<SMCDriver>> recordedSMCDriver(const SMCRecording& recording) {
    if (recording.openFailure) {
        return *recording.openFailure;
    }
    SMCKeyTable table;
    for (const auto& [code, value] : recording.keys) {
        // The lambda keeps its own copy of the bytes, so the driver does not depend on the
        // recording outliving it.
        const QByteArray bytes = value.second;
        table.emplace(code, SMCKeyEntry{value.first, [bytes] { return std::optional<QByteArray>(bytes); }});
    }
    // Entries use the default absentWhenUnreadable of false, and their reads always return bytes.
    return std::shared_ptr<SMCDriver>(std::make_shared<SMCKeyTableDriver>(std::move(table)));
}

} // namespace tarvik
