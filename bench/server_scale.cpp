// The scoring server at scale: fills a database through the store with synthetic results, then
// times page GETs over HTTP (p50/p99) and, optionally, signed uploads through one or more
// tarvik-server processes on that database, checking that every accepted upload was stored.
//
//   build/bench/bench_server_scale --results 10000000 --devices 1000000 --db /tmp/scale.sqlite --keep
//   build/bench/bench_server_scale --results 1000000 --devices 100000 --uploads 20000 --servers 2
//       --db 'postgresql://tarvik@/postgres?host=/tmp/pg'
//
// Options (all bounded):
//   --results N     results to store (at most 20,000,000; default 100,000)
//   --devices M     devices they belong to (at most N and 5,000,000; default N / 10)
//   --models K      processor models (default 400)
//   --db PATH|URL   SQLite file or postgresql:// URL (default: a temporary SQLite file)
//   --keep          keep the database; a later run on it with the same --results skips the fill
//   --gets G        GETs per kind of page (default 1000, at most 100,000)
//   --uploads U     signed uploads to send after the GETs (default 0, at most 1,000,000)
//   --servers S     tarvik-server processes that take them, round robin (default 1, at most 8)
//   --connections C client connections sending them (default 8, at most 64)
#include "api/Common.h"
#include "api/DeviceKey.h"
#include "server/ScoreDatabase.h"
#include "server/ScoringServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace tarvik;
using Clock = std::chrono::steady_clock;

namespace {

// Run settings as parsed; devices starts at -1 so that parse can tell an unset --devices from a
// given one and derive it from results afterwards.
struct Options {
    qint64 results = 100000;
    qint64 devices = -1;
    int models = 400;
    QString db;
    bool keep = false;
    int gets = 1000;
    int uploads = 0;
    int servers = 1;
    int connections = 8;
};

// Every exit through here uses status 2, --help included, and the text points to the file's header
// comment instead of listing the options.
[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr, "bench_server_scale: %s\n(see the comment at the top of bench/server_scale.cpp)\n", why);
    std::exit(2);
}

// Accepts text only when strtoll consumed all of it and the value lies in [low, high], otherwise
// exits with status 2; for example "12x" leaves end on 'x' and is refused, and "0" is refused for
// --results, whose low is 1.
qint64 number(const char* text, qint64 low, qint64 high, const char* name) {
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (!end || *end || value < low || value > high) {
        std::fprintf(stderr, "bench_server_scale: %s takes a number from %lld to %lld\n", name, (long long)low,
                     (long long)high);
        std::exit(2);
    }
    return value;
}

// Options are read left to right, so a repeated option keeps its last value. The checks that
// involve two options run after the loop, so --devices may come before or after --results.
Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Advances i past the value it returns, so the for loop's ++i then moves to the next
        // option; a trailing option with no value exits through usage.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                usage("an option lacks its value");
            }
            return argv[++i];
        };
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            usage("usage");
        } else if (!std::strcmp(a, "--results")) {
            o.results = number(value(), 1, 20000000, a);
        } else if (!std::strcmp(a, "--devices")) {
            o.devices = number(value(), 1, 5000000, a);
        } else if (!std::strcmp(a, "--models")) {
            o.models = int(number(value(), 1, 100000, a));
        } else if (!std::strcmp(a, "--db")) {
            o.db = QString::fromLocal8Bit(value());
        } else if (!std::strcmp(a, "--keep")) {
            o.keep = true;
        } else if (!std::strcmp(a, "--gets")) {
            o.gets = int(number(value(), 1, 100000, a));
        } else if (!std::strcmp(a, "--uploads")) {
            o.uploads = int(number(value(), 0, 1000000, a));
        } else if (!std::strcmp(a, "--servers")) {
            o.servers = int(number(value(), 1, 8, a));
        } else if (!std::strcmp(a, "--connections")) {
            o.connections = int(number(value(), 1, 64, a));
        } else {
            usage("unknown option");
        }
    }
    // The default is a tenth of the results but at least one: 100,000 results give 10,000 devices,
    // and 5 results give 1.
    if (o.devices < 0) {
        o.devices = std::max<qint64>(1, o.results / 10);
    }
    // A derived default never exceeds results, so only an explicit --devices can fail here; fill
    // relies on this so that every device gets a result.
    if (o.devices > o.results) {
        usage("--devices cannot exceed --results");
    }
    return o;
}

// A device's identifier: spread over the key space as real serial numbers are.
QString deviceId(qint64 device) {
    // Multiplying by an odd constant modulo 2^64 is one-to-one, so distinct device numbers give
    // distinct identifiers, yet consecutive numbers land far apart; the result is "C" plus 16
    // zero-padded upper-case hex digits.
    const quint64 mixed = quint64(device) * 0x9E3779B97F4A7C15ULL;
    return QStringLiteral("C%1").arg(mixed, 16, 16, QLatin1Char('0')).toUpper();
}

// The digit after "3." is the model modulo 10, so model 123 gives "Bench CPU 123 @ 3.3GHz".
QString modelName(qint64 model) {
    return QStringLiteral("Bench CPU %1 @ 3.%2GHz").arg(model).arg(model % 10);
}

// One synthetic result: the device's model sets the level, the run adds +-20 %.
server::ScoreUpload synthetic(qint64 device, const Options& o, std::mt19937_64& random) {
    // The model depends only on the device, so all of a device's results share one name and one
    // level. For model 3: 3 * 7919 = 23757, modulo 20000 is 3757, so the level is 4757; levels
    // range from 1000 to 20999.
    const qint64 model = device % o.models;
    const double level = 1000.0 + double((model * 7919) % 20000);
    std::uniform_real_distribution<double> spread(0.8, 1.2);
    auto score = [&](double scale) { return qint64(level * scale * spread(random)); };
    // Only the device identifier varies here; the other envelope fields are the same for every
    // synthetic result.
    const server::Envelope e{
        deviceId(device), QString(), 1700000000, QStringLiteral("1.0.0"), QStringLiteral("0"), {}, {}, {}, false};
    const QString name = modelName(model);
    // Cases 0 and 1 both give a CPU upload, so about half the results are CPU results, a quarter
    // memory and a quarter all-test. Each score draws its own spread factor from the same
    // generator after this pick.
    switch (random() % 4) {
    case 0:
    case 1:
        return server::CpuUpload{e, name, score(0.25), score(1.0)};
    case 2:
        return server::MemoryUpload{e, name, score(1.5), 16, 2, {}, {}};
    default:
        return server::AllTestUpload{e, name, score(1.0), 0, score(1.5), score(0.1), {}, {}};
    }
}

// Stores results from index already up to o.results in batches of 20,000 and returns false at the
// first batch the store refuses. The seed includes already, so a resumed fill draws a different
// sequence than a fresh one over the same indices.
bool fill(server::ScoreDatabase& store, const Options& o, qint64 already) {
    constexpr int kBatch = 20000;
    std::mt19937_64 random(20261212 + quint64(already));
    const auto started = Clock::now();
    QList<server::ImportedResult> batch;
    batch.reserve(kBatch);
    // When already is at or above o.results the loop does not run and the fill returns true at
    // once.
    for (qint64 n = already; n < o.results; ++n) {
        // Every device has a result before any has two.
        const qint64 device = n < o.devices ? n : qint64(random() % quint64(o.devices));
        // Timestamps advance one second per thousand results: results 0 to 999 share the base
        // time, 1000 to 1999 get one second more.
        batch.append({synthetic(device, o, random), 1700000000 + n / 1000, {}});
        // The final partial batch is flushed at the last index, so 50,000 results are imported as
        // 20,000, 20,000 and 10,000.
        if (batch.size() == kBatch || n + 1 == o.results) {
            if (!store.importResults(batch)) {
                std::fprintf(stderr, "bench_server_scale: the store refused a batch\n");
                return false;
            }
            batch.clear();
            // True for the one batch whose end falls within 20,000 past a multiple of a million,
            // so progress prints about once per million results and at the end. The rate counts
            // only the results added in this run.
            if ((n + 1) % 1000000 < kBatch || n + 1 == o.results) {
                const double s = std::chrono::duration<double>(Clock::now() - started).count();
                std::printf("  filled %lld of %lld results, %.0f s, %.0f results/s\n", (long long)(n + 1),
                            (long long)o.results, s, double(n + 1 - already) / s);
                std::fflush(stdout);
            }
        }
    }
    return true;
}

// Processor time of all threads of this process in milliseconds, which during timeGets includes
// the in-process scoring server's work.
double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Nearest rank by truncated index, clamped to the last element, so the caller must sort first:
// 1000 samples give index 990 for p99 and 500 for p50, and one sample gives index 0 for any p.
double percentile(std::vector<double>& sorted, double p) {
    if (sorted.empty()) {
        return 0;
    }
    return sorted[std::min(sorted.size() - 1, std::size_t(p / 100.0 * double(sorted.size())))];
}

// Sends count GETs one after another over a single keep-alive connection, timing each request
// without the time path takes to build it. The byte column is the mean body size of the 200
// answers.
void timeGets(int port, const char* label, const std::function<std::string(int)>& path, int count) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    std::vector<double> ms;
    std::size_t bytes = 0;
    int bad = 0;
    const double cpuBefore = processCpuMs();
    for (int i = 0; i < count; ++i) {
        const std::string p = path(i);
        const auto sent = Clock::now();
        const auto result = client.Get(p);
        // Failed and non-200 requests are timed too, so they appear in the percentiles and the
        // maximum.
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        if (!result || result->status != 200) {
            ++bad;
        } else {
            bytes += result->body.size();
        }
    }
    // Processor time of server and client together: what a GET costs apart from waiting for a
    // processor on a busy machine.
    const double cpuPerGet = (processCpuMs() - cpuBefore) / count;
    // count is always at least 1 (gets is at least 1 and the middle-page run uses max(1, gets /
    // 10)), so ms is never empty and ms.back() is the maximum.
    std::sort(ms.begin(), ms.end());
    std::printf(
        "  %-36s p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms  cpu %5.2f ms/GET  (%d GETs, %zu bytes, %d not 200)\n", label,
        percentile(ms, 50), percentile(ms, 99), ms.back(), cpuPerGet, count,
        count > bad ? bytes / std::size_t(count - bad) : 0, bad);
}

// Joins percent-encoded key=value pairs with '&' in the container's iteration order; {"a", "x y"}
// becomes "a=x%20y", and no fields give an empty body.
std::string formBody(const Parameters& fields) {
    QByteArray body;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        body +=
            (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
    }
    return body.toStdString();
}

// The shared keys sign only the five fields present before the sign line; the others are added
// after signing, and the device key then seals the full set, sign included. The upload's second
// alternative gets type "2", every other kind "1".
std::string signedUpload(qint64 device, const Options& o, std::mt19937_64& random, const SigningKeys& keys) {
    const server::ScoreUpload upload = synthetic(device, o, random);
    const QString type = upload.index() == 1 ? QStringLiteral("2") : QStringLiteral("1");
    Parameters fields{{"type", type},
                      {"uuid", deviceId(device)},
                      {"nonce", *Common::randomString(16)},
                      {"time", Common::requestTime()},
                      {"ver", "1.0.0"}};
    fields.insert("sign", Common::signParameters(fields, keys));
    // cpuname uses device % models exactly as synthetic does, so the name matches the model whose
    // level set the scores.
    fields.insert({{"userid", "0"}, {"username", "N/A"}, {"fr", "macOS"}, {"cpuname", modelName(device % o.models)}});
    if (const auto* cpu = std::get_if<server::CpuUpload>(&upload)) {
        fields.insert(
            {{"singlecore", QString::number(cpu->singlecore)}, {"totalscore", QString::number(cpu->totalscore)}});
    } else if (const auto* memory = std::get_if<server::MemoryUpload>(&upload)) {
        fields.insert({{"totalscore", QString::number(memory->totalscore)}, {"size", "16"}, {"channel", "2"}});
    } else {
        const auto& all = std::get<server::AllTestUpload>(upload);
        fields.insert({{"cpuscore", QString::number(all.cpuscore)},
                       {"videoscore", "0"},
                       {"memoryscore", QString::number(all.memoryscore)},
                       {"diskscore", QString::number(all.diskscore)}});
    }
    // The device's own key signs the whole body, as the application does.
    {
        // The key comes from the SHA-256 of the device identifier, so a device gets the same key
        // in every run and every body.
        DeviceKey::fromSeed(QCryptographicHash::hash(deviceId(device).toUtf8(), QCryptographicHash::Sha256))
            ->seal(QStringLiteral("/mac/score/info.ashx"), fields);
    }
    return formBody(fields);
}

// Uploads through `servers` tarvik-server processes on the database; true when none was lost.
bool timeUploads(server::ScoreDatabase& store, const Options& o) {
    std::vector<std::unique_ptr<QProcess>> processes;
    std::vector<int> ports;
    // The log directory and its files are removed when the function returns.
    QTemporaryDir logs;
    for (int s = 0; s < o.servers; ++s) {
        // The server logs a line per request: into a file, so that no full pipe ever stalls it.
        const QString log = logs.filePath(QStringLiteral("server-%1.log").arg(s));
        auto process = std::make_unique<QProcess>();
        process->setStandardOutputFile(log);
        // Port 0 lets the system choose a free port; the loop below reads the chosen one back from
        // the log.
        process->start(QStringLiteral(TARVIK_BUILD_DIR "/tarvik-server"),
                       {"--listen", "127.0.0.1:0", "--db", o.db, "--stats-interval", "0"});
        QRegularExpressionMatch match;
        // Polls the log every 50 ms for at most 200 tries, about ten seconds, opening the file
        // afresh each time because the server keeps appending to it.
        for (int wait = 0; wait < 200 && !match.hasMatch(); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            QFile file(log);
            file.open(QIODevice::ReadOnly);
            match = QRegularExpression(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)"))
                        .match(QString::fromUtf8(file.readAll()));
        }
        if (!match.hasMatch()) {
            process->waitForFinished(100);
            std::fprintf(stderr, "bench_server_scale: tarvik-server did not start: %s\n",
                         process->readAllStandardError().constData());
            return false;
        }
        ports.push_back(match.captured(1).toInt());
        processes.push_back(std::move(process));
    }
    // The row count before the uploads, so that the rows added by them can be compared with the
    // accepted count.
    const auto before = store.counts();
    const SigningKeys keys = SigningKeys::fromEnvironment();
    // A fixed seed makes the devices and scores repeat from run to run; nonces and request times
    // still differ.
    std::mt19937_64 random(77);
    std::vector<std::string> bodies;
    for (int n = 0; n < o.uploads; ++n) {
        // Devices are drawn from [0, devices), all of which a completed fill with the same
        // --devices has stored.
        bodies.push_back(signedUpload(qint64(random() % quint64(o.devices)), o, random, keys));
    }
    // Threads claim upload indices with an atomic post-increment, so each body is sent by exactly
    // one connection.
    std::atomic<int> next{0};
    std::atomic<long> accepted{0}, refused{0}, limited{0}, failed{0};
    const auto started = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < o.connections; ++c) {
        clients.emplace_back([&, c] {
            // Connection c uses server c modulo the server count: 8 connections over 3 servers
            // give them 3, 3 and 2 connections.
            httplib::Client client("127.0.0.1", ports[std::size_t(c) % ports.size()]);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            for (int n; (n = next++) < o.uploads;) {
                const auto result = client.Post("/mac/score/info.ashx", bodies[std::size_t(n)],
                                                "application/x-www-form-urlencoded; charset=UTF-8");
                if (!result) {
                    ++failed;
                } else if (result->body.find("\"code\":1,") != std::string::npos) {
                    ++accepted;
                } else if (result->status == 429) {
                    ++limited;
                } else {
                    ++refused;
                }
            }
        });
    }
    for (auto& client : clients) {
        client.join();
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    for (auto& process : processes) {
        // The servers are stopped and waited for, up to 30 s each, before the rows are counted
        // again.
        process->terminate();
        process->waitForFinished(30000);
    }
    const auto after = store.counts();
    // -1 when either count cannot be read; accepted is never negative, so that reports a mismatch.
    const long stored = before && after ? long(after->scores() - before->scores()) : -1;
    std::printf("uploads: %d sent through %d server process(es) over %d connections in %.2f s: %.0f uploads/s\n",
                o.uploads, o.servers, o.connections, elapsed, double(o.uploads) / elapsed);
    std::printf("  accepted %ld, refused %ld, over the rate limits (429) %ld, transport errors %ld; new rows "
                "stored %ld\n",
                accepted.load(), refused.load(), limited.load(), failed.load(), stored);
    // The servers' rate limits (per device, per address) refuse part of a burst from one address;
    // everything else must be accepted and stored exactly once.
    const bool noneLost = stored == accepted.load() && accepted.load() + limited.load() == o.uploads;
    std::printf("  %s\n", noneLost ? "none lost: every upload not over a rate limit was accepted and stored once"
                                   : "MISMATCH: uploads lost, refused or stored twice");
    return noneLost;
}

} // namespace

// Runs in order: parse, open the store, fill, refresh the statistics, time GETs against an
// in-process server, optionally time uploads through separate processes, then close the store and
// clean up.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Line buffering makes progress lines appear one at a time even when stdout is a pipe or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options o = parse(argc, argv);
    // Made on every run, but used only when --db is not given.
    QTemporaryDir temporary;
    if (o.db.isEmpty()) {
        o.db = temporary.path() + QStringLiteral("/scale.sqlite");
    }
    const bool postgres = server::isPostgresLocation(o.db);
    // A file that existed before the run is never removed at the end, even without --keep.
    const bool existed = !postgres && QFile::exists(o.db);
    std::printf("database: %s; %lld results of %lld devices, %d models\n", postgres ? "PostgreSQL" : qPrintable(o.db),
                (long long)o.results, (long long)o.devices, o.models);

    QString error;
    auto store = server::openScoreDatabase(o.db, &error);
    if (!store) {
        std::fprintf(stderr, "bench_server_scale: %s\n", qPrintable(error));
        return 1;
    }
    const auto counts = store->counts();
    // When the counts cannot be read, present is 0 and the fill starts at index 0.
    const qint64 present = counts ? counts->scores() : 0;
    if (present > 0) {
        std::printf("reusing %lld stored results%s\n", (long long)present,
                    present >= o.results ? "; nothing to fill" : "");
    }
    if (!fill(*store, o, present)) {
        return 1;
    }
    auto refreshStarted = Clock::now();
    if (!store->refreshStatistics(QDateTime::currentSecsSinceEpoch(), true)) {
        std::fprintf(stderr, "bench_server_scale: the statistics refresh failed\n");
        return 1;
    }
    std::printf("statistics refresh (background work, never per request): %.2f s\n",
                std::chrono::duration<double>(Clock::now() - refreshStarted).count());

    {
        // The in-process server lives only in this block, so it is gone before the upload servers
        // start on the same database.
        server::ServerSettings settings;
        settings.statisticsIntervalSeconds = 0;
        server::ScoringServer scoring(*store, settings, nullptr);
        // Port 0 again: bind returns the port it got, and an empty result or a failed start ends
        // the run with status 1.
        const auto port = scoring.bind(QStringLiteral("127.0.0.1"), 0);
        if (!port || !scoring.start()) {
            std::fprintf(stderr, "bench_server_scale: cannot start the server\n");
            return 1;
        }
        const auto board = store->boardPage(server::Board::CpuMulti, 0, 1);
        // The page count is entries / 50 rounded up, so 1234 entries give 25 pages; an empty or
        // unreadable board counts as one page.
        const qint64 pages = board && board->entries > 0 ? (board->entries + 49) / 50 : 1;
        // One generator serves both the random-page and the random-device GETs, drawn in that
        // order.
        std::mt19937_64 random(5);
        std::printf("page GETs over HTTP, one keep-alive connection, sequential:\n");
        timeGets(
            *port, "/rank/index.asp (ranking page)", [](int) { return std::string("/rank/index.asp"); }, o.gets);
        timeGets(
            *port, "/api/v1/rank?board=cpu&page=1", [](int) { return std::string("/api/v1/rank?board=cpu&page=1"); },
            o.gets);
        timeGets(
            *port, "/api/v1/rank pages 1-20 of 5 boards",
            [&](int i) {
                // Boards rotate with i, and each GET draws a page from 1 to 20.
                static const char* boards[] = {"overall", "cpu", "cpu-single", "memory", "disk"};
                return QStringLiteral("/api/v1/rank?board=%1&page=%2")
                    .arg(QLatin1String(boards[i % 5]))
                    .arg(1 + random() % 20)
                    .toStdString();
            },
            o.gets);
        // With 25 pages the middle is page 12; fewer than two pages give page 1. This page is
        // fetched only a tenth as often, at least once.
        const qint64 middle = std::max<qint64>(1, pages / 2);
        timeGets(
            *port, qPrintable(QStringLiteral("/api/v1/rank cpu page %1 (middle)").arg(middle)),
            [&](int) { return QStringLiteral("/api/v1/rank?board=cpu&page=%1").arg(middle).toStdString(); },
            std::max(1, o.gets / 10));
        timeGets(
            *port, "/api/v1/models?page=1..3",
            [](int i) { return QStringLiteral("/api/v1/models?page=%1").arg(1 + i % 3).toStdString(); }, o.gets);
        timeGets(
            *port, "/api/v1/devices/<random device>",
            [&](int) {
                return QStringLiteral("/api/v1/devices/%1")
                    .arg(deviceId(qint64(random() % quint64(o.devices))))
                    .toStdString();
            },
            o.gets);
    }

    bool ok = true;
    if (o.uploads > 0) {
        ok = timeUploads(*store, o);
    }
    // The store is closed before its file may be removed.
    store.reset();
    // PostgreSQL databases are never touched here; an SQLite file is kept with --keep and
    // otherwise removed only if this run created it.
    if (o.keep && !postgres) {
        std::printf("kept %s\n", qPrintable(o.db));
    } else if (!o.keep && !postgres && !existed) {
        QFile::remove(o.db);
    }
    // When --keep applies to the default file inside the temporary directory, the directory is
    // left in place so that the file survives.
    if (o.keep && !postgres && temporary.path() == QFileInfo(o.db).absolutePath()) {
        temporary.setAutoRemove(false);
    }
    // Status 1 only when uploads were lost or did not match; without --uploads a completed run
    // returns 0.
    return ok ? 0 : 1;
}
