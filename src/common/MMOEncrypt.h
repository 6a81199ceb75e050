// The two text ciphers of the reward protocol: AES-128-CBC with Base64 for messages, DES-CBC with hex for save data.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace MMO {

// Key material as ASCII texts. The defaults are the values the game and the server ship with.
struct MMOCipherKeys {
    std::string Key = "plumvexridgeocta"; // AES-128 key, 16 bytes
    std::string IV = "5839476201857342";  // AES initialisation vector, 16 bytes
    std::string MD5KEY = "bluefern";      // DES key and initialisation vector, 8 bytes

    // Throws MMOEncryptError (Argument) when a key has the wrong length. Never mentions the key's value.
    void Validate() const;
};

struct MMOEncryptError : std::runtime_error {
    enum class Kind { Argument, Format, Cipher };
    MMOEncryptError(Kind pKind, const std::string& pWhat) : std::runtime_error(pWhat), kind(pKind) {}
    Kind kind;
};

class MMOEncrypt {
public:
    // The process-wide keys used by the overloads without keys. Set once at start, before other threads run.
    static void SetKeys(const MMOCipherKeys& pKeys);
    static const MMOCipherKeys& Keys();

    // Base64 of AES-CBC over a UTF-8 byte-order mark and the text. Empty text: Argument error "plainText".
    static std::string AESEncrypt(std::string_view plainText);
    static std::string AESEncrypt(std::string_view plainText, const MMOCipherKeys& pKeys);
    // The text back, without a leading byte-order mark. Format error for non-Base64, Argument error
    // "cipherText" for nothing to decrypt, Cipher error for a wrong length, padding or key.
    static std::string AESDecrypt(std::string_view cipherStr);
    static std::string AESDecrypt(std::string_view cipherStr, const MMOCipherKeys& pKeys);

    // DES-CBC of the text as upper-case hex pairs joined by "-".
    static std::string MD5Encrypt(std::string_view pOriginal);
    static std::string MD5Encrypt(std::string_view pOriginal, const MMOCipherKeys& pKeys);
    // Reads hex pairs of either case; Format error for empty text or a part that is not a hex byte.
    static std::string MD5Decrypt(std::string_view pOriginal);
    static std::string MD5Decrypt(std::string_view pOriginal, const MMOCipherKeys& pKeys);

    // Standard Base64 (RFC 4648, "=" padding, no line breaks); decoding is strict and throws a Format error.
    static std::string Base64Encode(std::string_view pBytes);
    static std::string Base64Decode(std::string_view pText);
};

// Reads a keys file: a JSON object {"aes_key", "aes_iv", "des_key"} (each optional, defaulting as above).
// Refuses a file that its group or others may read, and keys of the wrong length. Throws std::runtime_error
// with a message that names the file and the problem, never a key.
MMOCipherKeys LoadCipherKeysFile(const std::string& pPath);

} // namespace MMO
