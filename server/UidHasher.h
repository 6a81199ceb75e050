// Keyed hash of a player's uid (the bearer credential), so the database never holds a uid.
#pragma once

#include <string>

namespace rewardserver {

class UidHasher {
public:
    // Reads the secret from pPath, creating 32 random bytes there (mode 0600) when missing. Throws on failure.
    static UidHasher FromSecretFile(const std::string& pPath);
    explicit UidHasher(std::string pSecret) : mSecret(std::move(pSecret)) {}

    // Hex HMAC-SHA256 of the game id and the uid.
    std::string Hash(const std::string& pGameID, const std::string& pUid) const;

private:
    std::string mSecret;
};

// pCount random bytes from the system's generator; throws on failure.
std::string RandomBytes(size_t pCount);

} // namespace rewardserver
