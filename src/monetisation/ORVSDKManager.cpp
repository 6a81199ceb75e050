#include "monetisation/ORVSDKManager.h"

#include <charconv>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/ORVParams.h"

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
    engine::Log::Info("SDK: starting (desktop default SDK)");
    // The default SDK reports its start at the next frame, never inside the call.
    if (pDelDone) engine::Engine::Get().Queue().Post(std::move(pDelDone));
}

void ORVSDKManager::SetGameFocusListener(std::function<void(bool)> pListener) { mFocusListener = std::move(pListener); }

void ORVSDKManager::NotifyGameFocus(bool pFocus) {
    if (mFocusListener) mFocusListener(pFocus);
}

void ORVSDKManager::SetUserSourceListener(std::function<void(bool, std::string)> pListener) {
    // The desktop has no install-source report: the listener is kept, never called.
    mUserSourceListener = std::move(pListener);
}

void ORVSDKManager::PurchasedRemoveAds() {}

void ORVSDKManager::ShowBanner(ORVBannerAlign pAlign) {
    if (mIsNoAllAD || mIsRemoveAds) return;
    mBannerShown = true;
    engine::Log::Info("SDK: banner requested at " + EnumToString(pAlign));
}

void ORVSDKManager::HideBanner() { mBannerShown = false; }

void ORVSDKManager::ShowNative(engine::RectTransform*, engine::Camera*, const std::string& pPosition) {
    // The desktop has no native ads: the request is logged.
    engine::Log::Info("SDK: native ad requested at \"" + pPosition + "\"");
}

void ORVSDKManager::RemoveNative() {}

void ORVSDKManager::LogEvent(const std::string& pEvent) { engine::Log::Info("Event: " + pEvent); }

void ORVSDKManager::LogEvent(const std::string& pEvent, const std::string& pKey, const std::string& pValue) {
    engine::Log::Info("Event: " + pEvent + " " + pKey + "=" + pValue);
}

void ORVSDKManager::LevelStart(int pLevel) { engine::Log::Info("SDK: level start " + std::to_string(pLevel)); }

bool ORVSDKManager::LevelEnd(int pLevel, StageResult pResult) {
    engine::Log::Info("SDK: level end " + std::to_string(pLevel) + " " + EnumToString(pResult));
    return true;
}

std::string ORVSDKManager::GetConfigStr(ORVParamKey pKey) const {
    auto it = mRemoteConfig.find(EnumToString(pKey));
    return it != mRemoteConfig.end() ? it->second : ORVParams::Default(pKey);
}

int ORVSDKManager::GetConfigInt(ORVParamKey pKey) const {
    std::string text = GetConfigStr(pKey);
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool ORVSDKManager::GetConfigBool(ORVParamKey pKey) const { return GetConfigInt(pKey) != 0; }

void ORVSDKManager::Share(const std::string& pContent) { engine::Log::Info("SDK: share " + pContent); }

void ORVSDKManager::OpenMoreGame() { engine::Log::Info("SDK: more games"); }
void ORVSDKManager::Shake(int pType, float pIntensity) {
    // The desktop has no vibrator: the request is logged.
    std::ostringstream line;
    line << "Shake type=" << pType << " intensity=" << pIntensity;
    engine::Log::Info(line.str());
}

void ORVSDKManager::OpenPolicyPop() { engine::Log::Info("SDK: privacy policy"); }
