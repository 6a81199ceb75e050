// The one door from game code to the native SDK: ads, analytics, remote configuration, review, sharing.
#pragma once

#include <functional>
#include <string>

#include "foundation/ORVSingleton.h"

class ORVSDKManager : public ORVSingleton<ORVSDKManager> {
    QB_COMPONENT(ORVSDKManager, "ORVSDKManager")
public:
    bool IsRemoveAds() const { return mIsRemoveAds; }
    void SetIsRemoveAds(bool pValue);
    bool IsNoAllAD() const { return mIsNoAllAD; }
    void SetIsNoAllAD(bool pValue);

    void InitSDK(std::function<void()> pDelDone);
    void SetGameFocusListener(std::function<void(bool)> pListener);
    void SetUserSourceListener(std::function<void(bool, std::string)> pListener);
    void PurchasedRemoveAds();
    void HideBanner();
    void RemoveNative();
    void Shake(int pType, float pIntensity);

private:
    bool mIsNoAllAD = false;
    bool mIsRemoveAds = false;
    bool isInit = false;
};
