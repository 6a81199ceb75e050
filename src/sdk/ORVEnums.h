// The SDK layer's enumerations; member names travel to and from the native SDK as text.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// Adding a member here also needs a row in the name table below. Without one the code still
// compiles, but EnumToString returns the number, so a new member with value 15 would come out as
// "15" instead of its name.
enum class ORVParamKey {
    UserGroup = 0,
    SpecialLevel = 1,
    RemoveAdsShow = 2,
    RemoveAds = 3,
    LevelInterSwitch = 4,
    LevelList = 5,
    NativeSwitch = 6,
    MMOMovieSwitch = 7,
    Invitable = 8,
    ShareContent = 9,
    BonusLevel = 10,
    BonusDiamond = 11,
    InviteCount = 12,
    InviteLevel = 13,
    BubbleDelta = 14,
};
// The IV_ and RV_ prefixes keep the text distinct: both this enumeration and the next have a
// Roblox_Bonus position, and only the prefix separates them once they are strings.
enum class ORVIVAdPositionName { IV_Game_Success = 0, IV_Roblox_Bonus = 1 };
enum class ORVRVPositionName {
    RV_Get_Tips = 0,
    RV_Get_Level = 1,
    RV_Get_Coin = 2,
    RV_Roblox_GetSkin = 3,
    RV_Roblox_DoubleSkin = 4,
    RV_Roblox_GetTask = 5,
    RV_Roblox_Bonus = 6,
};
enum class ORVNativePositionName { Native_Stage_Success = 0, Native_Stage_Fail = 1 };
// The lower-case iv8 is part of the text form: EnumTryParse<IVADType>("iv8") gives value 7, while
// "IV8" gives none. MAX equals the number of types before it (8), yet it has a table row, so
// parsing "MAX" succeeds and callers must exclude it themselves.
enum class IVADType { IV1 = 0, IV2 = 1, IV3 = 2, IV4 = 3, IV5 = 4, IV6 = 5, IV7 = 6, iv8 = 7, MAX = 8 };
enum class TrackingEventType { GuildStart = 0, GuildEnd = 1, FirstOperateGame = 2, Max = 3 };
// These values do not start at 0, so they cannot serve as array indexes; the same holds for
// ORVBannerAlign and CommonCallbackCode.
enum class AdShowFailCodeType { AdShowFailReal = 57, AdIsNotReady = 58, AdIsReadyCannotShow = 59 };
enum class ORVBannerAlign { BannerCenterBottomAlign = 34, BannerCenterTopAlign = 10 };
enum class CommonCallbackCode { FirebaseOnlineParamGet_Succ = 990001, FirebaseOnlineParamGet_Failed = 990002 };
// StageSucc is 0, so a value-initialised StageResult{} reads as a success; set the result
// explicitly.
enum class StageResult { StageSucc = 0, StageFail = 1, StageRetry = 2, StageBack = 3 };
// Values run from 0 to 16 and then jump to 10000, so neither index an array by channel nor loop up
// to the last member. The bridge's GetChannel returns text, which EnumTryParse<AppChannel> can map
// to a member by name.
enum class AppChannel {
    None = 0,
    AppStore_GB = 1,
    AppStore_CN = 2,
    GooglePlay = 3,
    DY012 = 4,
    GW002 = 5,
    HY003 = 6,
    OP004 = 7,
    VO005 = 8,
    XM006 = 9,
    HW007 = 10,
    TX008 = 11,
    TP009 = 12,
    MM010 = 13,
    ZX011 = 14,
    KS012 = 15,
    PJ000 = 16,
    AndroidRoot = 10000,
};

// Name table of an enumeration, in declaration order.
template <class E> struct EnumNames;

// The argument is variadic because the preprocessor splits the braced rows at their commas, and
// __VA_ARGS__ joins them again. std::to_array deduces the length, so a new row needs no count.
// EnumNames is only declared for other types, so using the helpers below on an enumeration without
// a table fails to compile.
#define QB_ENUM_NAMES(E, ...)                                                                                          \
    template <> struct EnumNames<E> {                                                                                  \
        static constexpr auto kEntries = std::to_array<std::pair<E, std::string_view>>(__VA_ARGS__);                   \
    };

// Each row's text must match its enumerator's spelling exactly, since nothing checks one against
// the other. A typo would change what EnumToString sends and make EnumTryParse reject the real
// name.
QB_ENUM_NAMES(ORVParamKey, {{ORVParamKey::UserGroup, "UserGroup"},
                            {ORVParamKey::SpecialLevel, "SpecialLevel"},
                            {ORVParamKey::RemoveAdsShow, "RemoveAdsShow"},
                            {ORVParamKey::RemoveAds, "RemoveAds"},
                            {ORVParamKey::LevelInterSwitch, "LevelInterSwitch"},
                            {ORVParamKey::LevelList, "LevelList"},
                            {ORVParamKey::NativeSwitch, "NativeSwitch"},
                            {ORVParamKey::MMOMovieSwitch, "MMOMovieSwitch"},
                            {ORVParamKey::Invitable, "Invitable"},
                            {ORVParamKey::ShareContent, "ShareContent"},
                            {ORVParamKey::BonusLevel, "BonusLevel"},
                            {ORVParamKey::BonusDiamond, "BonusDiamond"},
                            {ORVParamKey::InviteCount, "InviteCount"},
                            {ORVParamKey::InviteLevel, "InviteLevel"},
                            {ORVParamKey::BubbleDelta, "BubbleDelta"}})
QB_ENUM_NAMES(ORVIVAdPositionName, {{ORVIVAdPositionName::IV_Game_Success, "IV_Game_Success"},
                                    {ORVIVAdPositionName::IV_Roblox_Bonus, "IV_Roblox_Bonus"}})
QB_ENUM_NAMES(ORVRVPositionName, {{ORVRVPositionName::RV_Get_Tips, "RV_Get_Tips"},
                                  {ORVRVPositionName::RV_Get_Level, "RV_Get_Level"},
                                  {ORVRVPositionName::RV_Get_Coin, "RV_Get_Coin"},
                                  {ORVRVPositionName::RV_Roblox_GetSkin, "RV_Roblox_GetSkin"},
                                  {ORVRVPositionName::RV_Roblox_DoubleSkin, "RV_Roblox_DoubleSkin"},
                                  {ORVRVPositionName::RV_Roblox_GetTask, "RV_Roblox_GetTask"},
                                  {ORVRVPositionName::RV_Roblox_Bonus, "RV_Roblox_Bonus"}})
QB_ENUM_NAMES(ORVNativePositionName, {{ORVNativePositionName::Native_Stage_Success, "Native_Stage_Success"},
                                      {ORVNativePositionName::Native_Stage_Fail, "Native_Stage_Fail"}})
QB_ENUM_NAMES(IVADType, {{IVADType::IV1, "IV1"},
                         {IVADType::IV2, "IV2"},
                         {IVADType::IV3, "IV3"},
                         {IVADType::IV4, "IV4"},
                         {IVADType::IV5, "IV5"},
                         {IVADType::IV6, "IV6"},
                         {IVADType::IV7, "IV7"},
                         {IVADType::iv8, "iv8"},
                         {IVADType::MAX, "MAX"}})
QB_ENUM_NAMES(TrackingEventType, {{TrackingEventType::GuildStart, "GuildStart"},
                                  {TrackingEventType::GuildEnd, "GuildEnd"},
                                  {TrackingEventType::FirstOperateGame, "FirstOperateGame"},
                                  {TrackingEventType::Max, "Max"}})
QB_ENUM_NAMES(AdShowFailCodeType, {{AdShowFailCodeType::AdShowFailReal, "AdShowFailReal"},
                                   {AdShowFailCodeType::AdIsNotReady, "AdIsNotReady"},
                                   {AdShowFailCodeType::AdIsReadyCannotShow, "AdIsReadyCannotShow"}})
QB_ENUM_NAMES(ORVBannerAlign, {{ORVBannerAlign::BannerCenterBottomAlign, "BannerCenterBottomAlign"},
                               {ORVBannerAlign::BannerCenterTopAlign, "BannerCenterTopAlign"}})
QB_ENUM_NAMES(CommonCallbackCode,
              {{CommonCallbackCode::FirebaseOnlineParamGet_Succ, "FirebaseOnlineParamGet_Succ"},
               {CommonCallbackCode::FirebaseOnlineParamGet_Failed, "FirebaseOnlineParamGet_Failed"}})
QB_ENUM_NAMES(StageResult, {{StageResult::StageSucc, "StageSucc"},
                            {StageResult::StageFail, "StageFail"},
                            {StageResult::StageRetry, "StageRetry"},
                            {StageResult::StageBack, "StageBack"}})
QB_ENUM_NAMES(AppChannel, {{AppChannel::None, "None"},
                           {AppChannel::AppStore_GB, "AppStore_GB"},
                           {AppChannel::AppStore_CN, "AppStore_CN"},
                           {AppChannel::GooglePlay, "GooglePlay"},
                           {AppChannel::DY012, "DY012"},
                           {AppChannel::GW002, "GW002"},
                           {AppChannel::HY003, "HY003"},
                           {AppChannel::OP004, "OP004"},
                           {AppChannel::VO005, "VO005"},
                           {AppChannel::XM006, "XM006"},
                           {AppChannel::HW007, "HW007"},
                           {AppChannel::TX008, "TX008"},
                           {AppChannel::TP009, "TP009"},
                           {AppChannel::MM010, "MM010"},
                           {AppChannel::ZX011, "ZX011"},
                           {AppChannel::KS012, "KS012"},
                           {AppChannel::PJ000, "PJ000"},
                           {AppChannel::AndroidRoot, "AndroidRoot"}})
#undef QB_ENUM_NAMES

// The member's name; the decimal value for a value that is no member.
template <class E> std::string EnumToString(E pValue) {
    // A linear scan by value, so row order and gaps do not matter: BannerCenterTopAlign (10) is
    // found although it follows a row with value 34.
    for (auto& [value, name] : EnumNames<E>::kEntries)
        if (value == pValue) return std::string(name);
    // This text does not read back: static_cast<AppChannel>(17) gives "17", and EnumTryParse
    // compares names only, so it returns none for that.
    return std::to_string(static_cast<int>(pValue));
}

// Exact, case-sensitive member-name lookup.
template <class E> std::optional<E> EnumTryParse(std::string_view pName) {
    // The whole text must match, with no trimming: "GooglePlay" gives value 3, but "googleplay", "
    // GooglePlay" and "3" give none.
    for (auto& [value, name] : EnumNames<E>::kEntries)
        if (name == pName) return value;
    return std::nullopt;
}

// As EnumTryParse, but a name that is no member throws std::invalid_argument.
template <class E> E EnumParse(std::string_view pName) {
    // The test asks whether the optional holds a value, not whether that value is non-zero, so
    // "UserGroup" (0) is returned like any other member.
    if (auto value = EnumTryParse<E>(pName)) return *value;
    // The view is copied into the message, so the exception stays valid after the caller's text is
    // gone.
    throw std::invalid_argument("'" + std::string(pName) + "' is not a member of the enumeration");
}
