// Holds slow connections open against a scoring server on this machine: each sends the start of
// a request and then one header line every interval, never finishing; a connection the server
// closes is opened again. Prints the count held once a second. Loopback only, bounded in count
// and time.
//
//   build/bench/bench_slow_clients --port PORT [--connections 1000] [--interval-ms 2000] [--seconds 30]
#include "SlowClients.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int option(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            return std::atoi(argv[i + 1]);
        }
    }
    return fallback;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: bench_slow_clients --port PORT [--connections N<=5000] [--interval-ms MS] "
                        "[--seconds S<=600]\nConnects to 127.0.0.1 only.\n");
            return 0;
        }
    }
    const int port = option(argc, argv, "--port", 0);
    const int connections = std::clamp(option(argc, argv, "--connections", 1000), 1, 5000);
    const int interval = std::clamp(option(argc, argv, "--interval-ms", 2000), 10, 60000);
    const int seconds = std::clamp(option(argc, argv, "--seconds", 30), 1, 600);
    if (port <= 0 || port > 65535) {
        std::fprintf(stderr, "bench_slow_clients: --port PORT is required (a server on 127.0.0.1)\n");
        return 2;
    }
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    tarvik::bench::SlowClients clients(std::uint16_t(port), connections, std::chrono::milliseconds(interval));
    clients.start();
    for (int s = 0; s < seconds; ++s) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::printf("%3d s: %d slow connections held, %ld closed by the server so far\n", s + 1, clients.held(),
                    clients.closedByServer());
        std::fflush(stdout);
    }
    clients.stop();
    return 0;
}
