// Load on tarvik-server over loopback: several connections send signed score uploads at once;
// prints throughput and latency percentiles, then counts the stored rows to show none was lost.
// Bounded: at most --requests uploads and --seconds of sending.
//
//   build/bench/bench_server_load [--connections 8] [--requests 4000] [--seconds 60]
#include "api/Common.h"
#include "server/ScoringServer.h"
#include "server/SqliteStore.h"

#include <QTemporaryDir>
#include <QUrl>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using namespace tarvik;
using Clock = std::chrono::steady_clock;

namespace {

std::string formBody(const Parameters& fields) {
    QByteArray body;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        body +=
            (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
    }
    return body.toStdString();
}

// The three uploads in turn, as the application builds them.
std::string upload(int n, const SigningKeys& keys) {
    const QString type = n % 3 == 1 ? QStringLiteral("2") : QStringLiteral("1");
    Parameters fields{{"type", type},
                      {"uuid", QStringLiteral("BENCH%1").arg(n % 50)},
                      {"nonce", *Common::randomString(10)},
                      {"time", Common::requestTime()},
                      {"ver", "1.0.0"}};
    fields.insert("sign", Common::signParameters(fields, keys));
    fields.insert({{"userid", "0"}, {"username", "N/A"}, {"fr", "macOS"}, {"cpuname", "Bench CPU @ 3.00GHz"}});
    const QString score = QString::number(1000 + n);
    if (n % 3 == 0) {
        fields.insert({{"singlecore", score}, {"totalscore", score}});
    } else if (n % 3 == 1) {
        fields.insert({{"totalscore", score}, {"size", "16"}, {"channel", "2"}});
    } else {
        fields.insert({{"cpuscore", score}, {"videoscore", "0"}, {"memoryscore", score}, {"diskscore", score}});
    }
    return formBody(fields);
}

int option(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            return std::max(1, std::atoi(argv[i + 1]));
        }
    }
    return fallback;
}

double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) {
        return 0;
    }
    return sorted[std::min(sorted.size() - 1, std::size_t(p / 100.0 * double(sorted.size())))];
}

} // namespace

int main(int argc, char** argv) {
    constexpr const char* usage = "Usage: bench_server_load [--connections N] [--requests N] [--seconds N]\n"
                                  "  Loads an in-process scoring server over loopback with N connections and\n"
                                  "  prints the request rate and latency percentiles (defaults 8, 4000, 60).\n";
    for (int i = 1; i < argc; i += 2) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        const bool known = std::strcmp(argv[i], "--connections") == 0 || std::strcmp(argv[i], "--requests") == 0 ||
                           std::strcmp(argv[i], "--seconds") == 0;
        if (!known || i + 1 >= argc || std::atoi(argv[i + 1]) < 1) {
            std::fprintf(stderr, "bench_server_load: unexpected argument '%s'\n%s", argv[i], usage);
            return 2;
        }
    }
    const int connections = option(argc, argv, "--connections", 8);
    const int requests = option(argc, argv, "--requests", 4000);
    const int seconds = option(argc, argv, "--seconds", 60);

    QTemporaryDir dir;
    QString error;
    auto store = server::SqliteStore::open(dir.path() + QStringLiteral("/scores.sqlite"), &error);
    if (!store) {
        std::fprintf(stderr, "cannot open the store: %s\n", qPrintable(error));
        return 1;
    }
    std::atomic<long> logLines{0};
    auto scoring = std::make_unique<server::ScoringServer>(*store, server::ServerSettings{},
                                                           [&logLines](const QString&) { ++logLines; });
    const auto port = scoring->bind(QStringLiteral("127.0.0.1"), 0);
    if (!port || !scoring->start()) {
        std::fprintf(stderr, "cannot start the server\n");
        return 1;
    }

    const SigningKeys keys = SigningKeys::fromEnvironment();
    std::vector<std::string> bodies;
    bodies.reserve(std::size_t(requests));
    for (int n = 0; n < requests; ++n) {
        bodies.push_back(upload(n, keys));
    }

    std::atomic<int> next{0};
    std::atomic<long> accepted{0}, refused{0}, failed{0};
    std::mutex latencyMutex;
    std::vector<double> latencies;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    const auto started = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < connections; ++c) {
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", *port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            std::vector<double> mine;
            for (int n; (n = next++) < requests && Clock::now() < deadline;) {
                const auto sent = Clock::now();
                const auto result = client.Post("/mac/score/info.ashx", bodies[std::size_t(n)],
                                                "application/x-www-form-urlencoded; charset=UTF-8");
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                if (!result) {
                    ++failed;
                } else if (result->body.find("\"code\":1,") != std::string::npos) {
                    ++accepted;
                } else {
                    ++refused;
                }
            }
            std::lock_guard lock(latencyMutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    }
    for (auto& client : clients) {
        client.join();
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    scoring.reset(); // waits for the requests in progress and the log lines
    const auto counts = store->counts();
    std::sort(latencies.begin(), latencies.end());

    const long rows = counts ? long(counts->scores()) : -1;
    std::printf("connections %d, uploads sent %zu in %.2f s: %.0f uploads/s\n", connections, latencies.size(), elapsed,
                double(latencies.size()) / elapsed);
    std::printf("latency ms: p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", percentile(latencies, 50),
                percentile(latencies, 90), percentile(latencies, 99), latencies.empty() ? 0.0 : latencies.back());
    std::printf("accepted %ld, refused %ld, transport errors %ld; rows stored %ld (cpu %lld, memory %lld, "
                "all-test %lld); log lines %ld\n",
                accepted.load(), refused.load(), failed.load(), rows, counts ? counts->cpuScores : -1,
                counts ? counts->memoryScores : -1, counts ? counts->allTestScores : -1, logLines.load());
    const bool noneLost = rows == accepted.load() && refused.load() == 0 && failed.load() == 0;
    std::printf("%s\n", noneLost ? "none lost: every accepted upload is stored" : "MISMATCH: uploads lost or refused");
    return noneLost ? 0 : 1;
}
