/*
 * Decides at an ad break between going straight on, an interstitial and the remove-ads offer, and
 * wraps rewarded ads with their follow-up. Two counters last for the run: paced breaks set the
 * rhythm of the offer, and offers shown cap it. The SDK manager shows the ads, while the toast,
 * the offer and the count of watched ads go through AdsHost.
 */
#include "monetisation/AdsUtils.h"

#include <memory>

#include "foundation/PlayerData.h"
#include "monetisation/AdsHost.h"
#include "monetisation/ORVSDKManager.h"
#include "sdk/ORVDebugger.h"

bool AdsUtils::IsOfferBreak(int pCount, int pRemoveAdsShow, int pRemoveAds) {
    if (pCount <= pRemoveAdsShow) return false;
    // With pRemoveAdsShow 2 and pRemoveAds 3, counts 3, 6 and 9 give the offer, while 4 leaves
    // remainder 1 and does not. A pRemoveAds of 0 would divide by zero, so the count itself stands
    // in and any count above 0 gives no offer.
    int remainder = pRemoveAds == 0 ? pCount : pCount % pRemoveAds;
    return remainder == 0;
}

void AdsUtils::PlayInterstitial(ORVIVAdPositionName pPos, std::function<void()> pDelDone) {
    PlayerData* player = PlayerData::Instance();
    if (player->IsNoAds()) {
        if (pDelDone) pDelDone();
        return;
    }
    ORVSDKManager* sdk = ORVSDKManager::Instance();
    // With a switch value of 5, levels 1 to 5 of the first session pass without an interstitial.
    if (player->LoginCount() == 1 && player->CurrentLevel() <= sdk->GetConfigInt(ORVParamKey::LevelInterSwitch)) {
        if (pDelDone) pDelDone();
        return;
    }
    // Breaks that end here or earlier do not advance sInterstitialShowCount, so the rhythm moves
    // only when an offer was possible.
    if (!sdk->IsIAPEnabled() || !sdk->IsReadyInterstitialAd() || sNoAdsShowCount >= SHOW_NOADS_MAX_COUNT) {
        ORVDebugger::LogDebug("show interstitial normally");
        sdk->ShowInterstitialAd(pPos, std::move(pDelDone), IVADType::IV1);
        return;
    }
    int removeAdsShow = sdk->GetConfigInt(ORVParamKey::RemoveAdsShow);
    int removeAds = sdk->GetConfigInt(ORVParamKey::RemoveAds);
    if (!IsOfferBreak(sInterstitialShowCount, removeAdsShow, removeAds)) {
        ORVDebugger::LogDebug("show interstitial when doesn't reach delta");
        sdk->ShowInterstitialAd(pPos, std::move(pDelDone), IVADType::IV1);
    } else {
        // Counted before the answer, so an offer declined at once still uses up one of the three.
        ++sNoAdsShowCount;
        AdsHost::Get().OpenBuyNoAds([pPos, done = std::move(pDelDone)](bool pBought) mutable {
            if (pBought) {
                if (done) done();
                return;
            }
            ORVDebugger::LogDebug("show interstitial after show buy no ads");
            ORVSDKManager::Instance()->ShowInterstitialAd(pPos, std::move(done), IVADType::IV1);
        });
    }
    // Raised after the decision, so the first paced break is judged with count 0.
    ++sInterstitialShowCount;
}

bool AdsUtils::NextBreakMayOfferNoAds() {
    ORVSDKManager* sdk = ORVSDKManager::Instance();
    if (PlayerData::Instance()->IsNoAds() || !sdk->IsIAPEnabled() || sNoAdsShowCount >= SHOW_NOADS_MAX_COUNT)
        return false;
    return IsOfferBreak(sInterstitialShowCount, sdk->GetConfigInt(ORVParamKey::RemoveAdsShow),
                        sdk->GetConfigInt(ORVParamKey::RemoveAds));
}

void AdsUtils::PlayReward(ORVRVPositionName pPos, std::function<void()> pOnSuccess) {
    ORVSDKManager::Instance()->ShowRewardAd(
        pPos,
        [onSuccess = std::move(pOnSuccess)](bool pRewarded) {
            if (!pRewarded) return;
            if (onSuccess) onSuccess();
            AdsHost::Get().WatchRVSuccessfully();
        },
        [] { AdsHost::Get().ShowNoAdsTip(); }, false);
}

void AdsUtils::PlayReward(ORVRVPositionName pPos, std::function<void(bool)> pOnResult) {
    // The caller hears one answer: the reward's result, or false when the ad could not be shown.
    auto answered = std::make_shared<bool>(false);
    // Both SDK callbacks hold their own copy of answer, so the flag and the caller's function are
    // shared by pointer; the first callback to answer wins.
    auto onResult = std::make_shared<std::function<void(bool)>>(std::move(pOnResult));
    auto answer = [answered, onResult](bool pRewarded) {
        if (*answered) return false;
        *answered = true;
        if (*onResult) (*onResult)(pRewarded);
        return true;
    };
    ORVSDKManager::Instance()->ShowRewardAd(
        pPos,
        [answer](bool pRewarded) {
            // A reward reported after a failure was already answered is not counted as a watched
            // ad.
            if (answer(pRewarded) && pRewarded) AdsHost::Get().WatchRVSuccessfully();
        },
        [answer] {
            AdsHost::Get().ShowNoAdsTip();
            answer(false);
        },
        false);
}
