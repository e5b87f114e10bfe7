#pragma once

// Slow clients for the scoring server's benchmarks: connections to a loopback port that send the
// start of a request and then one header line every interval, never finishing it. A connection
// the server closes is opened again, so the count held stays at the target. Loopback only.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace tarvik::bench {

class SlowClients final {
public:
    SlowClients(std::uint16_t port, int count, std::chrono::milliseconds interval)
        : m_port(port)
        , m_count(count)
        , m_interval(interval) {}
    ~SlowClients() { stop(); }
    SlowClients(const SlowClients&) = delete;
    SlowClients& operator=(const SlowClients&) = delete;

    void start() {
        m_running = true;
        m_thread = std::thread([this] { run(); });
    }
    void stop() {
        m_running = false;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    // Connections open now, and how many the server has closed so far.
    int held() const { return m_held.load(); }
    long closedByServer() const { return m_closed.load(); }

private:
    int open() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return -1;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        static const char start[] = "POST /mac/score/info.ashx HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                    "Content-Type: application/x-www-form-urlencoded\r\n";
        ::send(fd, start, sizeof start - 1, MSG_NOSIGNAL);
        return fd;
    }

    static bool closed(int fd) {
        char buffer[1024];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                continue; // an answer (a 408 or 503): the close follows
            }
            return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }

    void run() {
        std::vector<int> sockets;
        sockets.reserve(std::size_t(m_count));
        // Open gradually, so the listen queue is not the thing measured.
        for (int i = 0; i < m_count && m_running; ++i) {
            sockets.push_back(open());
            if (i % 100 == 99) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        auto next = std::chrono::steady_clock::now();
        long line = 0;
        while (m_running) {
            int held = 0;
            for (int& fd : sockets) {
                if (fd >= 0 && closed(fd)) {
                    ::close(fd);
                    fd = -1;
                    ++m_closed;
                }
                if (fd < 0) {
                    fd = open();
                }
                if (fd >= 0) {
                    const std::string header = "X-Slow-" + std::to_string(line % 1000) + ": 1\r\n";
                    ::send(fd, header.data(), header.size(), MSG_NOSIGNAL);
                    ++held;
                }
            }
            ++line;
            m_held = held;
            next += m_interval;
            while (m_running && std::chrono::steady_clock::now() < next) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        for (int fd : sockets) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        m_held = 0;
    }

    std::uint16_t m_port;
    int m_count;
    std::chrono::milliseconds m_interval;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_held{0};
    std::atomic<long> m_closed{0};
    std::thread m_thread;
};

} // namespace tarvik::bench
