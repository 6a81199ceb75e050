// The bridge that reaches the native SDK through Java: one object of com.orvik.orv.ORVProxyJava, called by
// method name, and the game's receivers handed to it.
#pragma once

#include <stdexcept>

#include "engine/java/JavaInterop.h"
#include "sdk/ORVNativeInterface.h"

// The SDK's Java object cannot be reached (no class, no getInstance, no VM); no bridge is stored.
class AndroidBridgeError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ORVNativeInterfaceAndroid : public ORVNativeInterface {
public:
    static constexpr const char* kProxyClass = "com/orvik/orv/ORVProxyJava";

    // Looks up the SDK class and keeps getInstance's object; throws AndroidBridgeError when either fails.
    explicit ORVNativeInterfaceAndroid(const char* pProxyClass = kProxyClass);

    // The "vibration" duration for shake, in milliseconds.
    static int64_t ShakeDuration(int _shakeType, float _intensity);
    // What showNative receives for a rectangle seen through a camera: x, y from the top edge, width, height.
    struct NativeRect {
        float x, y, width, height;
    };
    static NativeRect NativeAdRect(engine::RectTransform* _rect, engine::Camera* _camera, int _screenHeight);

    void Init(std::function<void()> pInitCallback) override;
    std::string GetChannel() override;
    void PurchasedRemoveAds() override;
    void SetEngineSDKVersion(const std::string& _version) override;
    void RemoveNativeAd() override;
    bool IsReadyNativeAd() override;
    void ShowNativeAd(engine::RectTransform* _rect, engine::Camera* _camera, const std::string& _adPos) override;
    void showBannerAd(ORVBannerAlign _align) override;
    void hideBannerAd() override;
    void showInterstitialAd() override;
    void showInterstitialAd(const std::string& _adPos, IVADType _ivType) override;
    void showRewardAd(const std::string& _adPos, int _itemCount) override;
    void showRewardAd(const std::string& _adPos, int _itemCount,
                      const std::map<std::string, std::string>& _extraEvents) override;
    void showVideoAd(const std::string& _adPos, int _itemCount) override;
    bool isBannerAdReady() override;
    bool isInterstitialAdReady() override;
    bool isRewardAdReady() override;
    bool isVideoAdReady() override;
    void SetBannerAdCallback(std::shared_ptr<AndroidBannerADORVAdCallback> _callback) override;
    void setInterstitalAdCallback(std::shared_ptr<AndroidInterADORVAdCallback> _callback) override;
    void SetRewardAdCallback(std::shared_ptr<AndroidRewardADORVAdCallback> _callback) override;
    void setVideoAdCallback(std::shared_ptr<AndroidInterADORVAdCallback> _callback) override;
    void loadInterstitialAD() override;
    void loadRewardAD() override;
    void loadVideoAD() override;
    void onEvent(const std::string& _eventSort) override;
    void onEvent(const std::string& _eventSort, const std::string& _key01, const std::string& _value01) override;
    void onEvent(const std::string& _eventSort, const std::string& _key01, const std::string& _value01,
                 const std::string& _key02, const std::string& _value02) override;
    void onEvent(const std::string& _eventSort, const std::map<std::string, std::string>& _eventDic) override;
    void LevelStart(const std::string& _level) override;
    void LevelEnd(const std::string& _level, StageResult _stageResult) override;
    void LogTrackingEvent(TrackingEventType _eventType) override;
    int GetConfigInt(const std::string& _key, int _default) override;
    std::string GetConfigString(const std::string& _key, const std::string& _default) override;
    bool GetConfigBool(const std::string& _key, bool _default) override;
    void Review() override;
    void OpenPrivacyURL() override;
    void OpenUserTermURL() override;
    void OpenPolicyPop() override;
    void OpenMoreGame() override;
    void shake(int _shakeType, float _intensity) override;
    void cancelShake() override;
    void dialogTips(const std::string& _title, const std::string& _content) override;
    void openUrlBrowser(const std::string& _url) override;
    void openWebUrl(const std::string& _url) override;
    void toast(const std::string& _content) override;
    void pushMsg() override;
    void SetLogEnable(bool _enable) override;
    void ShareTxt(const std::string& _text) override;
    // Notifications are not part of the Android SDK: these do nothing.
    void RegistAPNS() override {}
    void RegistNotification(const std::string&, const std::string&, const std::string&, int, const std::string&,
                            const std::string&) override {}
    void RemoveAllNotifications() override {}
    void RemoveNotification(const std::string&) override {}
    void SetSDKCommonCallback(std::shared_ptr<AndroidORVCommonCalllback> _callback) override;
    void SetUserSourceCallback(std::shared_ptr<AndroidORVUserSourceCalllback> _callback) override;
    void SetUserSourceCallback(std::shared_ptr<AndroidORVUserSourceCalllbackWithCampaignName> _callback) override;

private:
    // Hands a new Java receiver of the glue class to the SDK method.
    void PassReceiver(const char* pMethod, const char* pReceiver, const char* pInterface);

    engine::java::JavaObject jo;
};
