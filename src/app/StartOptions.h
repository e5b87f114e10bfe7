#pragma once

#include "util/Language.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvik {

// What the command line of the `tarvik` window asks for.
struct StartOptions {
    // The side-bar entry to open on: 0 home, 1 benchmark, 2 system state, 3 ranking.
    int page = 0;
    bool verbose = false;
    // The interface language --lang asks for; nothing when it is not given (the locale decides).
    std::optional<Language> language;
    // Set when the program is to end at once: the text for standard output (help, version) or,
    // with a status of 2, the usage error for standard error.
    std::optional<int> exitStatus;
    QString message;
};

// The page names of --page, in side-bar order.
QStringList startPageNames();

// Parses the window's arguments (without the program name): --page home|bench|state|rank,
// --lang zh|en, --verbose, --help, --version. Anything else is a usage error that names it. Arguments from
// "--webEngineArgs" on belong to the web engine and are left to it.
StartOptions parseStartOptions(const QStringList& arguments);

} // namespace tarvik
