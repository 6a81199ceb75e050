// Facts about the device and the program: identifiers, product name, build, language, screen size.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class SystemLanguage { English, Chinese, Japanese };

struct ScreenSize {
    int width = 1080;
    int height = 1920;
};

class Device {
public:
    // A random UUID made on first use and kept in "device-id" of the data directory; a damaged
    // file is replaced with a new identifier (logged as an error).
    static const std::string& DeviceIdentifier();
    static std::string ApplicationIdentifier();
    static std::string ProductName();
    static std::string BuildIdentifier();

    // The override when one is set, else the language of the locale environment.
    static SystemLanguage Language();
    static void SetLanguageOverride(std::optional<SystemLanguage> pLanguage);
    // LANGUAGE, LC_ALL, LC_MESSAGES, LANG: the first that is set and not empty decides.
    static SystemLanguage LanguageFromEnvironment();
    // "zh..." Chinese, "ja..." Japanese, anything else (also "C", "POSIX", "") English.
    static SystemLanguage LanguageFromLocale(std::string_view pLocale);
    // "en", "zh", "ja" (the program's --lang); none for anything else.
    static std::optional<SystemLanguage> ParseLanguageCode(std::string_view pCode);

    static ScreenSize GetScreenSize();
    static void SetScreenSize(ScreenSize pSize);

    // A new random UUID version 4 in its lower-case text form.
    static std::string NewUuid();
    static bool IsUuid(std::string_view pText);
};

} // namespace engine
