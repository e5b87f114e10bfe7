#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <mutex>

namespace tarvik::server {

// How many requests one key (a device, an address) may send: `burst` at once, then `perMinute`.
// A rate of 0 turns the limit off.
struct RateLimit {
    double perMinute = 0;
    double burst = 0;
};

// A token bucket per key, safe to use from many threads. Keys whose bucket has refilled are
// forgotten once there are many, so the table stays bounded however many keys pass by.
class RateLimiter final {
public:
    using Clock = std::chrono::steady_clock;

    explicit RateLimiter(RateLimit limit, std::size_t maxKeys = 100'000);

    // Takes one token from `key`'s bucket; false when it is empty.
    bool allow(const QString& key, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };
    void forgetFullBuckets(Clock::time_point now);

    RateLimit m_limit;
    std::size_t m_maxKeys;
    std::mutex m_mutex;
    QHash<QString, Bucket> m_buckets;
};

} // namespace tarvik::server
