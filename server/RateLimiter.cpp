// Token buckets refilled lazily at each request; full buckets are forgotten when a shard grows large.
#include "RateLimiter.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace rewardserver {

// Decides whether a key may make a request now. The key's hash picks a shard, whose mutex covers
// the pruning, the refill and the taking of a token. A new key starts with a full burst.
bool RateLimiter::Allow(const std::string& pKey, Clock::time_point pNow) {
    if (mPerSecond <= 0) return true;
    Shard& shard = mShards[std::hash<std::string>{}(pKey) % SHARDS];
    std::lock_guard lock(shard.mutex);
    auto refill = [&](Bucket& pBucket) {
        double elapsed = std::chrono::duration<double>(pNow - pBucket.updated).count();
        pBucket.tokens = std::min(mBurst, pBucket.tokens + std::max(0.0, elapsed) * mPerSecond);
        pBucket.updated = pNow;
    };
    // Dropping a full bucket loses nothing, since the key would start full again. Partly used ones
    // stay, so the shard can remain above the threshold.
    if (shard.buckets.size() > PRUNE_ABOVE) {
        for (auto it = shard.buckets.begin(); it != shard.buckets.end();) {
            refill(it->second);
            it = it->second.tokens >= mBurst ? shard.buckets.erase(it) : std::next(it);
        }
    }
    auto [it, added] = shard.buckets.try_emplace(pKey, Bucket{mBurst, pNow});
    if (!added) refill(it->second);
    if (it->second.tokens < 1) return false;
    it->second.tokens -= 1;
    return true;
}

} // namespace rewardserver
