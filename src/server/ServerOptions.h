#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvik::server {

// tarvik-server's command line.
struct ServerOptions {
    QString host;
    int port = 0;
    // A SQLite file path or a postgresql:// URL.
    QString database;
    // Set: copy `database` (SQLite) into this database and exit instead of serving.
    QString copyTo;
    int statisticsIntervalSeconds = 60;
    bool help = false;
    bool version = false;
    // Take requests without a device signature (old clients); they are stored, never ranked.
    bool acceptUnsigned = false;
};

// The default database file: $XDG_DATA_HOME/Tarvik/scores.sqlite, ~/.local/share when unset.
QString defaultDatabasePath();
// The listening address the application talks to by default, as host and port.
ServerOptions defaultServerOptions();

// Parses the arguments after the program name; nothing (and `error` set) on a bad one.
std::optional<ServerOptions> parseServerOptions(const QStringList& arguments, QString* error);

QString serverUsage();

} // namespace tarvik::server
