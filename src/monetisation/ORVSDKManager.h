// The one door from game code to the native SDK: ads, analytics, remote configuration, review, sharing.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "foundation/ORVSingleton.h"
#include "sdk/ORVEnums.h"

namespace engine {
class Camera;
class RectTransform;
} // namespace engine

class ORVSDKManager : public ORVSingleton<ORVSDKManager> {
    QB_COMPONENT(ORVSDKManager, "ORVSDKManager")
public:
    bool IsRemoveAds() const { return mIsRemoveAds; }
    void SetIsRemoveAds(bool pValue);
    bool IsNoAllAD() const { return mIsNoAllAD; }
    void SetIsNoAllAD(bool pValue);
    bool IsInit() const { return isInit; }

    // Once per process; the completion runs at the next frame.
    void InitSDK(std::function<void()> pDelDone);
    void SetGameFocusListener(std::function<void(bool)> pListener);
    void SetUserSourceListener(std::function<void(bool, std::string)> pListener);
    void PurchasedRemoveAds();
    void ShowBanner(ORVBannerAlign pAlign);
    void HideBanner();
    // Places the native ad over the rectangle (seen through the camera; none: an overlay canvas) at a position name.
    void ShowNative(engine::RectTransform* pRect, engine::Camera* pCamera, const std::string& pPosition);
    void RemoveNative();
    bool IsBannerShown() const { return mBannerShown; }
    bool HasUserSourceListener() const { return static_cast<bool>(mUserSourceListener); }
    void Shake(int pType, float pIntensity);

    void LogEvent(const std::string& pEvent);
    void LogEvent(const std::string& pEvent, const std::string& pKey, const std::string& pValue);
    void LevelStart(int pLevel);
    bool LevelEnd(int pLevel, StageResult pResult);

    // Remote configuration received for a key; without one the built-in default answers. The desktop
    // build receives none by itself: tests and the debug options deliver them.
    void SetRemoteConfig(ORVParamKey pKey, std::string pValue) {
        mRemoteConfig[EnumToString(pKey)] = std::move(pValue);
    }
    std::string GetConfigStr(ORVParamKey pKey) const;
    int GetConfigInt(ORVParamKey pKey) const;
    bool GetConfigBool(ORVParamKey pKey) const;

    AppChannel GetChannel() const { return AppChannel::None; }
    bool IsIAPEnabled() const {
        return GetChannel() == AppChannel::AppStore_GB || GetChannel() == AppChannel::GooglePlay;
    }
    void OpenPolicyPop();
    bool IsReadyNativeAd() const { return false; }
    bool IsReadyInterstitialAd() const { return false; }
    void Share(const std::string& pContent);
    void OpenMoreGame();

    // The focus listener bound by the boot; the platform's focus changes reach it.
    void NotifyGameFocus(bool pFocus);

protected:
    void OnApplicationFocus(bool pFocus) override { NotifyGameFocus(pFocus); }

private:
    bool mIsNoAllAD = false;
    bool mIsRemoveAds = false;
    bool isInit = false;
    bool mBannerShown = false;
    std::map<std::string, std::string> mRemoteConfig;
    std::function<void(bool)> mFocusListener;
    std::function<void(bool, std::string)> mUserSourceListener;
};
