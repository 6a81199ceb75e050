// Fuzzes the two text ciphers' decryption: AES with Base64 (messages) and DES with hex pairs (save data).
// A text that decrypts must come back unchanged through encryption and decryption.
#include <string>

#include "FuzzTarget.h"
#include "common/MMOEncrypt.h"

using MMO::MMOEncrypt;
using MMO::MMOEncryptError;

FuzzVerdict FuzzAesDecrypt(const uint8_t* pData, size_t pSize) {
    std::string plain;
    try {
        plain = MMOEncrypt::AESDecrypt(AsText(pData, pSize));
    } catch (const MMOEncryptError&) { return FuzzVerdict::Rejected; }
    // Encryption refuses empty text.
    if (!plain.empty() && MMOEncrypt::AESDecrypt(MMOEncrypt::AESEncrypt(plain)) != plain)
        FuzzFinding("AES text changed by encryption and decryption");
    return FuzzVerdict::Accepted;
}

FuzzVerdict FuzzMd5Decrypt(const uint8_t* pData, size_t pSize) {
    std::string plain;
    try {
        plain = MMOEncrypt::MD5Decrypt(AsText(pData, pSize));
    } catch (const MMOEncryptError&) { return FuzzVerdict::Rejected; }
    if (MMOEncrypt::MD5Decrypt(MMOEncrypt::MD5Encrypt(plain)) != plain)
        FuzzFinding("DES text changed by encryption and decryption");
    return FuzzVerdict::Accepted;
}
