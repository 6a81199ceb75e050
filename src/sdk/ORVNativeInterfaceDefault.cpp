/*
 * Answers ad requests when no ad can be shown: the overloads funnel into two calls, each of which
 * queues a one-shot release of the parked interstitial continuation or the parked show-failed
 * callback.
 */
#include "sdk/ORVNativeInterfaceDefault.h"

#include "sdk/ORVSDKCallback.h"

void ORVNativeInterfaceDefault::Init(std::function<void()> pInitCallback) {
    if (pInitCallback) pInitCallback();
}

// Without these releases the game's continuation would wait for an ad that never comes.
void ORVNativeInterfaceDefault::showInterstitialAd() {
    ORVSDKCallback::RunOnMainThread([] { ORVSDKCallback::RunOnce(ORVSDKCallback::mInterAdCallback); });
}

void ORVNativeInterfaceDefault::showInterstitialAd(const std::string&, IVADType) { showInterstitialAd(); }

void ORVNativeInterfaceDefault::showRewardAd(const std::string&, int) {
    // Only the show-failed field is emptied here; a parked reward callback stays in its field.
    ORVSDKCallback::RunOnMainThread([] { ORVSDKCallback::RunOnce(ORVSDKCallback::mRewardShowFailedCallback); });
}

void ORVNativeInterfaceDefault::showRewardAd(const std::string& _adPos, int _itemCount,
                                             const std::map<std::string, std::string>&) {
    showRewardAd(_adPos, _itemCount);
}
