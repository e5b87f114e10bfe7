#include "server/ServerOptions.h"

#include "api/ApiConfig.h"

#include <QDir>
#include <QUrl>
#include <QtGlobal>

namespace tarvik::server {

namespace {

// "HOST:PORT", "[IPv6]:PORT"; port 0 asks for a free one.
bool parseListen(const QString& text, QString& host, int& port) {
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0) {
        return false;
    }
    host = text.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']')) {
        host = host.mid(1, host.size() - 2);
    }
    bool ok = false;
    port = text.mid(colon + 1).toInt(&ok);
    return ok && !host.isEmpty() && port >= 0 && port <= 65535;
}

} // namespace

QString defaultDatabasePath() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty()) {
        data = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return data + QStringLiteral("/Tarvik/scores.sqlite");
}

ServerOptions defaultServerOptions() {
    const QUrl base(QString::fromLatin1(kDefaultApiBase));
    return ServerOptions{base.host(), base.port(80), defaultDatabasePath(), false, false};
}

std::optional<ServerOptions> parseServerOptions(const QStringList& arguments, QString* error) {
    ServerOptions options = defaultServerOptions();
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.help = true;
            continue;
        }
        if (argument == QLatin1String("--accept-unsigned")) {
            options.acceptUnsigned = true;
            continue;
        }
        if (argument != QLatin1String("--listen") && argument != QLatin1String("--db")) {
            *error = QStringLiteral("unknown option '%1'").arg(argument);
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            *error = QStringLiteral("%1 needs a value").arg(argument);
            return std::nullopt;
        }
        const QString& value = arguments[++i];
        if (argument == QLatin1String("--db")) {
            if (value.isEmpty()) {
                *error = QStringLiteral("--db needs a file path");
                return std::nullopt;
            }
            options.databasePath = value;
        } else if (!parseListen(value, options.host, options.port)) {
            *error = QStringLiteral("--listen takes HOST:PORT, not '%1'").arg(value);
            return std::nullopt;
        }
    }
    return options;
}

QString serverUsage() {
    const ServerOptions defaults = defaultServerOptions();
    return QStringLiteral("Usage: tarvik-server [--listen HOST:PORT] [--db PATH] [--accept-unsigned]\n"
                          "  --listen HOST:PORT  address to serve on (default %1:%2; port 0 takes a free port)\n"
                          "  --db PATH           SQLite database file, created when missing (default %3)\n"
                          "  --accept-unsigned   take requests without a device signature from devices with no\n"
                          "                      key bound (older clients); they are stored and never ranked\n"
                          "Environment: TARVIK_SIGN_PREFIX, TARVIK_SIGN_SUFFIX (the signing literals);\n"
                          "TARVIK_ADMIN_TOKEN (the operator's token for GET /admin/quarantine, sent as\n"
                          "\"Authorization: Bearer TOKEN\"; unset turns the list off).\n"
                          "Stops cleanly on SIGINT or SIGTERM.\n")
        .arg(defaults.host)
        .arg(defaults.port)
        .arg(defaults.databasePath);
}

} // namespace tarvik::server
