// The bridge of a build without a native side: every call answers locally; no ad is ever ready, and an ad
// request releases its parked callbacks at the next frame.
#pragma once

#include "sdk/ORVNativeInterface.h"

class ORVNativeInterfaceDefault : public ORVNativeInterface {
public:
    // Runs the callback before returning; parks nothing and reports no version.
    void Init(std::function<void()> pInitCallback) override;
    // The listener is dropped, so focus changes never reach the game through this bridge.
    void SetGameFocusListener(std::function<void(bool)>) override {}
    void SetRewardClickListener(std::function<void()>) override {}
    std::string GetChannel() override { return ""; }
    void PurchasedRemoveAds() override {}
    void SetEngineSDKVersion(const std::string&) override {}
    void RemoveNativeAd() override {}
    // Constant, as are the other readiness answers below: no load call or elapsed time turns one
    // of them true.
    bool IsReadyNativeAd() override { return false; }
    void ShowNativeAd(engine::RectTransform*, engine::Camera*, const std::string&) override {}
    void showBannerAd(ORVBannerAlign) override {}
    void hideBannerAd() override {}
    // The overload that does the work; the one with a position ignores its arguments and forwards
    // here.
    void showInterstitialAd() override;
    // No interstitial: the parked continuation runs at the next frame.
    void showInterstitialAd(const std::string& _adPos, IVADType _ivType) override;
    // No rewarded ad: the parked show-failed callback runs at the next frame.
    void showRewardAd(const std::string& _adPos, int _itemCount) override;
    // Drops the extra events and forwards to the two-argument overload, so the show-failed
    // callback is released once and not twice.
    void showRewardAd(const std::string& _adPos, int _itemCount,
                      const std::map<std::string, std::string>& _extraEvents) override;
    // Unlike the interstitial and rewarded requests, this one releases no parked callback.
    void showVideoAd(const std::string&, int) override {}
    bool isBannerAdReady() override { return false; }
    bool isInterstitialAdReady() override { return false; }
    bool isRewardAdReady() override { return false; }
    bool isVideoAdReady() override { return false; }
    // The receivers passed to these four setters are not stored, so this bridge never calls a
    // method on them.
    void SetBannerAdCallback(std::shared_ptr<AndroidBannerADORVAdCallback>) override {}
    void setInterstitalAdCallback(std::shared_ptr<AndroidInterADORVAdCallback>) override {}
    void SetRewardAdCallback(std::shared_ptr<AndroidRewardADORVAdCallback>) override {}
    void setVideoAdCallback(std::shared_ptr<AndroidInterADORVAdCallback>) override {}
    void loadInterstitialAD() override {}
    void loadRewardAD() override {}
    void loadVideoAD() override {}
    // Events are discarded here, but ORVSDKNative has already written its debug log entry before
    // it calls the bridge.
    void onEvent(const std::string&) override {}
    void onEvent(const std::string&, const std::string&, const std::string&) override {}
    void onEvent(const std::string&, const std::string&, const std::string&, const std::string&,
                 const std::string&) override {}
    void onEvent(const std::string&, const std::map<std::string, std::string>&) override {}
    void LevelStart(const std::string&) override {}
    void LevelEnd(const std::string&, StageResult) override {}
    void LogTrackingEvent(TrackingEventType) override {}
    // Hands the caller's default straight back: for BonusDiamond, ORVSDKNative passes 5000 and
    // gets 5000.
    int GetConfigInt(const std::string&, int _default) override { return _default; }
    // Echoes the default as well, so BonusLevel reads as "5,31" once the defaults have been
    // copied.
    std::string GetConfigString(const std::string&, const std::string& _default) override { return _default; }
    bool GetConfigBool(const std::string&, bool) override { return false; }
    void Review() override {}
    void OpenPrivacyURL() override {}
    void OpenUserTermURL() override {}
    void OpenPolicyPop() override {}
    void OpenMoreGame() override {}
    void shake(int, float) override {}
    void cancelShake() override {}
    void dialogTips(const std::string&, const std::string&) override {}
    // ORVSDKNative::OpenUrlByBrowser does not come through here; it calls the engine's device
    // services directly.
    void openUrlBrowser(const std::string&) override {}
    void openWebUrl(const std::string&) override {}
    void toast(const std::string&) override {}
    void pushMsg() override {}
    void SetLogEnable(bool) override {}
    void ShareTxt(const std::string&) override {}
    void RegistAPNS() override {}
    // Nothing is scheduled, so the two removal calls below have nothing to undo.
    void RegistNotification(const std::string&, const std::string&, const std::string&, int, const std::string&,
                            const std::string&) override {}
    void RemoveAllNotifications() override {}
    void RemoveNotification(const std::string&) override {}
    // The receiver is discarded and no call is made in its place, so a callback parked by
    // SetORVCommonCallback stays parked until it is replaced or cleared. The two user-source
    // setters below behave the same way.
    void SetSDKCommonCallback(std::shared_ptr<AndroidORVCommonCalllback>) override {}
    void SetUserSourceCallback(std::shared_ptr<AndroidORVUserSourceCalllback>) override {}
    void SetUserSourceCallback(std::shared_ptr<AndroidORVUserSourceCalllbackWithCampaignName>) override {}
};
