// Storage of the reward server's players, invitations and redemption queue, behind one interface.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rewardserver {

struct PlayerRecord {
    int64_t id = 0;
    std::string orvik_id;
    std::string invite_code;
    std::string who_invite; // the invite code this player accepted, empty when none
    int level = 0;
    std::string roblox_id;
    std::string data; // the client's encrypted save text, stored unchanged
    int64_t version = 0;
};

struct InvitedPlayer {
    std::string orvik_id;
    int level = 0;
};

enum class StoreResult { Done, UnknownPlayer, UnknownCode, OwnCode, AlreadyInvited, NotPermitted, StaleVersion };

// Fresh identifiers for a new player; the store asks again while one is taken.
struct NewPlayerIds {
    std::function<std::string()> orvikId;
    std::function<std::string(int pAttempt)> inviteCode;
};

// A storage failure (database unreadable, disk full...). The message names no player data.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Every operation is one transaction. Players are found by the keyed hash of their uid, never the uid itself.
class RewardStore {
public:
    virtual ~RewardStore() = default;

    // The player's record, created first when the hash is new.
    virtual PlayerRecord Login(const std::string& pUidHash, const NewPlayerIds& pIds) = 0;
    // Done, UnknownPlayer, UnknownCode, OwnCode or AlreadyInvited (Done again for the code already accepted).
    virtual StoreResult AcceptInvite(const std::string& pUidHash, const std::string& pCode) = 0;
    // Everyone who accepted the caller's own code, in order of acceptance; NotPermitted for another code.
    virtual StoreResult InvitedBy(const std::string& pUidHash, const std::string& pCode,
                                  std::vector<InvitedPlayer>& pInvited) = 0;
    // The queue rank (1 + earlier unserved entries, 0 once served), enqueuing the player at the first call.
    virtual StoreResult QueueRank(const std::string& pUidHash, int& pRank) = 0;
    // Keeps the highest level.
    virtual StoreResult SetLevel(const std::string& pUidHash, int pLevel) = 0;
    virtual StoreResult SetRoblox(const std::string& pUidHash, const std::string& pRobloxId) = 0;
    // Replaces data and version when the version is not lower than the stored one; else StaleVersion.
    virtual StoreResult SetData(const std::string& pUidHash, const std::string& pData, int64_t pVersion) = 0;
    // Deletes the player when pOrvikId is theirs (else NotPermitted), and takes them off inviters' lists.
    virtual StoreResult RemovePlayer(const std::string& pUidHash, const std::string& pOrvikId) = 0;
    // Marks the first pCount unserved queue entries served; returns how many were.
    virtual int ServeQueue(int pCount) = 0;
};

} // namespace rewardserver
