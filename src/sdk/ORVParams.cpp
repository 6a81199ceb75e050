/*
 * Builds the table of configuration defaults once and answers lookups from it, turning either kind
 * of value into text.
 */
#include "sdk/ORVParams.h"

#include "foundation/GameConfig.h"

const std::map<std::string, ORVParamValue>& ORVParams::OnlineParamDic() {
    static const std::map<std::string, ORVParamValue> sDic = [] {
        const GameConfig* config = GameConfig::Instance();
        // Read only while the table is built: if the instance is null at that moment, both
        // switches stay 0 for the rest of the process.
        const int debugSwitch = (config && config->IsDebug) ? 1 : 0;
        return std::map<std::string, ORVParamValue>{
            {"UserGroup", std::string("Default")},
            {"SpecialLevel", 4},
            {"RemoveAdsShow", 2},
            {"RemoveAds", 4},
            {"LevelInterSwitch", 1},
            {"LevelList", std::string()},
            {"NativeSwitch", 0},
            {"MMOMovieSwitch", debugSwitch},
            {"Invitable", debugSwitch},
            {"ShareContent", std::string("My invite code:{0}")},
            {"BonusLevel", std::string("5,31")},
            {"BonusDiamond", 5000},
            {"InviteCount", 20},
            {"InviteLevel", 20},
            {"BubbleDelta", 3},
        };
    }();
    return sDic;
}

std::string ORVParams::ToText(const ORVParamValue& pValue) {
    // The integer 5000 becomes "5000"; a text comes back verbatim, so the {0} in ShareContent is
    // still there for the caller to fill.
    if (const int* number = std::get_if<int>(&pValue)) return std::to_string(*number);
    return std::get<std::string>(pValue);
}

std::string ORVParams::Default(ORVParamKey pKey) {
    const auto& dic = OnlineParamDic();
    // The map keys must match the text EnumToString gives for the member, otherwise the lookup
    // misses.
    auto it = dic.find(EnumToString(pKey));
    return it == dic.end() ? std::string() : ToText(it->second);
}
