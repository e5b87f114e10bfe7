#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <initializer_list>
#include <optional>

namespace tarvik::cli {

// The flags a command accepts; anything else is reported on `err` and gives nothing.
std::optional<QStringList> acceptFlags(const QString& command, const QStringList& arguments,
                                       std::initializer_list<const char*> allowed, QTextStream& err);

} // namespace tarvik::cli
