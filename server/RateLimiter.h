// Per-key token buckets: a steady rate with a burst allowance, sharded to keep lock contention low.
#pragma once

#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rewardserver {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // pPerSecond 0 switches limiting off.
    RateLimiter(double pPerSecond, double pBurst) : mPerSecond(pPerSecond), mBurst(pBurst) {}

    // Takes one token for the key; false when none is left.
    bool Allow(const std::string& pKey, Clock::time_point pNow = Clock::now());

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point updated;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    static constexpr size_t SHARDS = 16;
    static constexpr size_t PRUNE_ABOVE = 20000; // buckets per shard before refilled ones are dropped

    double mPerSecond;
    double mBurst;
    std::array<Shard, SHARDS> mShards;
};

} // namespace rewardserver
