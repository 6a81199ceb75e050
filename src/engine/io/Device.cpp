/*
 * Answers questions about the device from process-wide state that is filled on demand or by
 * setters. The identifier is read from the data directory, or made and stored there, and is cached
 * until the directory's generation changes. The language comes from an override or else from the
 * environment.
 */
#include "engine/io/Device.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <random>

#include "engine/core/BuildInfo.h"
#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"

namespace engine {

namespace {
std::optional<SystemLanguage> gLanguageOverride;
ScreenSize gScreenSize;

struct DeviceIdCache {
    // The directory's generation starts at 0 and only rises, so -1 matches none and the first call
    // reads the file.
    int generation = -1;
    std::string id;
};
DeviceIdCache gDeviceId;

std::string ReadOrMakeDeviceId() {
    auto file = DataDirectory::Get() / "device-id";
    AtomicFile::RemoveLeftovers(file);
    if (auto stored = AtomicFile::Read(file)) {
        std::string text = *stored;
        // The file is written with a newline after the identifier, while IsUuid takes exactly 36
        // characters, so the end is trimmed first.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
            text.pop_back();
        if (Device::IsUuid(text)) return text;
        Log::Error("Device identifier file " + file.string() + " is damaged; a new identifier replaces it");
    }
    std::string id = Device::NewUuid();
    try {
        AtomicFile::Write(file, id + "\n");
    } catch (const std::exception& e) {
        Log::Error("Device identifier file " + file.string() + " cannot be written (" + e.what() +
                   "); the identifier holds for this run only");
    }
    return id;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
} // namespace

const std::string& Device::DeviceIdentifier() {
    if (gDeviceId.generation != DataDirectory::Generation()) {
        gDeviceId.id = ReadOrMakeDeviceId();
        // Stored after the read: if that throws, the old generation stays and the next call tries
        // again.
        gDeviceId.generation = DataDirectory::Generation();
    }
    return gDeviceId.id;
}

std::string Device::ApplicationIdentifier() { return "com.quenbrollet.game"; }

std::string Device::ProductName() { return "Quenbrollet"; }

std::string Device::BuildIdentifier() { return engine::BuildIdentifier(); }

SystemLanguage Device::Language() { return gLanguageOverride ? *gLanguageOverride : LanguageFromEnvironment(); }

void Device::SetLanguageOverride(std::optional<SystemLanguage> pLanguage) { gLanguageOverride = pLanguage; }

SystemLanguage Device::LanguageFromEnvironment() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty is passed over, and the next name is tried.
        if (value && *value) return LanguageFromLocale(value);
    }
    return SystemLanguage::English;
}

SystemLanguage Device::LanguageFromLocale(std::string_view pLocale) {
    // LANGUAGE may list several languages ("zh_CN:en"); the first one is the preferred.
    pLocale = pLocale.substr(0, pLocale.find(':'));
    // Only the locale is lowered, so the prefix must be given in lower case: "JA_jp" matches "ja".
    auto startsWith = [&](std::string_view pPrefix) {
        if (pLocale.size() < pPrefix.size()) return false;
        for (size_t i = 0; i < pPrefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(pLocale[i])) != pPrefix[i]) return false;
        return true;
    };
    if (startsWith("zh")) return SystemLanguage::Chinese;
    if (startsWith("ja")) return SystemLanguage::Japanese;
    return SystemLanguage::English;
}

std::optional<SystemLanguage> Device::ParseLanguageCode(std::string_view pCode) {
    if (pCode == "en") return SystemLanguage::English;
    if (pCode == "zh") return SystemLanguage::Chinese;
    if (pCode == "ja") return SystemLanguage::Japanese;
    return std::nullopt;
}

ScreenSize Device::GetScreenSize() { return gScreenSize; }

void Device::SetScreenSize(ScreenSize pSize) { gScreenSize = pSize; }

std::string Device::NewUuid() {
    std::random_device entropy;
    std::array<unsigned char, 16> bytes;
    // Each random word fills four bytes, lowest first, so four words make the 16 bytes.
    for (size_t i = 0; i < bytes.size(); i += 4) {
        unsigned int word = entropy();
        for (size_t j = 0; j < 4; ++j)
            bytes[i + j] = static_cast<unsigned char>(word >> (8 * j));
    }
    // Keeps the low four bits and sets the high four to 4: 0xB7 becomes 0x47.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    // Sets the top two bits to 10: 0xFF becomes 0xBF, so this digit is 8, 9, a or b.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    static const char* kDigits = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, where IsUuid
        // expects them; 32 digits and 4 dashes make 36 characters.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

// Checks the form only: upper-case digits and versions other than 4 pass too.
bool Device::IsUuid(std::string_view pText) {
    if (pText.size() != 36) return false;
    for (size_t i = 0; i < pText.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? pText[i] != '-' : !IsHex(pText[i])) return false;
    }
    return true;
}

} // namespace engine
