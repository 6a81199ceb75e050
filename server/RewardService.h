// The reward protocol without HTTP: decrypts a request body, applies the operation's rule, encrypts the reply.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Metrics.h"
#include "RateLimiter.h"
#include "RewardStore.h"
#include "UidHasher.h"
#include "common/MMOEncrypt.h"

namespace rewardserver {

struct ServiceSettings {
    MMO::MMOCipherKeys keys;
    size_t maxBodyBytes = size_t{2} << 20; // of the Base64 body
    double ratePerSecond = 20;             // per uid; 0 switches limiting off
    double rateBurst = 60;
};

struct ServiceReply {
    int httpStatus = 200;
    std::string body; // Base64 AES text of the envelope, empty for HTTP errors
};

class RewardService {
public:
    RewardService(RewardStore& pStore, UidHasher pHasher, ServiceSettings pSettings);

    // The operation names under the path prefix, in a fixed order; OperationIndex gives -1 for others.
    static const std::vector<std::string>& Operations();
    static int OperationIndex(std::string_view pName);

    ServiceReply Handle(size_t pOperation, std::string_view pBody);
    const Metrics& GetMetrics() const { return mMetrics; }
    size_t MaxBodyBytes() const { return mSettings.maxBodyBytes; }

    // A new invite code: 6 characters, 7 after five taken codes, 8 after ten; no look-alike characters.
    static std::string NewInviteCode(int pAttempt);
    static std::string NewOrvikId();

private:
    struct Outcome;
    Outcome Dispatch(size_t pOperation, const std::string& pJson);
    std::string Seal(int pStatus, const std::string& pMessage, const std::string& pDataJson) const;

    RewardStore& mStore;
    UidHasher mHasher;
    ServiceSettings mSettings;
    RateLimiter mLimiter;
    Metrics mMetrics;
};

} // namespace rewardserver
