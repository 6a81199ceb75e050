// The one door from game code to the native SDK: ads behind the two ad gates, analytics, level reports,
// remote configuration, review, sharing, vibration and the install source.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "foundation/ORVSingleton.h"
#include "sdk/IORVSDK.h"
#include "sdk/ORVEnums.h"

class ORVSDKManager : public ORVSingleton<ORVSDKManager> {
    QB_COMPONENT(ORVSDKManager, "ORVSDKManager")
public:
    // No advertisement of any kind (debug option); setting it also tells the SDK and hides the banner.
    bool IsNoAllAD() const { return mIsNoAllAD; }
    void SetIsNoAllAD(bool pValue);
    // The player owns the remove-ads purchase; mirrors PlayerData.IsNoAds.
    bool IsRemoveAds() const { return mIsRemoveAds; }
    void SetIsRemoveAds(bool pValue);
    bool IsInit() const { return isInit; }
    // Purchases are offered on this store channel (AppStore_GB, GooglePlay).
    bool IsIAPEnabled();

    // Launches of the app in which InitSDK ran, won levels, and whether the review prompt was requested;
    // kept in the settings store.
    int mLoginCount() const;
    void SetLoginCount(int pValue);
    int mPassCount() const;
    void SetPassCount(int pValue);
    bool mHasPoppedReview() const;
    void SetHasPoppedReview(bool pValue);

    // Once per process; a second call does nothing and does not run its callback.
    void InitSDK(std::function<void()> pDelDone);
    void SetGameFocusListener(std::function<void(bool)> pListener);
    void SetRewardClickListener(std::function<void()> pListener);
    AppChannel GetChannel();
    void SetLogEnable(bool pEnable);
    void PurchasedRemoveAds();

    // Interstitial, native and banner need both gates clear; with a gate set the continuation runs at once.
    void ShowInterstitialAd(ORVIVAdPositionName pPos, std::function<void()> pDelDone, IVADType pType);
    // Rewarded ads need only IsNoAllAD clear; with it set the reward callback runs at once with true.
    void ShowRewardAd(ORVRVPositionName pPos, std::function<void(bool)> pDelReward,
                      std::function<void()> pDelShowFailed, bool pShowToast);
    // Places the native ad over the rectangle (seen through the camera, which may be null) at a position name.
    void ShowNative(engine::RectTransform* pRect, engine::Camera* pCamera, const std::string& pPosition);
    bool IsReadyInterstitialAd();
    bool IsReadyRewardAd();
    bool IsReadyNativeAd();
    void ShowBanner(ORVBannerAlign pAlign);
    void HideBanner();
    void RemoveNative();

    void LogEvent(const std::string& pEvent);
    void LogEvent(const std::string& pEvent, const std::string& pKey, const std::string& pValue);
    void LogEvent(const std::string& pEvent, const std::string& pKey01, const std::string& pValue01,
                  const std::string& pKey02, const std::string& pValue02);
    void LogEvent(const std::string& pEvent, const std::map<std::string, std::string>& pEventDic);
    void LevelStart(int pLevel);
    void LevelStart(const std::string& pLevel);
    // A won level counts in mPassCount; always answers true.
    bool LevelEnd(int pLevel, StageResult pResult);
    bool LevelEnd(const std::string& pLevel, StageResult pResult);
    // The review rule: at most once per installation, at the configured level. Answers whether it asked.
    bool CheckReviewPop(int pLevel);
    void Review();
    void LogRewardAdBtnShow(const std::string& pPos);
    void LogTrackingEvent(TrackingEventType) {}

    std::string GetConfigStr(ORVParamKey pKey);
    int GetConfigInt(ORVParamKey pKey);
    bool GetConfigBool(ORVParamKey pKey);

    void OpenMoreGame();
    void OpenPolicyPop();
    void OpenUrlByBrowser(const std::string& pUrl);
    void Shake(int pType, float pIntensity);
    void Share(const std::string& pContent);
    void RegistAPNS();
    void RegistNotification(const std::string& pId, const std::string& pBody, const std::string& pFireDate, int pBadge,
                            const std::string& pTitle, const std::string& pSubTitle);
    void RemoveAllNotifications();
    void RemoveNotification(const std::string& pId);
    void SetUserSourceListener(std::function<void(bool, std::string)> pListener);
    void SetUserSourceListener(std::function<void(bool, std::string, std::string)> pListener);
    void SetORVCommonCallback(std::function<void(CommonCallbackCode, std::string)> pCallback);

protected:
    void OnInstanceCreate() override;

private:
    IORVSDK& Sdk();

    bool mIsNoAllAD = false;
    bool mIsRemoveAds = false;
    bool isInit = false;
    std::shared_ptr<IORVSDK> m_sdkInterface;
};
