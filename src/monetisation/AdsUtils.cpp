#include "monetisation/AdsUtils.h"

#include "engine/core/Log.h"
#include "monetisation/AdsHost.h"

// No ad network is connected yet: no interstitial is ready and no rewarded ad can be shown.
void AdsUtils::PlayInterstitial(ORVIVAdPositionName pPos, std::function<void()> pDelDone) {
    engine::Log::Info("Interstitial not ready at " + EnumToString(pPos));
    if (pDelDone) pDelDone();
}

void AdsUtils::PlayReward(ORVRVPositionName pPos, std::function<void()> pOnSuccess) {
    if (sTestRewardedAdAvailable) {
        engine::Log::Info("Rewarded ad completed at " + EnumToString(pPos));
        if (pOnSuccess) pOnSuccess();
        return;
    }
    engine::Log::Info("Rewarded ad not ready at " + EnumToString(pPos));
    AdsHost::Get().ShowNoAdsTip();
}

void AdsUtils::PlayReward(ORVRVPositionName pPos, std::function<void(bool)> pOnResult) {
    bool completed = sTestRewardedAdAvailable;
    engine::Log::Info(std::string(completed ? "Rewarded ad completed at " : "Rewarded ad not ready at ") +
                      EnumToString(pPos));
    if (!completed) AdsHost::Get().ShowNoAdsTip();
    if (pOnResult) pOnResult(completed);
}
