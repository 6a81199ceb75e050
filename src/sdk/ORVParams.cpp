#include "sdk/ORVParams.h"

#include "foundation/GameConfig.h"

const std::map<std::string, std::string>& ORVParams::OnlineParamDic() {
    static const std::map<std::string, std::string> sDic = [] {
        const GameConfig* config = GameConfig::Instance();
        const std::string debugSwitch = (config && config->IsDebug) ? "1" : "0";
        return std::map<std::string, std::string>{
            {"UserGroup", "Default"},   {"SpecialLevel", "4"},
            {"RemoveAdsShow", "2"},     {"RemoveAds", "4"},
            {"LevelInterSwitch", "1"},  {"LevelList", ""},
            {"NativeSwitch", "0"},      {"MMOMovieSwitch", debugSwitch},
            {"Invitable", debugSwitch}, {"ShareContent", "My invite code:{0}"},
            {"BonusLevel", "5,31"},     {"BonusDiamond", "5000"},
            {"InviteCount", "20"},      {"InviteLevel", "20"},
            {"BubbleDelta", "3"},
        };
    }();
    return sDic;
}

std::string ORVParams::Default(ORVParamKey pKey) {
    const auto& dic = OnlineParamDic();
    auto it = dic.find(EnumToString(pKey));
    return it == dic.end() ? std::string() : it->second;
}
