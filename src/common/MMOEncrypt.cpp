// AES and DES text ciphers over OpenSSL 3 EVP; DES comes from the legacy provider.
#include "common/MMOEncrypt.h"

#include <array>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/provider.h>

namespace MMO {

namespace {

// The one instance behind SetKeys and Keys, created with the default keys on first use. Access
// takes no lock.
MMOCipherKeys& ProcessKeys() {
    static MMOCipherKeys keys;
    return keys;
}

// DES lives in the legacy provider; loading it alone would hide the default one, so both are loaded.
// Held for the process and unloaded at its exit, after the ciphers fetched from them are freed.
void LoadProviders() {
    // The load results are not checked here: if a provider is absent, FetchCipher reports the
    // cipher as not available.
    struct Providers {
        OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
        ~Providers() {
            if (standard) OSSL_PROVIDER_unload(standard);
            if (legacy) OSSL_PROVIDER_unload(legacy);
        }
    };
    // A local static is initialised once even when several threads arrive together, so repeated
    // calls cost nothing.
    static Providers sProviders;
}

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* pCtx) const { EVP_CIPHER_CTX_free(pCtx); }
};
struct CipherFree {
    void operator()(EVP_CIPHER* pCipher) const { EVP_CIPHER_free(pCipher); }
};

// Fetched once per cipher name; EVP_CIPHER objects are safe to share between threads.
const EVP_CIPHER* FetchCipher(const char* pName) {
    // Must run before the cipher statics below are set up: statics are destroyed in reverse order,
    // so the ciphers are freed before their providers unload.
    LoadProviders();
    static std::mutex mutex;
    static std::unique_ptr<EVP_CIPHER, CipherFree> aes, des;
    std::lock_guard lock(mutex);
    // Every name other than AES-128-CBC shares the second slot, so a third cipher needs a slot of
    // its own; otherwise it would get whichever was fetched first.
    auto& slot = std::string_view(pName) == "AES-128-CBC" ? aes : des;
    // A failed fetch leaves the slot empty, so the next call tries again.
    if (!slot) slot.reset(EVP_CIPHER_fetch(nullptr, pName, nullptr));
    if (!slot) throw MMOEncryptError(MMOEncryptError::Kind::Cipher, std::string(pName) + " is not available");
    return slot.get();
}

// Runs a whole input through CBC with the padding EVP applies by default. EVP reads the key and IV
// through bare pointers without knowing their lengths, so callers must check the sizes first.
std::string RunCipher(const char* pName, std::string_view pKey, std::string_view pIV, std::string_view pInput,
                      bool pEncrypt) {
    const EVP_CIPHER* cipher = FetchCipher(pName);
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw MMOEncryptError(MMOEncryptError::Kind::Cipher, "out of memory");
    if (EVP_CipherInit_ex2(ctx.get(), cipher, reinterpret_cast<const unsigned char*>(pKey.data()),
                           reinterpret_cast<const unsigned char*>(pIV.data()), pEncrypt ? 1 : 0, nullptr) != 1)
        throw MMOEncryptError(MMOEncryptError::Kind::Cipher, "cipher set-up failed");
    // Padding can add up to one full block: 16 bytes of AES input become 32.
    std::string out(pInput.size() + static_cast<size_t>(EVP_CIPHER_get_block_size(cipher)), '\0');
    int written = 0, last = 0;
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    // Update writes the complete blocks and Final appends the rest after them. When decrypting,
    // Final also checks the padding, which is where a wrong key usually shows.
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(pInput.data()),
                         static_cast<int>(pInput.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), outBytes + written, &last) != 1)
        throw MMOEncryptError(MMOEncryptError::Kind::Cipher, pEncrypt ? "encryption failed" : "bad length or padding");
    // Cuts the buffer to what was produced: 5 bytes of AES input reserve 21, Update writes 0 and
    // Final 16, so 16 remain.
    out.resize(static_cast<size_t>(written + last));
    return out;
}

// Decodes each sequence to its code point and rejects stray or missing continuation bytes,
// overlong forms, surrogates and values above U+10FFFF. Empty text is valid.
bool IsValidUtf8(std::string_view pText) {
    // Smallest code point that needs the given number of continuation bytes. C0 80 decodes to 0,
    // below 0x80, so it is overlong.
    static constexpr unsigned long kMinimum[] = {0, 0x80, 0x800, 0x10000};
    size_t i = 0;
    while (i < pText.size()) {
        auto c = static_cast<unsigned char>(pText[i]);
        size_t extra = 0;
        unsigned long code = c;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c >> 5) == 0x6) {
            extra = 1, code = c & 0x1F;
        } else if ((c >> 4) == 0xE) {
            // For E2 82 AC the lead byte leaves 2; the loop below then makes 0x82 and finally
            // 0x20AC.
            extra = 2, code = c & 0x0F;
        } else if ((c >> 3) == 0x1E) {
            extra = 3, code = c & 0x07;
        } else {
            // A continuation byte (80 to BF) or F8 and above cannot start a sequence.
            return false;
        }
        // The last continuation byte must lie inside the text, or the loop below would read past
        // its end.
        if (i + extra >= pText.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(pText[i + k]);
            if ((next >> 6) != 0x2) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// A wrong key can by chance leave padding that looks valid; this check turns most of the resulting
// garbage into a Cipher error.
std::string CheckedUtf8(std::string pText) {
    if (!IsValidUtf8(pText)) throw MMOEncryptError(MMOEncryptError::Kind::Cipher, "decrypted bytes are not UTF-8");
    return pText;
}

// Keys passed straight to an overload have not been through SetKeys, so each operation checks the
// ones it uses, and only those.
void CheckAesKeys(const MMOCipherKeys& pKeys) {
    if (pKeys.Key.size() != 16 || pKeys.IV.size() != 16)
        throw MMOEncryptError(MMOEncryptError::Kind::Argument, "the AES key and IV must be 16 bytes each");
}

void CheckDesKey(const MMOCipherKeys& pKeys) {
    if (pKeys.MD5KEY.size() != 8) throw MMOEncryptError(MMOEncryptError::Kind::Argument, "the DES key must be 8 bytes");
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// A character's position is its 6-bit value; the encoder indexes this directly and the decoder
// inverts it.
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

void MMOCipherKeys::Validate() const {
    if (Key.size() != 16) throw MMOEncryptError(MMOEncryptError::Kind::Argument, "the AES key must be 16 bytes");
    if (IV.size() != 16) throw MMOEncryptError(MMOEncryptError::Kind::Argument, "the AES IV must be 16 bytes");
    if (MD5KEY.size() != 8) throw MMOEncryptError(MMOEncryptError::Kind::Argument, "the DES key must be 8 bytes");
}

void MMOEncrypt::SetKeys(const MMOCipherKeys& pKeys) {
    // Throws before the assignment, so rejected keys leave the previous ones in force.
    pKeys.Validate();
    ProcessKeys() = pKeys;
}

const MMOCipherKeys& MMOEncrypt::Keys() { return ProcessKeys(); }

std::string MMOEncrypt::AESEncrypt(std::string_view plainText) { return AESEncrypt(plainText, Keys()); }
std::string MMOEncrypt::AESDecrypt(std::string_view cipherStr) { return AESDecrypt(cipherStr, Keys()); }
std::string MMOEncrypt::MD5Encrypt(std::string_view pOriginal) { return MD5Encrypt(pOriginal, Keys()); }
std::string MMOEncrypt::MD5Decrypt(std::string_view pOriginal) { return MD5Decrypt(pOriginal, Keys()); }

std::string MMOEncrypt::AESEncrypt(std::string_view plainText, const MMOCipherKeys& pKeys) {
    if (plainText.empty()) throw MMOEncryptError(MMOEncryptError::Kind::Argument, "plainText");
    CheckAesKeys(pKeys);
    std::string input;
    input.reserve(kBom.size() + plainText.size());
    // "hello" becomes 8 bytes with the mark, is padded to one 16-byte block and comes out as 24
    // Base64 characters.
    input.append(kBom).append(plainText);
    return Base64Encode(RunCipher("AES-128-CBC", pKeys.Key, pKeys.IV, input, true));
}

std::string MMOEncrypt::AESDecrypt(std::string_view cipherStr, const MMOCipherKeys& pKeys) {
    // Empty text is valid Base64 for zero bytes, so it gets past the decoder and is refused by the
    // next check.
    std::string bytes = Base64Decode(cipherStr);
    if (bytes.empty()) throw MMOEncryptError(MMOEncryptError::Kind::Argument, "cipherText");
    CheckAesKeys(pKeys);
    std::string text = RunCipher("AES-128-CBC", pKeys.Key, pKeys.IV, bytes, false);
    // Removes one mark at most; text encrypted without one is returned whole.
    if (std::string_view(text).substr(0, kBom.size()) == kBom) text.erase(0, kBom.size());
    return CheckedUtf8(std::move(text));
}

// No MD5 digest is involved: this is reversible DES. Empty text is accepted and pads to one 8-byte
// block, giving 23 characters.
std::string MMOEncrypt::MD5Encrypt(std::string_view pOriginal, const MMOCipherKeys& pKeys) {
    CheckDesKey(pKeys);
    std::string bytes = RunCipher("DES-CBC", pKeys.MD5KEY, pKeys.MD5KEY, pOriginal, true);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) out.push_back('-');
        // Without the unsigned cast, bytes from 0x80 up could be negative and index outside kHex.
        // 0xAF gives "AF".
        auto b = static_cast<unsigned char>(bytes[i]);
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0xF]);
    }
    return out;
}

std::string MMOEncrypt::MD5Decrypt(std::string_view pOriginal, const MMOCipherKeys& pKeys) {
    if (pOriginal.empty()) throw MMOEncryptError(MMOEncryptError::Kind::Format, "no hexadecimal bytes");
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string bytes;
    bytes.reserve(pOriginal.size() / 3 + 1);
    size_t start = 0;
    while (true) {
        size_t end = pOriginal.find('-', start);
        std::string_view part = pOriginal.substr(start, end == std::string_view::npos ? end : end - start);
        // A leading, trailing or doubled dash produces an empty part and fails here. Single digits
        // pass: "A-0F" reads as 0A 0F.
        if (part.empty() || part.size() > 2)
            throw MMOEncryptError(MMOEncryptError::Kind::Format, "a part is not a hexadecimal byte");
        int value = 0;
        for (char c : part) {
            int digit = hexValue(c);
            if (digit < 0) throw MMOEncryptError(MMOEncryptError::Kind::Format, "a part is not a hexadecimal byte");
            value = value * 16 + digit;
        }
        bytes.push_back(static_cast<char>(value));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Comes after the parsing, so malformed text is a Format error whatever the key.
    CheckDesKey(pKeys);
    return CheckedUtf8(RunCipher("DES-CBC", pKeys.MD5KEY, pKeys.MD5KEY, bytes, false));
}

std::string MMOEncrypt::Base64Encode(std::string_view pBytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((pBytes.size() + 2) / 3 * 4);
    size_t i = 0;
    auto byte = [&](size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(pBytes[k])); };
    for (; i + 2 < pBytes.size(); i += 3) {
        // Three bytes form 24 bits, cut into four 6-bit indexes: 4D 61 6E gives 19, 22, 5, 46,
        // which is "TWFu".
        unsigned v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        out.push_back(kBase64Alphabet[v >> 18]);
        out.push_back(kBase64Alphabet[(v >> 12) & 63]);
        out.push_back(kBase64Alphabet[(v >> 6) & 63]);
        out.push_back(kBase64Alphabet[v & 63]);
    }
    size_t rest = pBytes.size() - i;
    if (rest > 0) {
        // Absent bytes count as zero bits and their characters become "=": 4D alone gives "TQ==",
        // 4D 61 gives "TWE=".
        unsigned v = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0u);
        out.push_back(kBase64Alphabet[v >> 18]);
        out.push_back(kBase64Alphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::string MMOEncrypt::Base64Decode(std::string_view pText) {
    // Inverse of the alphabet, built once; -1 marks characters outside it, line breaks and spaces
    // included.
    static const std::array<int, 256> kValues = [] {
        std::array<int, 256> values{};
        values.fill(-1);
        for (int k = 0; k < 64; ++k)
            values[static_cast<unsigned char>(kBase64Alphabet[k])] = k;
        return values;
    }();
    auto fail = [] { throw MMOEncryptError(MMOEncryptError::Kind::Format, "not valid Base64"); };
    if (pText.size() % 4 != 0) fail();
    size_t padding = 0;
    if (!pText.empty() && pText.back() == '=') padding = pText.size() >= 2 && pText[pText.size() - 2] == '=' ? 2 : 1;
    std::string out;
    out.reserve(pText.size() / 4 * 3);
    for (size_t i = 0; i < pText.size(); i += 4) {
        bool lastQuad = i + 4 == pText.size();
        unsigned v = 0;
        for (size_t k = 0; k < 4; ++k) {
            char c = pText[i + k];
            int value = 0;
            if (c == '=') {
                // "=" may stand only in the final padding places: "T===" counts as padding 2, so
                // the "=" at index 1 fails.
                if (!lastQuad || k < 4 - padding) fail();
            } else {
                value = kValues[static_cast<unsigned char>(c)];
                if (value < 0) fail();
            }
            v = v << 6 | static_cast<unsigned>(value);
        }
        // "TQ==" makes v 0x4D0000: the top byte 4D is written and the two padded bytes are
        // skipped.
        out.push_back(static_cast<char>(v >> 16));
        if (!lastQuad || padding < 2) out.push_back(static_cast<char>((v >> 8) & 0xFF));
        if (!lastQuad || padding < 1) out.push_back(static_cast<char>(v & 0xFF));
    }
    return out;
}

// Only returns the keys; putting them in force takes a call to SetKeys.
MMOCipherKeys LoadCipherKeysFile(const std::string& pPath) {
    struct stat info {};
    if (stat(pPath.c_str(), &info) != 0) throw std::runtime_error(pPath + ": cannot read the keys file");
    // Any permission bit for group or others refuses the file, not just reading: 0640 fails, 0600
    // and 0400 pass.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw std::runtime_error(pPath + ": the keys file must be readable by its owner only (chmod 600)");
    std::ifstream in(pPath, std::ios::binary);
    if (!in) throw std::runtime_error(pPath + ": cannot read the keys file");
    std::stringstream text;
    text << in.rdbuf();
    // Parsing without exceptions keeps file content out of error texts; a syntax error gives a
    // discarded value, which the object check below refuses.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (!doc.is_object()) throw std::runtime_error(pPath + ": the keys file is not a JSON object");
    MMOCipherKeys keys;
    auto read = [&](const char* pName, std::string& pValue) {
        auto it = doc.find(pName);
        // An absent field keeps the default that keys started with.
        if (it == doc.end()) return;
        if (!it->is_string()) throw std::runtime_error(pPath + ": " + pName + " must be a text");
        pValue = it->get<std::string>();
    };
    read("aes_key", keys.Key);
    read("aes_iv", keys.IV);
    read("des_key", keys.MD5KEY);
    try {
        // Checks the merged result, then rethrows with the file's path in front.
        keys.Validate();
    } catch (const MMOEncryptError& e) { throw std::runtime_error(pPath + ": " + e.what()); }
    return keys;
}

} // namespace MMO
