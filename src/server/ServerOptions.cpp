/*
 * Turns tarvik-server's arguments into ServerOptions. A Parser bundles the QCommandLineParser with
 * every option and fills the listen and db help texts from defaultServerOptions().
 * parseServerOptions() starts from those defaults and overwrites a field only when its option is
 * given, checking each value on the way. The first bad value ends parsing with a message in
 * `error` and no options. serverUsage() builds a fresh Parser only to render its help text.
 */
#include "server/ServerOptions.h"

#include "api/ApiConfig.h"
#include "server/ScoreDatabase.h"

#include <QCommandLineParser>
#include <QDir>
#include <QUrl>
#include <QtGlobal>

namespace tarvik::server {

namespace {

// "HOST:PORT", "[IPv6]:PORT"; port 0 asks for a free one.
bool parseListen(const QString& text, QString& host, int& port) {
    // The last colon splits host from port, so IPv6 colons stay in the host. For example,
    // "[::1]:8080" splits at index 5 into "[::1]", stripped to "::1", and port 8080. A result of
    // -1 (no colon) or 0 (":80", empty host) is refused.
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0) {
        return false;
    }
    host = text.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']')) {
        host = host.mid(1, host.size() - 2);
    }
    bool ok = false;
    // toInt fails on an empty or non-numeric port, so "host:" is refused. The port must be 0 to
    // 65535.
    port = text.mid(colon + 1).toInt(&ok);
    return ok && !host.isEmpty() && port >= 0 && port <= 65535;
}

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption listen{QStringLiteral("listen"),
                              QStringLiteral("Address to serve on (default %1; port 0 takes a free port)."),
                              QStringLiteral("HOST:PORT")};
    QCommandLineOption db{QStringLiteral("db"),
                          QStringLiteral("SQLite database file, created when missing (default %1), or a "
                                         "postgresql://USER@HOST/NAME URL (?host=/socket/folder for a local socket)."),
                          QStringLiteral("PATH|URL")};
    QCommandLineOption copyTo{QStringLiteral("copy-to"),
                              QStringLiteral("Copy the SQLite database of --db into this empty PostgreSQL database "
                                             "and exit."),
                              QStringLiteral("URL")};
    QCommandLineOption statistics{QStringLiteral("stats-interval"),
                                  QStringLiteral("Seconds between refreshes of the model statistics and percentiles "
                                                 "(default 60; 0 never refreshes)."),
                                  QStringLiteral("SECONDS")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the version and exit.")};
    QCommandLineOption acceptUnsigned{QStringLiteral("accept-unsigned"),
                                      QStringLiteral("Take requests without a device signature from devices with no "
                                                     "key bound (older clients); they are stored and never ranked.")};

    // The %1 in the listen and db descriptions is filled here, so the help shows the defaults that
    // apply.
    Parser() {
        const ServerOptions defaults = defaultServerOptions();
        listen.setDescription(listen.description().arg(defaults.host + u':' + QString::number(defaults.port)));
        db.setDescription(db.description().arg(defaults.database));
        parser.setApplicationDescription(
            QStringLiteral("The Tarvik scoring server: stores device reports and score uploads, serves the ranking "
                           "pages and the JSON API (/api/v1/rank, /api/v1/models, /api/v1/devices/UUID).\n"
                           "Environment: TARVIK_SIGN_PREFIX, TARVIK_SIGN_SUFFIX (the signing literals); "
                           "TARVIK_ADMIN_TOKEN (the operator's token for GET /admin/quarantine, sent as "
                           "\"Authorization: Bearer TOKEN\"; unset turns the list off).\n"
                           "Stops cleanly on SIGINT or SIGTERM."));
        // A single dash before a word names a long option, so -db works like --db.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({listen, db, copyTo, statistics, acceptUnsigned, help, version});
    }
};

} // namespace

QString defaultDatabasePath() {
    // An unset or empty XDG_DATA_HOME falls back to ~/.local/share under the home folder.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty()) {
        data = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return data + QStringLiteral("/Tarvik/scores.sqlite");
}

ServerOptions defaultServerOptions() {
    const QUrl base(QString::fromLatin1(kDefaultApiBase));
    ServerOptions options;
    options.host = base.host();
    // port(80) answers 80 when the default API URL names no port.
    options.port = base.port(80);
    options.database = defaultDatabasePath();
    return options;
}

std::optional<ServerOptions> parseServerOptions(const QStringList& arguments, QString* error) {
    Parser p;
    // The placeholder program name is needed because parse() treats the first element as the
    // program and skips it.
    if (!p.parser.parse(QStringList{QStringLiteral("tarvik-server")} + arguments)) {
        *error = p.parser.errorText();
        return std::nullopt;
    }
    if (!p.parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument '%1'").arg(p.parser.positionalArguments().first());
        return std::nullopt;
    }
    ServerOptions options = defaultServerOptions();
    options.help = p.parser.isSet(p.help);
    options.version = p.parser.isSet(p.version);
    options.acceptUnsigned = p.parser.isSet(p.acceptUnsigned);
    // If parsing fails, parseListen may already have written host or port, but the options are
    // discarded then.
    if (p.parser.isSet(p.listen) && !parseListen(p.parser.value(p.listen), options.host, options.port)) {
        *error = QStringLiteral("--listen takes HOST:PORT, not '%1'").arg(p.parser.value(p.listen));
        return std::nullopt;
    }
    if (p.parser.isSet(p.db)) {
        options.database = p.parser.value(p.db);
        // An empty --db value is refused rather than quietly falling back to the default file.
        if (options.database.isEmpty()) {
            *error = QStringLiteral("--db needs a file path or a postgresql:// URL");
            return std::nullopt;
        }
    }
    // The copy goes from SQLite to PostgreSQL only. Without --db the source is the default SQLite
    // file, which passes the second check.
    if (p.parser.isSet(p.copyTo)) {
        options.copyTo = p.parser.value(p.copyTo);
        if (!isPostgresLocation(options.copyTo)) {
            *error = QStringLiteral("--copy-to takes a postgresql:// URL");
            return std::nullopt;
        }
        if (isPostgresLocation(options.database)) {
            *error = QStringLiteral("--copy-to copies from a SQLite file: give it with --db PATH");
            return std::nullopt;
        }
    }
    if (p.parser.isSet(p.statistics)) {
        bool ok = false;
        options.statisticsIntervalSeconds = p.parser.value(p.statistics).toInt(&ok);
        // The interval is 0 to 86400 seconds. With 0, ScoringServer starts no refresher thread.
        if (!ok || options.statisticsIntervalSeconds < 0 || options.statisticsIntervalSeconds > 86400) {
            *error = QStringLiteral("--stats-interval takes a number of seconds from 0 to 86400");
            return std::nullopt;
        }
    }
    return options;
}

QString serverUsage() {
    Parser p;
    return p.parser.helpText();
}

} // namespace tarvik::server
