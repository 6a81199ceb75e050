/*
 * Ties the names of the configuration keys to the static strings that hold their values, through
 * one table that Clear also walks. Separate helpers turn a value of unknown type into text and
 * mask credentials in text meant for logs.
 */
#include "sdk/config/ConfigKeys.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

namespace {
std::string Lower(std::string_view pText) {
    std::string lower(pText);
    // The unsigned char parameter matters: tolower has undefined behaviour for negative char
    // values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

bool EndsWith(std::string_view pText, std::string_view pEnd) {
    // The size check comes first because the subtraction would wrap around for a text shorter than
    // the ending.
    return pText.size() >= pEnd.size() && pText.substr(pText.size() - pEnd.size()) == pEnd;
}

template <typename T> std::string NumberText(T pValue) {
    char buffer[64];
    // to_chars ignores the locale and writes the shortest text that reads back as the same number,
    // so 0.5 stays "0.5". It adds no terminator, hence the end taken from result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, pValue);
    return std::string(buffer, result.ptr);
}
} // namespace

// Case is ignored, and the three words count anywhere in the name, so "token_count" is masked too.
bool ConfigKeys::IsSecretKey(std::string_view pKey) {
    std::string key = Lower(pKey);
    if (key.find("secret") != std::string::npos || key.find("password") != std::string::npos ||
        key.find("token") != std::string::npos)
        return true;
    // "ad_appkey", "um_app_key", "tenjin_api_key", "ga_key" and the like; the ids are not credentials.
    return EndsWith(key, "key");
}

std::string ConfigKeys::LoggableValue(std::string_view pKey, std::string_view pValue) {
    if (!IsSecretKey(pKey)) return std::string(pValue);
    // An empty credential stays empty, which shows in a log that it is not set; the fixed mask
    // does not reveal the length.
    return pValue.empty() ? std::string() : std::string("****");
}

void StaticStringsKey::Clear() {
    for (const ConfigKeyField& row : ConfigKeyTable())
        row.field->clear();
}

const std::array<ConfigKeyField, 23>& ConfigKeyTable() {
    using K = ConfigKeys;
    using S = StaticStringsKey;
    // Built on the first call, so it can be used during static initialisation elsewhere. Two keys,
    // NATIVEID and RENDERNATIVEID, share one field, so the 23 rows cover 22 strings. Keep the
    // array size equal to the number of rows: a blank row would give Clear a null field.
    static const std::array<ConfigKeyField, 23> table{{
        {K::KEY_AppName, &S::AppName},
        {K::KEY_BunldId, &S::BundleId},
        {K::KEY_UMENG_APPKEY, &S::UMENG_APPKEY},
        {K::KEY_UMENG_CHANNELID, &S::UMENG_CHANNELID},
        {K::KEY_GA_gameKey, &S::GA_gameKey},
        {K::KEY_GA_secretKey, &S::GA_secretKey},
        {K::KEY_TENJIN_KEY, &S::TENJIN_KEY},
        {K::KEY_Admob_AppID, &S::Admob_AppID},
        {K::KEY_ORVIK_SDK_APPID, &S::ORVIK_SDK_APPID},
        {K::KEY_ORVIK_SDK_APPKEY, &S::ORVIK_SDK_APPKEY},
        {K::KEY_ORVIK_SDK_INTERID, &S::ORVIK_SDK_INTERID},
        {K::KEY_ORVIK_SDK_REWARDID, &S::ORVIK_SDK_REWARDID},
        {K::KEY_ORVIK_SDK_SPLASHID, &S::ORVIK_SDK_SPLASHID},
        {K::KEY_ORVIK_SDK_NATIVEID, &S::ORVIK_SDK_NATIVEID},
        {K::KEY_ORVIK_SDK_RENDERNATIVEID, &S::ORVIK_SDK_NATIVEID},
        {K::KEY_ORVIK_SDK_BANNERID, &S::ORVIK_SDK_BANNERID},
        {K::KEY_ORVIK_SDK_NATIVEBANNERID, &S::ORVIK_SDK_NATIVEBANNERID},
        {K::KEY_ORVIK_SDK_NATIVESPLASHID, &S::ORVIK_SDK_NATIVESPLASHID},
        {K::KEY_PlayerAge, &S::PlayerAge},
        {K::KEY_GameTheme, &S::GameTheme},
        {K::KEY_PrivacyURL, &S::PrivacyURL},
        {K::KEY_AgreementURL, &S::AgreementURL},
        {K::KEY_MoreGameURL, &S::MoreGameURL},
    }};
    return table;
}

// any_cast matches the exact stored type without converting, so a type not listed here, such as
// const char*, gives an empty text just like a missing value.
std::string ConfigValueText(const std::any& pValue) {
    if (!pValue.has_value()) return "";
    if (const auto* text = std::any_cast<std::string>(&pValue)) return *text;
    if (const auto* number = std::any_cast<std::int32_t>(&pValue)) return NumberText(*number);
    if (const auto* number = std::any_cast<std::int64_t>(&pValue)) return NumberText(*number);
    if (const auto* number = std::any_cast<float>(&pValue)) return NumberText(*number);
    if (const auto* number = std::any_cast<double>(&pValue)) return NumberText(*number);
    if (const auto* flag = std::any_cast<bool>(&pValue)) return *flag ? "true" : "false";
    return "";
}
