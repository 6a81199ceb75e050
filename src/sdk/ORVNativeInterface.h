// The platform bridge under the SDK facade: string-based calls to the native SDK, one process-wide instance
// chosen by name from the registered bridges ("desktop", "default", "android").
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/ORVEnums.h"

namespace engine {
class Camera;
class RectTransform;
} // namespace engine

class AndroidBannerADORVAdCallback;
class AndroidInterADORVAdCallback;
class AndroidRewardADORVAdCallback;
class AndroidORVCommonCalllback;
class AndroidORVUserSourceCalllback;
class AndroidORVUserSourceCalllbackWithCampaignName;

class ORVNativeInterface {
public:
    using Factory = std::function<std::unique_ptr<ORVNativeInterface>()>;

    // What choosing a bridge by name found.
    enum class Choice {
        Ready,    // registered and built: the accessor creates it
        Unknown,  // no bridge of that name: a usage error
        NotBuilt, // a known bridge this build does not contain
    };
    static constexpr const char* kDefaultBridgeName = "desktop";

    virtual ~ORVNativeInterface() = default;

    // The bridge chosen by name, created on first access; lives until ResetInstance.
    static ORVNativeInterface& Instance();
    static bool HasInstance();
    // Forgets the instance (the next access creates the chosen bridge again) and clears the parked callbacks.
    static void ResetInstance();

    // Registers (or replaces) a bridge by name. A null factory names a bridge this build does not contain;
    // pNotBuiltReason is then the error line that choosing it answers.
    static void RegisterBridge(const std::string& pName, Factory pFactory, std::string pNotBuiltReason = {});
    static bool IsRegistered(std::string_view pName);
    // Chooses the bridge the next Instance() creates; pError receives the error line for Unknown and NotBuilt.
    // The choice stays unchanged unless Ready.
    static Choice SelectBridge(std::string_view pName, std::string* pError = nullptr);
    static const std::string& SelectedBridge();
    // Back to kDefaultBridgeName.
    static void ResetSelection();

    // The version of this SDK layer reported to the native side.
    inline static std::string EngineSDKVersion = "2.2.5";

    // Base: parks the callback in ORVSDKCallback::mInitCallback, then reports EngineSDKVersion.
    virtual void Init(std::function<void()> pInitCallback);
    // Base: parks it in ORVSDKCallback::mGameFocusCallback.
    virtual void SetGameFocusListener(std::function<void(bool)> pCallback);
    // Base: parks it in ORVSDKCallback::mRewardClickCallback.
    virtual void SetRewardClickListener(std::function<void()> pCallback);
    virtual std::string GetChannel() = 0;
    virtual void PurchasedRemoveAds() = 0;
    virtual void SetEngineSDKVersion(const std::string& _version) = 0;
    virtual void RemoveNativeAd() = 0;
    virtual bool IsReadyNativeAd() = 0;
    // _rect and _camera may be null (no camera: world positions are screen positions).
    virtual void ShowNativeAd(engine::RectTransform* _rect, engine::Camera* _camera, const std::string& _adPos) = 0;
    virtual void showBannerAd(ORVBannerAlign _align) = 0;
    virtual void hideBannerAd() = 0;
    virtual void showInterstitialAd() = 0;
    virtual void showInterstitialAd(const std::string& _adPos, IVADType _ivType) = 0;
    virtual void showRewardAd(const std::string& _adPos, int _itemCount) = 0;
    virtual void showRewardAd(const std::string& _adPos, int _itemCount,
                              const std::map<std::string, std::string>& _extraEvents) = 0;
    virtual void showVideoAd(const std::string& _adPos, int _itemCount) = 0;
    virtual bool isBannerAdReady() = 0;
    virtual bool isInterstitialAdReady() = 0;
    virtual bool isRewardAdReady() = 0;
    virtual bool isVideoAdReady() = 0;
    virtual void SetBannerAdCallback(std::shared_ptr<AndroidBannerADORVAdCallback> _callback) = 0;
    virtual void setInterstitalAdCallback(std::shared_ptr<AndroidInterADORVAdCallback> _callback) = 0;
    virtual void SetRewardAdCallback(std::shared_ptr<AndroidRewardADORVAdCallback> _callback) = 0;
    virtual void setVideoAdCallback(std::shared_ptr<AndroidInterADORVAdCallback> _callback) = 0;
    virtual void loadInterstitialAD() = 0;
    virtual void loadRewardAD() = 0;
    virtual void loadVideoAD() = 0;
    virtual void onEvent(const std::string& _eventSort) = 0;
    virtual void onEvent(const std::string& _eventSort, const std::string& _key01, const std::string& _value01) = 0;
    virtual void onEvent(const std::string& _eventSort, const std::string& _key01, const std::string& _value01,
                         const std::string& _key02, const std::string& _value02) = 0;
    virtual void onEvent(const std::string& _eventSort, const std::map<std::string, std::string>& _eventDic) = 0;
    virtual void LevelStart(const std::string& _level) = 0;
    virtual void LevelEnd(const std::string& _level, StageResult _stageResult) = 0;
    virtual void LogTrackingEvent(TrackingEventType _eventType) = 0;
    virtual int GetConfigInt(const std::string& _key, int _default) = 0;
    virtual std::string GetConfigString(const std::string& _key, const std::string& _default) = 0;
    virtual bool GetConfigBool(const std::string& _key, bool _default) = 0;
    virtual void Review() = 0;
    virtual void OpenPrivacyURL() = 0;
    virtual void OpenUserTermURL() = 0;
    virtual void OpenPolicyPop() = 0;
    virtual void OpenMoreGame() = 0;
    virtual void shake(int _shakeType, float _intensity) = 0;
    virtual void cancelShake() = 0;
    virtual void dialogTips(const std::string& _title, const std::string& _content) = 0;
    virtual void openUrlBrowser(const std::string& _url) = 0;
    virtual void openWebUrl(const std::string& _url) = 0;
    virtual void toast(const std::string& _content) = 0;
    virtual void pushMsg() = 0;
    virtual void SetLogEnable(bool _enable) = 0;
    virtual void ShareTxt(const std::string& _text) = 0;
    virtual void RegistAPNS() = 0;
    virtual void RegistNotification(const std::string& _notiId, const std::string& _body, const std::string& _fireDate,
                                    int _badge, const std::string& _title, const std::string& _subTitle) = 0;
    virtual void RemoveAllNotifications() = 0;
    virtual void RemoveNotification(const std::string& _notiId) = 0;
    virtual void SetSDKCommonCallback(std::shared_ptr<AndroidORVCommonCalllback> _callback) = 0;
    virtual void SetUserSourceCallback(std::shared_ptr<AndroidORVUserSourceCalllback> _callback) = 0;
    virtual void SetUserSourceCallback(std::shared_ptr<AndroidORVUserSourceCalllbackWithCampaignName> _callback) = 0;
};
