#include "monetisation/ORVSDKManager.h"

#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

void ORVSDKManager::SetIsRemoveAds(bool pValue) {
    mIsRemoveAds = pValue;
    if (pValue) {
        PurchasedRemoveAds();
        HideBanner();
    }
}

void ORVSDKManager::SetIsNoAllAD(bool pValue) {
    mIsNoAllAD = pValue;
    if (pValue) {
        PurchasedRemoveAds();
        HideBanner();
    }
}

void ORVSDKManager::InitSDK(std::function<void()> pDelDone) {
    if (isInit) return;
    isInit = true;
    // The default SDK reports its start at the next frame, never inside the call.
    if (pDelDone) engine::Engine::Get().Queue().Post(std::move(pDelDone));
}

void ORVSDKManager::SetGameFocusListener(std::function<void(bool)>) {}
void ORVSDKManager::SetUserSourceListener(std::function<void(bool, std::string)>) {}
void ORVSDKManager::PurchasedRemoveAds() {}
void ORVSDKManager::HideBanner() {}
void ORVSDKManager::RemoveNative() {}

void ORVSDKManager::Shake(int pType, float pIntensity) {
    // The desktop has no vibrator: the request is logged.
    std::ostringstream line;
    line << "Shake type=" << pType << " intensity=" << pIntensity;
    engine::Log::Info(line.str());
}
