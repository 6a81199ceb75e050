// The SDK configuration's key names and the static fields their loaded values are published into.
#pragma once

#include <any>
#include <array>
#include <string>
#include <string_view>

struct ConfigKeys {
    static constexpr const char* KEY_AppName = "app_name";
    static constexpr const char* KEY_BunldId = "package_name";
    static constexpr const char* KEY_UMENG_APPKEY = "um_app_key";
    static constexpr const char* KEY_UMENG_CHANNELID = "channel";
    static constexpr const char* KEY_GA_gameKey = "ga_key";
    static constexpr const char* KEY_GA_secretKey = "ga_secretkey";
    static constexpr const char* KEY_TENJIN_KEY = "tenjin_api_key";
    static constexpr const char* KEY_Admob_AppID = "admob_id";
    static constexpr const char* KEY_ORVIK_SDK_APPID = "ad_appid";
    static constexpr const char* KEY_ORVIK_SDK_APPKEY = "ad_appkey";
    static constexpr const char* KEY_ORVIK_SDK_INTERID = "ad_interstital_id";
    static constexpr const char* KEY_ORVIK_SDK_REWARDID = "ad_reward_id";
    static constexpr const char* KEY_ORVIK_SDK_SPLASHID = "ad_splash_id";
    static constexpr const char* KEY_ORVIK_SDK_NATIVEID = "ad_templete_natvie_id";
    static constexpr const char* KEY_ORVIK_SDK_RENDERNATIVEID = "ad_render_native_id";
    static constexpr const char* KEY_ORVIK_SDK_BANNERID = "ad_banner_id";
    static constexpr const char* KEY_ORVIK_SDK_NATIVEBANNERID = "ad_native_banner_id";
    static constexpr const char* KEY_ORVIK_SDK_NATIVESPLASHID = "ad_native_splash_id";
    static constexpr const char* KEY_PlayerAge = "qel_age";
    static constexpr const char* KEY_GameTheme = "qel_theme";
    static constexpr const char* KEY_PrivacyURL = "qel_url_privacy";
    static constexpr const char* KEY_AgreementURL = "qel_url_agreement";
    static constexpr const char* KEY_MoreGameURL = "qel_url_moregame";

    // True for keys whose values are credentials: they are never written to the log in clear.
    static bool IsSecretKey(std::string_view pKey);
    // The value as a log line may show it: masked for secret keys.
    static std::string LoggableValue(std::string_view pKey, std::string_view pValue);
};

struct StaticStringsKey {
    static inline std::string AppName;
    static inline std::string BundleId;
    static inline std::string UMENG_APPKEY;
    static inline std::string UMENG_CHANNELID;
    static inline std::string GA_gameKey;
    static inline std::string GA_secretKey;
    static inline std::string TENJIN_KEY;
    static inline std::string Admob_AppID;
    static inline std::string ORVIK_SDK_APPID;
    static inline std::string ORVIK_SDK_APPKEY;
    static inline std::string ORVIK_SDK_INTERID;
    static inline std::string ORVIK_SDK_REWARDID;
    static inline std::string ORVIK_SDK_SPLASHID;
    static inline std::string ORVIK_SDK_NATIVEID;
    static inline std::string ORVIK_SDK_BANNERID;
    static inline std::string ORVIK_SDK_NATIVEBANNERID;
    static inline std::string ORVIK_SDK_NATIVESPLASHID;
    static inline std::string PlayerAge;
    static inline std::string GameTheme;
    static inline std::string PrivacyURL;
    static inline std::string AgreementURL;
    static inline std::string MoreGameURL;

    // Every field back to "".
    static void Clear();
};

// One row of the key table: the key and the field its value fills.
struct ConfigKeyField {
    const char* key;
    std::string* field;
};

// The key table in its order; both native-ad keys fill ORVIK_SDK_NATIVEID.
const std::array<ConfigKeyField, 23>& ConfigKeyTable();

// A configuration value as text: strings as they are, numbers in decimal, bools as "true"/"false".
std::string ConfigValueText(const std::any& pValue);
