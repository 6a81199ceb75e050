// Known answers of the message and save ciphers (checked with the openssl command line) and their failures.
#include <gtest/gtest.h>

#include "common/MMOEncrypt.h"

using MMO::MMOCipherKeys;
using MMO::MMOEncrypt;
using MMO::MMOEncryptError;

namespace {
// Pins both ciphers to fixed ciphertexts in both directions, then checks output lengths, the kind
// of error for each bad input and the handling of the leading UTF-8 mark. AESEncrypt puts that
// mark before the text and gives Base64; MD5Encrypt, which is DES in CBC mode and not a hash, adds
// no mark and gives upper-case hex bytes joined by dashes. Dashed brings openssl's plain hex into
// that form, so "6263" becomes "62-63". Calls without a key argument use the default
// MMOCipherKeys.
std::string Dashed(const std::string& pHex) {
    std::string out;
    for (size_t i = 0; i < pHex.size(); i += 2)
        out += (i ? "-" : "") + pHex.substr(i, 2);
    return out;
}

// Runs the call and hands back the kind of the error it raised; an exception of another type
// passes through to the test. When nothing is raised it records a failure first, so the Cipher it
// then returns cannot let a case expecting Cipher pass.
MMOEncryptError::Kind KindOf(const std::function<void()>& pCall) {
    try {
        pCall();
    } catch (const MMOEncryptError& e) { return e.kind; }
    ADD_FAILURE() << "no error raised";
    return MMOEncryptError::Kind::Cipher;
}
} // namespace

// printf '\xef\xbb\xbf%s' TEXT | openssl enc -aes-128-cbc -K <hex Key> -iv <hex IV> -base64 -A
TEST(MMOEncrypt, AesMatchesTheOpensslCommandLine) {
    // The mark counts as three bytes of input: "Hello, world!" has 13, which makes 16, so padding
    // adds a whole block and the 32 bytes become 44 Base64 characters.
    struct Case {
        const char* text;
        const char* base64;
    } cases[] = {
        {"Hello, world!", "fC860I5ZIZpA+C0b7FWsznp0wt20rGu4B/dNSggNzW0="},
        {"Ünïcödé 存档", "D/MbyjdJuB70L9C67MP9GoFX9X5y370pBMozYZfEyxM="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MMOEncrypt::AESEncrypt(c.text), c.base64);
        EXPECT_EQ(MMOEncrypt::AESDecrypt(c.base64), c.text);
    }
    // Key and IV must be 16 bytes each for AES-128; MD5KEY keeps its default, as AES does not use
    // it.
    MMOCipherKeys other;
    other.Key = "abcdefghijklmnop";
    other.IV = "1234567890123456";
    EXPECT_EQ(MMOEncrypt::AESEncrypt("other keys", other), "VLDhh4WVpt46Kt1pGqK1/Q==");
}

// printf '%s' TEXT | openssl enc -des-cbc -K <hex MD5KEY> -iv <hex MD5KEY> -provider legacy -provider default | xxd -p
TEST(MMOEncrypt, DesMatchesTheOpensslCommandLine) {
    // Unlike AES, the empty text is allowed here: it encrypts to one block of padding, 8 bytes.
    struct Case {
        const char* text;
        const char* hex;
    } cases[] = {
        {"", "E5301C953495A3EF"},
        {"save", "6263009F8874CCCB"},
        {"Ünïcödé 存档 {\"a\":1}", "51387D95A7C2FA60C4A07C9E4E94EC14F207C600277E58EA4AA76F5A908741D7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MMOEncrypt::MD5Encrypt(c.text), Dashed(c.hex));
        EXPECT_EQ(MMOEncrypt::MD5Decrypt(Dashed(c.hex)), c.text);
    }
    // Encrypting writes upper-case digits, but decrypting has to read lower-case ones as well.
    std::string lower = Dashed("6263009f8874cccb");
    EXPECT_EQ(MMOEncrypt::MD5Decrypt(lower), "save");
}

TEST(MMOEncrypt, OutputLengthsFollowTheMarkAndThePadding) {
    // The lengths sit on both sides of the block edges: 7 and 8 for DES, 12 and 13 for AES with
    // its mark.
    for (size_t n : {0u, 1u, 7u, 8u, 12u, 13u, 16u, 29u, 100u}) {
        SCOPED_TRACE(n);
        std::string text(n, 'a');
        // AESEncrypt refuses an empty text, so length 0 is checked for DES alone.
        if (n > 0) {
            // Padding adds at least one byte, so a full block grows by another: 12 letters and the
            // mark are 15 bytes and fit 16, while 13 make 16 and need 32. Base64 then turns each
            // started group of 3 bytes into 4 characters, giving 24 and 44.
            size_t cipherBytes = 16 * ((n + 3) / 16 + 1);
            EXPECT_EQ(MMOEncrypt::AESEncrypt(text).size(), (cipherBytes + 2) / 3 * 4);
            EXPECT_EQ(MMOEncrypt::AESDecrypt(MMOEncrypt::AESEncrypt(text)), text);
        }
        // 8 letters fill a block and so need 16 bytes. Each byte takes two digits, with a dash
        // between bytes: 16 * 3 - 1 = 47 characters.
        size_t desBytes = 8 * (n / 8 + 1);
        EXPECT_EQ(MMOEncrypt::MD5Encrypt(text).size(), desBytes * 3 - 1);
    }
    EXPECT_EQ(MMOEncrypt::AESEncrypt(std::string(13, 'x')).size(), 44u);
    EXPECT_EQ(MMOEncrypt::AESEncrypt(std::string(12, 'x')).size(), 24u);
    EXPECT_EQ(MMOEncrypt::MD5Encrypt("").size(), 23u);
}

TEST(MMOEncrypt, FailuresRaiseTheirKind) {
    using Kind = MMOEncryptError::Kind;
    MMOCipherKeys other;
    other.Key = "abcdefghijklmnop";
    // With fixed keys and IV the ciphertext is the same in each run. That matters here, because a
    // wrong key is noticed by broken padding, which a random ciphertext could now and then get
    // right by chance.
    std::string fromOtherKey = MMOEncrypt::AESEncrypt("some message text", other);
    MMOCipherKeys otherDes;
    otherDes.MD5KEY = "otherkey";
    std::string desOtherKey = MMOEncrypt::MD5Encrypt("save data of some length", otherDes);
    // Argument stands for refused parameters, Format for text that is not proper Base64 or dashed
    // hex, and Cipher for well-formed bytes that do not decrypt. So "AAAA" is Cipher: it is valid
    // Base64, but its 3 bytes are no whole block. Empty input differs between the two: Argument
    // for AES, Format for DES.
    struct Case {
        const char* what;
        std::function<void()> call;
        Kind kind;
    } cases[] = {
        {"empty plain text", [] { MMOEncrypt::AESEncrypt(""); }, Kind::Argument},
        {"empty cipher text", [] { MMOEncrypt::AESDecrypt(""); }, Kind::Argument},
        {"not Base64", [] { MMOEncrypt::AESDecrypt("not base64!"); }, Kind::Format},
        {"Base64 without padding", [] { MMOEncrypt::AESDecrypt("Hu5rVPaWpo8npAx21/c6RQ"); }, Kind::Format},
        {"padding inside", [] { MMOEncrypt::AESDecrypt("Hu5r=PaWpo8npAx21/c6RQ=="); }, Kind::Format},
        {"wrong length", [] { MMOEncrypt::AESDecrypt("AAAA"); }, Kind::Cipher},
        {"another key", [&] { MMOEncrypt::AESDecrypt(fromOtherKey); }, Kind::Cipher},
        {"empty hex", [] { MMOEncrypt::MD5Decrypt(""); }, Kind::Format},
        {"a part that is no hex byte", [] { MMOEncrypt::MD5Decrypt("62-63-0G"); }, Kind::Format},
        {"an empty part", [] { MMOEncrypt::MD5Decrypt("62--63"); }, Kind::Format},
        {"DES of another key", [&] { MMOEncrypt::MD5Decrypt(desOtherKey); }, Kind::Cipher},
        {"a short key",
         [] {
             MMOCipherKeys bad;
             bad.Key = "short";
             MMOEncrypt::AESEncrypt("x", bad);
         },
         Kind::Argument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KindOf(c.call), c.kind);
    }
    // The message is the name of the refused parameter; that these two calls do raise is checked
    // by the table above.
    try {
        MMOEncrypt::AESEncrypt("");
    } catch (const MMOEncryptError& e) { EXPECT_STREQ(e.what(), "plainText"); }
    try {
        MMOEncrypt::AESDecrypt("");
    } catch (const MMOEncryptError& e) { EXPECT_STREQ(e.what(), "cipherText"); }
}

TEST(MMOEncrypt, DecryptSkipsOnlyALeadingMark) {
    // A text that itself starts with a mark keeps its second one.
    std::string marked = "\xEF\xBB\xBFtext";
    // Encrypting adds a mark of its own, so two stand before the text and decrypting may take off
    // just one.
    EXPECT_EQ(MMOEncrypt::AESDecrypt(MMOEncrypt::AESEncrypt(marked)), marked);
}
