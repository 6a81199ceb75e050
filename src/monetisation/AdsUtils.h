// Every advertisement break of the game: paced interstitials after wins with the remove-ads offer in place of
// some, and rewarded ads with the common follow-up.
#pragma once

#include <functional>

#include "sdk/ORVEnums.h"

class AdsUtils {
public:
    static constexpr int SHOW_NOADS_MAX_COUNT = 3;

    // A break: the continuation (may be empty) runs exactly once, at once, after the interstitial or after the
    // offer.
    static void PlayInterstitial(ORVIVAdPositionName pPos, std::function<void()> pDelDone);
    // onSuccess runs only when the reward is earned; an ad that cannot be shown raises the no-ads toast.
    static void PlayReward(ORVRVPositionName pPos, std::function<void()> pOnSuccess);
    // onResult receives whether the reward was earned, exactly once (false also when no ad could be shown).
    static void PlayReward(ORVRVPositionName pPos, std::function<void(bool)> pOnResult);

    // Breaks that went through the paced decision, and offers shown, in this run.
    static int InterstitialShowCount() { return sInterstitialShowCount; }
    static int NoAdsShowCount() { return sNoAdsShowCount; }
    // A new run (process reset).
    static void ResetCounters() { sInterstitialShowCount = sNoAdsShowCount = 0; }

    // The paced rule alone: whether the break with count n gets the offer instead of the interstitial.
    static bool IsOfferBreak(int pCount, int pRemoveAdsShow, int pRemoveAds);
    // Whether the next break may bring the offer (its view is then got ready ahead). It may still not: the break's
    // own checks (the first session's early levels, an interstitial not ready) come at the break.
    static bool NextBreakMayOfferNoAds();

private:
    inline static int sInterstitialShowCount = 0;
    inline static int sNoAdsShowCount = 0;
};
