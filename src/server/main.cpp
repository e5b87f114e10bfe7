/*
 * Starts the scoring server process and shuts it down. Stop signals are blocked first, then the
 * command line is parsed, with early exits for help and version. For a file database, its folder
 * is made ready. With a copy destination, the database is copied and the process exits. Otherwise
 * it opens the store, raises the descriptor limit and derives the connection cap from it, binds
 * and starts ScoringServer, and waits for SIGINT or SIGTERM. The server holds the store by
 * reference, so it must be destroyed first. Exit status is 2 for bad arguments, 1 for a setup
 * failure and 0 otherwise.
 */
#include "server/ScoreDatabase.h"
#include "server/ScoringServer.h"
#include "server/ServerOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/resource.h>

using namespace tarvik::server;

namespace {

// Flushes after every write, so each line shows up at once even when the stream is a pipe or a
// file and would otherwise be buffered.
void say(FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char* argv[]) {
    // SIGINT and SIGTERM are taken with sigwait below; blocking them first keeps every worker
    // thread, which inherits this mask, from being interrupted by them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // With SIGPIPE ignored, writing to a peer that has closed its socket fails with an error
    // return instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvik-server"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVIK_VERSION));
    QStringList arguments = QCoreApplication::arguments();
    // Drops the program name so the parser sees only the options.
    arguments.removeFirst();
    QString error;
    const auto options = parseServerOptions(arguments, &error);
    if (!options) {
        // Status 2 separates usage errors from the runtime failures below, which return 1.
        say(stderr, QStringLiteral("tarvik-server: %1\nTry 'tarvik-server --help'.\n").arg(error));
        return 2;
    }
    if (options->help) {
        say(stdout, serverUsage());
        return 0;
    }
    if (options->version) {
        say(stdout, QStringLiteral("tarvik-server %1\n").arg(QStringLiteral(TARVIK_VERSION)));
        return 0;
    }

    // A PostgreSQL location has no folder, so only a file path goes through the checks below.
    const bool postgres = isPostgresLocation(options->database);
    if (!postgres) {
        const QString folder = QFileInfo(options->database).absolutePath();
        // Checked before mkpath, so a copy from a missing file does not leave a newly created
        // empty folder behind.
        if (!options->copyTo.isEmpty() && !QFileInfo::exists(options->database)) {
            say(stderr, QStringLiteral("tarvik-server: there is no database at %1 to copy\n").arg(options->database));
            return 1;
        }
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(folder)) {
            say(stderr, QStringLiteral("tarvik-server: cannot create the folder %1\n").arg(folder));
            return 1;
        }
    }
    if (!options->copyTo.isEmpty()) {
        say(stdout, QStringLiteral("tarvik-server: copying %1 into PostgreSQL\n").arg(options->database));
        const bool copied = copyScoreDatabase(options->database, options->copyTo, &error, [](const QString& line) {
            say(stdout, QStringLiteral("tarvik-server: %1\n").arg(line));
        });
        if (!copied) {
            say(stderr, QStringLiteral("tarvik-server: %1\n").arg(error));
            return 1;
        }
        say(stdout, QStringLiteral("tarvik-server: copy complete\n"));
        return 0;
    }
    auto store = openScoreDatabase(options->database, &error);
    if (!store) {
        say(stderr, QStringLiteral("tarvik-server: %1\n").arg(error));
        return 1;
    }

    // Every held connection is a descriptor: take all the process may have.
    rlimit files{};
    // Raises the soft limit to the hard limit. A failing setrlimit is not an error here, because
    // the limit is read again below.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    ServerSettings settings;
    settings.acceptUnsigned = options->acceptUnsigned;
    settings.statisticsIntervalSeconds = options->statisticsIntervalSeconds;
    // Reads the limit again because the raise above may not have taken effect. It keeps 64
    // descriptors back and sets a floor of 16: a limit of 1024 caps connections at 960 or the
    // default if lower, and a limit of 70 gives 6, which the floor raises to 16. An unlimited
    // value leaves the default.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        settings.maxConnections = std::max(16, std::min(settings.maxConnections, int(files.rlim_cur) - 64));
    }
    auto server =
        std::make_unique<ScoringServer>(*store, settings, [](const QString& line) { say(stdout, line + u'\n'); });
    // The log line below prints the port that bind returns, not the requested one.
    const auto port = server->bind(options->host, options->port);
    if (!port || !server->start()) {
        say(stderr, QStringLiteral("tarvik-server: cannot listen on %1:%2\n").arg(options->host).arg(options->port));
        return 1;
    }
    // An IPv6 literal contains colons and must be bracketed in a URL, e.g. ::1 becomes [::1].
    const QString host = options->host.contains(u':') ? u'[' + options->host + u']' : options->host;
    say(stdout, QStringLiteral("tarvik-server: listening on http://%1:%2 (database %3)\n")
                    .arg(host)
                    .arg(*port)
                    .arg(postgres ? QStringLiteral("PostgreSQL") : QFileInfo(options->database).absoluteFilePath()));

    int signal = 0;
    // Because both signals are blocked in every thread, they stay pending until sigwait takes them
    // here.
    sigwait(&stopSignals, &signal);
    say(stdout, QStringLiteral("tarvik-server: stopping on %1\n").arg(signal == SIGINT ? "SIGINT" : "SIGTERM"));
    // Requests in progress finish and are answered; then the store closes and checkpoints its log.
    server.reset();
    // Runs after server.reset() because the server was given *store and must not outlive it.
    store.reset();
    say(stdout, QStringLiteral("tarvik-server: stopped\n"));
    return 0;
}
