// Shared constants of the game: resource paths, the hit-point layer, the analytics vocabulary.
#pragma once

#include <string>

struct Const {
    struct Path {
        static std::string GetLevelPic(int pLevelID, const std::string& pPicName);
        static std::string GetDrawLevel(int pLevelID);
        static std::string GetEraseLevel(int pLevelID);
        static std::string GetSpecialIconPath(int pSpecialID);
    };

    struct Layer {
        // The layer named "CorrectPoint", looked up by name on first use.
        static int CorrectPoint();
    };

    struct AdsEvent {
        static constexpr const char* DrawLine = "draw_line";
        static constexpr const char* NoAdsClick = "NoAds_Click";
        static constexpr const char* NoAdsSuccess = "NoAds_Success";
    };
    struct AdsKey {
        static constexpr const char* Level = "Level";
        static constexpr const char* IAP = "IAP";
    };
    struct AdsValue {
        static constexpr const char* IAPButton = "IAP_Button";
        static constexpr const char* IAPPop = "IAP_Pop";
        static constexpr const char* GetTips = "get_tips";
        static constexpr const char* GetLevel = "get_level";
        static constexpr const char* GameWin = "game_success";
        static constexpr const char* AutoShow = "auto_show";
    };
};
