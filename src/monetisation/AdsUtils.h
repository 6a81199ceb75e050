// Every advertisement break of the game: interstitials after wins, rewarded ads for hints and bonuses.
#pragma once

#include <functional>

#include "sdk/ORVEnums.h"

class AdsUtils {
public:
    // The continuation runs exactly once.
    static void PlayInterstitial(ORVIVAdPositionName pPos, std::function<void()> pDelDone);
    // onSuccess runs only when the reward is earned.
    static void PlayReward(ORVRVPositionName pPos, std::function<void()> pOnSuccess);
    // onResult receives whether the reward was earned.
    static void PlayReward(ORVRVPositionName pPos, std::function<void(bool)> pOnResult);

    // Test seam: while set, every rewarded ad completes and pays out.
    static void SetRewardedAdAvailableForTest(bool pAvailable) { sTestRewardedAdAvailable = pAvailable; }

private:
    inline static bool sTestRewardedAdAvailable = false;
};
