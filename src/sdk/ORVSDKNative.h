// The SDK facade over the platform bridge: names enumerations for the bridge, parks the game's callbacks,
// supplies the remote-configuration defaults and logs every request.
#pragma once

#include "sdk/IORVSDK.h"
#include "sdk/ORVParams.h"

class ORVSDKNative : public IORVSDK {
public:
    // Copies the defaults first (reads inside a synchronous init callback see them), then starts the bridge.
    void InitSDK(std::function<void()> _initCallback) override;
    void SetGameFocusListener(std::function<void(bool)> _callback) override;
    void SetRewardClickListener(std::function<void()> _callback) override;
    // "default" stands for AndroidRoot; a name that is no member gives None.
    AppChannel GetChannel() override;
    void PurchasedRemoveAds() override;
    void RemoveNativeAd() override;
    bool IsReadyNativeAd() override;
    void ShowNativeAd(engine::RectTransform* _rect, engine::Camera* _camera, const std::string& _adPos) override;
    void ShowBanner(ORVBannerAlign _align) override;
    void HideBanner() override;
    // A still pending continuation runs before the new one is parked.
    void ShowInterstitialAd(ORVIVAdPositionName _adPos, std::function<void()> _callback, IVADType _ivType) override;
    // A still pending reward callback runs with false before the new ones are parked.
    void ShowRewardAd(ORVRVPositionName _adPos, std::function<void(bool)> _rewardCallback,
                      std::function<void()> _showFailedCallback) override;
    bool IsReadyRewardAd() override;
    bool IsReadyInterstitialAd() override;
    void LogEvent(const std::string& _eventSort) override;
    void LogEvent(const std::string& _eventSort, const std::string& _key, const std::string& _value) override;
    void LogEvent(const std::string& _eventSort, const std::string& _key01, const std::string& _value01,
                  const std::string& _key02, const std::string& _value02) override;
    void LogEvent(const std::string& _eventSort, const std::map<std::string, std::string>& _eventDic) override;
    void LevelStart(int _level) override;
    void LevelStart(const std::string& _level) override;
    bool LevelEnd(int _level, StageResult _stageResult) override;
    bool LevelEnd(const std::string& _level, StageResult _stageResult) override;
    void LogRewardAdBtnShow(const std::string& _pos) override;
    std::string GetConfigStr(const std::string& _key) override;
    int GetConfigInt(const std::string& _key) override;
    bool GetConfigBool(const std::string& _key) override;
    void Review() override;
    void OpenPrivacyURL() override;
    void OpenUserTermURL() override;
    void OpenMoreGame() override;
    void OpenUrlByBrowser(const std::string& _url) override;
    void OpenPolicyPop() override;
    void Shake(int _shakeType, float _intensity) override;
    void SetUserSourceListener(std::function<void(bool, std::string)> _callback) override;
    void SetUserSourceListener(std::function<void(bool, std::string, std::string)> _callback) override;
    void SetORVCommonCallback(std::function<void(CommonCallbackCode, std::string)> _callback) override;
    void SetLogEnable(bool _enable) override;
    void ShareTxt(const std::string& _text) override;
    void RegistAPNS() override;
    void RegistNotification(const std::string& _notiId, const std::string& _body, const std::string& _fireDate,
                            int _badge, const std::string& _title, const std::string& _subTitle) override;
    void RemoveAllNotifications() override;
    void RemoveNotification(const std::string& _notiId) override;

    void SetEngineSDKVersion(const std::string& _version);
    void LogTrackingEvent(TrackingEventType _eventType);
    // The key's default as text; empty without one (or before InitSDK).
    std::string GetConfigDefaultValue(const std::string& _key);
    // The copy step of InitSDK.
    void SetOnlineConfigInit();

private:
    std::map<std::string, ORVParamValue> mDefaultDic;
};
