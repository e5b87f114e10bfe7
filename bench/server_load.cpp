// Load on tarvik-server over loopback: several connections send signed score uploads (the MD5
// "sign" and the device's whole-body signature) at once; prints throughput and latency
// percentiles, then counts the stored rows to show none was lost. With --slow N the same load
// runs a second time while N slow clients (bench/SlowClients.h) hold connections open, and both
// figures are printed side by side. Bounded: at most --requests uploads and --seconds of sending
// per phase, at most 5,000 slow connections.
//
//   build/bench/bench_server_load [--connections 8] [--requests 4000] [--seconds 60] [--slow 1000]
#include "SlowClients.h"

#include "api/BodySignature.h"
#include "api/Common.h"
#include "api/DeviceKey.h"
#include "server/ScoreDatabase.h"
#include "server/ScoringServer.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QUrl>

#include <httplib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace tarvik;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kDevices = 50;
const char kPath[] = "/mac/score/info.ashx";

std::string formBody(const Parameters& fields) {
    QByteArray body;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        body +=
            (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
    }
    return body.toStdString();
}

// The three uploads in turn, as the application builds them, each device signing with its key.
std::string upload(int n, const SigningKeys& keys, const std::vector<std::unique_ptr<DeviceKey>>& devices) {
    // The upload's kind follows n modulo 3 and its device follows n modulo kDevices; for example n
    // = 53 gives 53 % 3 = 2, so type "1" with the cpu, memory and disk score fields, sent as
    // device 3.
    const QString type = n % 3 == 1 ? QStringLiteral("2") : QStringLiteral("1");
    const int device = n % kDevices;
    // Only these five fields exist when the MD5 sign is computed, so the fields inserted after it
    // are outside that signature; moving the later inserts above it would change what is signed.
    Parameters fields{{"type", type},
                      {"uuid", QStringLiteral("BENCH%1").arg(device)},
                      {"nonce", *Common::randomString(10)},
                      {"time", Common::requestTime()},
                      {"ver", "1.0.0"}};
    fields.insert("sign", Common::signParameters(fields, keys));
    fields.insert({{"userid", "0"}, {"username", "N/A"}, {"fr", "macOS"}, {"cpuname", "Bench CPU @ 3.00GHz"}});
    // Scores run from 1000 to 4999; n = 4001 gives 1000 + 1 = 1001.
    const QString score = QString::number(1000 + n % 4000);
    if (n % 3 == 0) {
        fields.insert({{"singlecore", score}, {"totalscore", score}});
    } else if (n % 3 == 1) {
        fields.insert({{"totalscore", score}, {"size", "16"}, {"channel", "2"}});
    } else {
        fields.insert({{"cpuscore", score}, {"videoscore", "0"}, {"memoryscore", score}, {"diskscore", score}});
    }
    // Sealing comes after every field, sign included, is in place, and uses the same path the
    // clients post to.
    devices[std::size_t(device)]->seal(QString::fromLatin1(kPath), fields);
    return formBody(fields);
}

// Only a name followed by a value counts, so a name in the last position is ignored, and the first
// match wins; atoi turns non-numbers into 0 and negatives are raised to 0, so "--slow -5" skips
// the slow phase.
int option(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            return std::max(0, std::atoi(argv[i + 1]));
        }
    }
    return fallback;
}

// Picks the value at floor(p% of the count), capped at the last index; with 4000 sorted latencies
// p99 reads index 3960 and p50 index 2000. An empty phase reports 0.
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) {
        return 0;
    }
    return sorted[std::min(sorted.size() - 1, std::size_t(p / 100.0 * double(sorted.size())))];
}

// latencies holds one entry per attempted upload, transport failures included, so rate() counts
// every attempt, not only accepted ones.
struct Phase {
    double seconds = 0;
    std::vector<double> latencies;
    long accepted = 0;
    long refused = 0;
    long failed = 0;
    double rate() const { return seconds > 0 ? double(latencies.size()) / seconds : 0; }
};

// The atomic counter hands each body to exactly one thread. Each thread keeps one keep-alive
// client, so the server sees exactly `connections` connections. A phase ends when the bodies run
// out or the deadline passes; a request already sent still finishes.
Phase runPhase(int port, int connections, const std::vector<std::string>& bodies, int seconds) {
    Phase phase;
    std::atomic<std::size_t> next{0};
    std::atomic<long> accepted{0}, refused{0}, failed{0};
    std::mutex latencyMutex;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    const auto started = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < connections; ++c) {
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            std::vector<double> mine;
            // next++ runs before the deadline test, so a body taken after the deadline is dropped
            // rather than sent.
            for (std::size_t n; (n = next++) < bodies.size() && Clock::now() < deadline;) {
                const auto sent = Clock::now();
                const auto result = client.Post(kPath, bodies[n], "application/x-www-form-urlencoded; charset=UTF-8");
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                if (!result) {
                    ++failed;
                } else if (result->body.find("\"code\":1,") != std::string::npos) {
                    ++accepted;
                } else {
                    ++refused;
                }
            }
            // Each thread collects latencies privately and merges once at its end, so the lock
            // stays out of the timed loop.
            std::lock_guard lock(latencyMutex);
            phase.latencies.insert(phase.latencies.end(), mine.begin(), mine.end());
        });
    }
    for (auto& client : clients) {
        client.join();
    }
    // Measured after every join, so the phase time includes the slowest thread's last request.
    phase.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    // Sorting here serves both percentile() and print(), which takes the maximum as the last
    // element.
    std::sort(phase.latencies.begin(), phase.latencies.end());
    phase.accepted = accepted;
    phase.refused = refused;
    phase.failed = failed;
    return phase;
}

void print(const char* name, const Phase& phase) {
    std::printf("%-26s %6zu uploads in %6.2f s: %7.0f uploads/s   latency ms p50 %6.2f  p99 %6.2f  max %7.2f"
                "   (accepted %ld, refused %ld, transport errors %ld)\n",
                name, phase.latencies.size(), phase.seconds, phase.rate(), percentile(phase.latencies, 50),
                percentile(phase.latencies, 99), phase.latencies.empty() ? 0.0 : phase.latencies.back(), phase.accepted,
                phase.refused, phase.failed);
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: bench_server_load [--connections 8] [--requests 4000] [--seconds 60] [--slow N<=5000] "
                        "[--interval-ms 2000]\n");
            return 0;
        }
    }
    // Bounds: connections and requests at least 1, seconds 1 to 600, at most 5000 slow clients,
    // interval 10 to 60000 ms.
    const int connections = std::max(1, option(argc, argv, "--connections", 8));
    const int requests = std::max(1, option(argc, argv, "--requests", 4000));
    const int seconds = std::clamp(option(argc, argv, "--seconds", 60), 1, 600);
    const int slow = std::min(5000, option(argc, argv, "--slow", 0));
    const int interval = std::clamp(option(argc, argv, "--interval-ms", 2000), 10, 60000);

    // Slow sockets and the server's own ends of them live in this one process, so the soft
    // descriptor limit is raised to the hard one; a failure here is ignored.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    QTemporaryDir dir;
    QString error;
    auto store = server::openScoreDatabase(dir.path() + QStringLiteral("/scores.sqlite"), &error);
    if (!store) {
        std::fprintf(stderr, "cannot open the store: %s\n", qPrintable(error));
        return 1;
    }
    // timedOut counts server log lines containing " 408 ", which the final report shows as slow
    // requests cut off.
    std::atomic<long> logLines{0}, timedOut{0};
    server::ServerSettings settings;
    // One address sends thousands of uploads a second here: the abuse limits would measure themselves.
    settings.perDevice = {};
    settings.perAddress = {};
    auto scoring = std::make_unique<server::ScoringServer>(*store, settings, [&](const QString& line) {
        ++logLines;
        if (line.contains(QLatin1String(" 408 "))) {
            ++timedOut;
        }
    });
    // Port 0 lets the system pick a free loopback port, which every later step reads from the
    // returned value.
    const auto port = scoring->bind(QStringLiteral("127.0.0.1"), 0);
    if (!port || !scoring->start()) {
        std::fprintf(stderr, "cannot start the server\n");
        return 1;
    }

    const SigningKeys keys = SigningKeys::fromEnvironment();
    std::vector<std::unique_ptr<DeviceKey>> devices;
    // Each device key is seeded from the SHA-256 of its decimal index, so device d signs the same
    // way on every run.
    for (int d = 0; d < kDevices; ++d) {
        devices.push_back(
            DeviceKey::fromSeed(QCryptographicHash::hash(QByteArray::number(d), QCryptographicHash::Sha256)));
    }
    // Called once per phase, so each phase gets new nonces and request times. Bodies are built
    // before runPhase starts its clock, which keeps signing out of the measured throughput.
    auto makeBodies = [&] {
        std::vector<std::string> bodies;
        bodies.reserve(std::size_t(requests));
        for (int n = 0; n < requests; ++n) {
            bodies.push_back(upload(n, keys, devices));
        }
        return bodies;
    };

    std::printf("tarvik-server on 127.0.0.1:%d, %d connections, %d uploads per phase\n", *port, connections, requests);
    const Phase plain = runPhase(*port, connections, makeBodies(), seconds);
    print("without slow clients", plain);
    long accepted = plain.accepted;
    bool clean = plain.refused == 0 && plain.failed == 0;

    if (slow > 0) {
        bench::SlowClients clients(std::uint16_t(*port), slow, std::chrono::milliseconds(interval));
        clients.start();
        // Waits at most 200 × 50 ms = 10 s for both the generator and the server to reach the
        // target, then measures anyway.
        for (int i = 0; i < 200 && (clients.held() < slow || scoring->connectionCount() < slow); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const int heldBefore = scoring->connectionCount();
        const Phase held = runPhase(*port, connections, makeBodies(), seconds);
        const int heldAfter = scoring->connectionCount();
        clients.stop();
        char name[64];
        std::snprintf(name, sizeof name, "with %d slow clients", slow);
        print(name, held);
        std::printf("server connections open: %d before, %d after the loaded phase; slow requests cut off at "
                    "the deadline so far: %ld (reopened by the generator)\n",
                    heldBefore, heldAfter, timedOut.load());
        std::printf("throughput with slow clients: %.1f %% of the plain run\n",
                    plain.rate() > 0 ? 100.0 * held.rate() / plain.rate() : 0.0);
        accepted += held.accepted;
        clean = clean && held.refused == 0 && held.failed == 0;
    }

    scoring.reset(); // waits for the requests in progress and the log lines
    const auto counts = store->counts();
    // A failed count gives -1, which can never equal the accepted total, so it reports a mismatch.
    const long rows = counts ? long(counts->scores()) : -1;
    std::printf("rows stored %ld (cpu %lld, memory %lld, all-test %lld); log lines %ld\n", rows,
                counts ? counts->cpuScores : -1, counts ? counts->memoryScores : -1,
                counts ? counts->allTestScores : -1, logLines.load());
    // Success needs the stored rows to equal the uploads accepted in both phases together, with no
    // refusals or transport errors in either; only then is the exit status 0.
    const bool noneLost = rows == accepted && clean;
    std::printf("%s\n", noneLost ? "none lost: every accepted upload is stored" : "MISMATCH: uploads lost or refused");
    return noneLost ? 0 : 1;
}
