/*
 * Limits requests per key with token buckets. allow refills a key's bucket for the time since its
 * last update and then spends one token from it. When a new key would push the table past
 * m_maxKeys, forgetFullBuckets trims the table first; it runs inside allow's lock, so all bucket
 * state in m_buckets is touched only under m_mutex.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <vector>

namespace tarvik::server {

// A maxKeys of 0 is raised to 1, so the table can always hold the key being asked about.
RateLimiter::RateLimiter(RateLimit limit, std::size_t maxKeys)
    : m_limit(limit)
    , m_maxKeys(std::max<std::size_t>(1, maxKeys)) {}

bool RateLimiter::allow(const QString& key, Clock::time_point now) {
    // A rate of 0 or less turns limiting off entirely; no bucket is made and the lock is not
    // taken.
    if (m_limit.perMinute <= 0) {
        return true;
    }
    // For example, with perMinute 60 and burst 5, perSecond is 1: a new key starts with 5 tokens,
    // five requests pass at once, then about one more each second. A burst below 1 still allows
    // one request.
    const double capacity = std::max(1.0, m_limit.burst);
    const double perSecond = m_limit.perMinute / 60.0;
    std::lock_guard lock(m_mutex);
    auto it = m_buckets.find(key);
    if (it == m_buckets.end()) {
        if (std::size_t(m_buckets.size()) >= m_maxKeys) {
            forgetFullBuckets(now);
        }
        it = m_buckets.insert(key, Bucket{capacity, now});
    }
    Bucket& bucket = it.value();
    const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
    // A clock reading earlier than the last update gives a negative elapsed time, which counts as
    // zero, and updated never moves backwards.
    bucket.tokens = std::min(capacity, bucket.tokens + std::max(0.0, elapsed) * perSecond);
    bucket.updated = std::max(bucket.updated, now);
    if (bucket.tokens < 1) {
        return false;
    }
    bucket.tokens -= 1;
    return true;
}

void RateLimiter::forgetFullBuckets(Clock::time_point now) {
    const double capacity = std::max(1.0, m_limit.burst);
    const double perSecond = m_limit.perMinute / 60.0;
    // A bucket that would be full by now behaves exactly like a fresh one, so dropping it changes
    // no answer.
    m_buckets.removeIf([&](const auto& entry) {
        const double elapsed = std::chrono::duration<double>(now - entry.value().updated).count();
        return entry.value().tokens + elapsed * perSecond >= capacity;
    });
    // Still full of busy keys: the oldest half goes, which at worst lets them start afresh.
    if (std::size_t(m_buckets.size()) >= m_maxKeys) {
        std::vector<Clock::time_point> times;
        times.reserve(std::size_t(m_buckets.size()));
        for (const Bucket& bucket : std::as_const(m_buckets)) {
            times.push_back(bucket.updated);
        }
        // Every key updated at or before the median time is removed, so at least half go, and more
        // when update times tie.
        auto middle = times.begin() + std::ptrdiff_t(times.size() / 2);
        std::nth_element(times.begin(), middle, times.end());
        const Clock::time_point cut = *middle;
        m_buckets.removeIf([cut](const auto& entry) { return entry.value().updated <= cut; });
    }
}

} // namespace tarvik::server
