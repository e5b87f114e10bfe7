#pragma once

#include "smc/SMCKeyTableDriver.h"

#include <QString>

#include <variant>

namespace tarvik {

// A recording of a machine's SMC: the keys it answers with their types and data bytes, and
// whether opening succeeds. The text format, one item per line:
//
//   # a comment; blank lines are ignored
//   open ok                     how opening ends: ok (the default), driverNotFound or failedToOpen
//   TC0P sp78 33 80             a key: columns 1-4 the key, column 5 a blank, columns 6-9 the type,
//   F0Ac flt  00 00 e1 44       then 1 to 32 data bytes in hexadecimal separated by blanks
//
// Keys and types are exactly four characters and may contain blanks ("flt " above is followed by
// the separating blank, hence two). The key's size is the number of bytes given; a read answers
// those bytes. A key may appear once.
struct SMCRecording {
    std::optional<SMCError> openFailure;
    std::map<FourCharCode, std::pair<DataType, QByteArray>> keys;
};

// The recording in `text`, or the line number (from 1) of the first malformed line.
std::variant<SMCRecording, int> parseSMCRecording(const QByteArray& text);

// A driver answering from `recording`, or the recording's open failure.
SMCExpected<std::shared_ptr<SMCDriver>> recordedSMCDriver(const SMCRecording& recording);

// Opens a driver that answers from the recording at `path`. A recording that is missing,
// unreadable or malformed fails with failedToOpen; an "open" line other than ok fails as it says.
SMCExpected<std::shared_ptr<SMCDriver>> openRecordedSMCDriver(const QString& path);

} // namespace tarvik
