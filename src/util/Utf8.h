#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tarvik {

// Strict UTF-8 decoding: nothing when the bytes are not valid UTF-8.
std::optional<QString> decodeUtf8(const QByteArray& bytes);

} // namespace tarvik
