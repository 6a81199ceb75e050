// HMAC-SHA256 over OpenSSL; the secret file is created exclusively with owner-only permissions.
#include "UidHasher.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace rewardserver {

namespace {
constexpr size_t kSecretBytes = 32;

std::string ReadSecret(const std::string& pPath) {
    int fd = open(pPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat info {};
    // Any permission bit for group or others is refused: 0640 throws, while 0600 and 0400 pass.
    if (fstat(fd, &info) != 0 || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        close(fd);
        throw std::runtime_error(pPath + ": the uid secret must be readable by its owner only (chmod 600)");
    }
    // The buffer is twice the expected size so that a file that is too long shows up: 40 bytes
    // read as 40 and fail the check, where a 32-byte buffer would have looked full and correct.
    std::string secret(kSecretBytes * 2, '\0');
    ssize_t got = read(fd, secret.data(), secret.size());
    close(fd);
    if (got != static_cast<ssize_t>(kSecretBytes))
        throw std::runtime_error(pPath + ": the uid secret is damaged (expected 32 bytes)");
    secret.resize(kSecretBytes);
    return secret;
}
} // namespace

std::string RandomBytes(size_t pCount) {
    std::string bytes(pCount, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(pCount)) != 1)
        throw std::runtime_error("no random bytes available");
    return bytes;
}

UidHasher UidHasher::FromSecretFile(const std::string& pPath) {
    std::string secret = ReadSecret(pPath);
    if (!secret.empty()) return UidHasher(secret);
    secret = RandomBytes(kSecretBytes);
    // Written and synced under a second name first. A crash half-way through writing pPath itself
    // would leave a short file there, which ReadSecret rejects at every later start.
    std::string temporary = pPath + ".new";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error(pPath + ": cannot create the uid secret: " + std::strerror(errno));
    bool written = write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size()) && fsync(fd) == 0;
    close(fd);
    // link() fails when another start created the file first; that one's secret wins.
    if (!written || (link(temporary.c_str(), pPath.c_str()) != 0 && errno != EEXIST)) {
        unlink(temporary.c_str());
        throw std::runtime_error(pPath + ": cannot write the uid secret");
    }
    unlink(temporary.c_str());
    return UidHasher(ReadSecret(pPath));
}

std::string UidHasher::Hash(const std::string& pGameID, const std::string& pUid) const {
    std::string message = pGameID;
    // The zero byte marks where the game id ends. Without it, "ab" with "c" and "a" with "bc"
    // would both hash as "abc".
    message.push_back('\0');
    message += pUid;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The result depends on the secret, so replacing the secret file gives every uid a new hash,
    // and rows stored under the old hashes are no longer found.
    HMAC(EVP_sha256(), mSecret.data(), static_cast<int>(mSecret.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0xA7 becomes "a7". The 32-byte digest gives 64 characters, the
        // declared width of the uid_hash column.
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0xF]);
    }
    return hex;
}

} // namespace rewardserver
