#pragma once

#include "platform/HardwareInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tarvik {

// Parsers of the tool output the platform's hardware identification reads. Pure functions.

// The board identifier in `ioreg -rd1 -c IOPlatformExpertDevice` output: the 20 characters that
// start 6 characters after "board-id" (past `" = <"`). A shorter identifier (older boards have 12
// characters) ends at its closing quote or at the end of the output; output without "board-id"
// (or with nothing after it) gives "-", as does output that is not UTF-8.
QString boardIdFromIoreg(const QString& output);
QString boardIdFromIoreg(const QByteArray& output);

// The modules of a `system_profiler SPMemoryDataType -json` report: the "_items" of the first
// "SPMemoryDataType" entry, with dimm_manufacturer, dimm_size, dimm_speed and dimm_type (a
// missing or non-text entry is empty). A report that is not a JSON object has no modules.
QList<MemoryModule> parseMemoryReport(const QByteArray& json);

// The disk model in `smartctl -a` output: the first "Model Number:" line (NVMe), else the first
// "Device Model:" line (SATA), trimmed; nothing without either.
std::optional<QString> diskModelFromSmartctl(const QString& output);

// The platform's version text: "macOS 14.2.1(23C71)" for product version 14.2.1, build 23C71.
QString macOSVersionText(const QString& productVersion, const QString& buildVersion);

} // namespace tarvik
