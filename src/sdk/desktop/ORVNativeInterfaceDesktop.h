// The desktop bridge: an ORVNativeInterface whose "native side" is the desktop SDK (house ads over the game,
// remote configuration from files, the user source, sharing, the privacy dialog, links), reporting through the
// same receivers a native SDK reports through.
#pragma once

#include <memory>

#include "sdk/ORVNativeInterface.h"
#include "sdk/ORVSDKCallback.h"
#include "sdk/desktop/DesktopSdk.h"

// Owns its SDK alone but shares its receivers, because closures handed to the SDK may still need a
// receiver after the bridge has switched to another. Both ad receivers start as default objects
// and their setters ignore null, so an ad can be shown before the game has set any callback.
class ORVNativeInterfaceDesktop final : public ORVNativeInterface {
public:
    // Serves as the registration key, so code that selects a bridge by name has to use this same
    // text.
    static constexpr const char* kBridgeName = "desktop";

    // Builds a DesktopSdk with its default construction and passes it to the constructor below;
    // the registered factory takes this path.
    ORVNativeInterfaceDesktop();
    // Takes ownership of a prepared SDK, which must not be null. DelFocus and DelAdClicked are
    // assigned here, so handlers put on the SDK beforehand are replaced.
    explicit ORVNativeInterfaceDesktop(std::unique_ptr<DesktopSdk> pSdk);

    // Registers the bridge under "desktop" (idempotent).
    static void Register();
    // The running desktop bridge's SDK; nullptr when another bridge runs or none was made yet.
    static DesktopSdk* Running();

    // The reference is valid only while the bridge lives, so callers should not keep it longer.
    DesktopSdk& Sdk() { return *mSdk; }

    // Announces success before it returns, so whatever listens for that must be in place before
    // the call.
    void Init(std::function<void()> pInitCallback) override;
    void SetGameFocusListener(std::function<void(bool)> pCallback) override;
    void SetRewardClickListener(std::function<void()> pCallback) override;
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
    // Same as the overload below with no extra events.
    void showRewardAd(const std::string& _adPos, int _itemCount) override;
    void showRewardAd(const std::string& _adPos, int _itemCount,
                      const std::map<std::string, std::string>& _extraEvents) override;
    void showVideoAd(const std::string& _adPos, int _itemCount) override;
    // A constant true; unlike the other readiness methods it does not ask the SDK.
    bool isBannerAdReady() override;
    bool isInterstitialAdReady() override;
    bool isRewardAdReady() override;
    bool isVideoAdReady() override;
    void SetBannerAdCallback(std::shared_ptr<AndroidBannerADORVAdCallback> _callback) override;
    void setInterstitalAdCallback(std::shared_ptr<AndroidInterADORVAdCallback> _callback) override;
    // Also redirects ad clicks to the new receiver. An ad already open still reports its reward
    // and close to the old one.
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
    // The length grows with the square of _shakeType, while _intensity scales only the linear
    // part, so at intensity 0 type 1 still asks for 20.
    void shake(int _shakeType, float _intensity) override;
    void cancelShake() override;
    void dialogTips(const std::string& _title, const std::string& _content) override;
    void openUrlBrowser(const std::string& _url) override;
    void openWebUrl(const std::string& _url) override;
    void toast(const std::string& _content) override;
    void pushMsg() override;
    void SetLogEnable(bool _enable) override;
    void ShareTxt(const std::string& _text) override;
    void RegistAPNS() override;
    void RegistNotification(const std::string& _notiId, const std::string& _body, const std::string& _fireDate,
                            int _badge, const std::string& _title, const std::string& _subTitle) override;
    void RemoveAllNotifications() override;
    void RemoveNotification(const std::string& _notiId) override;
    // Calls back at once, during the call itself; null is ignored.
    void SetSDKCommonCallback(std::shared_ptr<AndroidORVCommonCalllback> _callback) override;
    void SetUserSourceCallback(std::shared_ptr<AndroidORVUserSourceCalllback> _callback) override;
    // Differs from the overload above by a third result, the campaign name. Both are recorded
    // under the same name, so the record does not tell them apart.
    void SetUserSourceCallback(std::shared_ptr<AndroidORVUserSourceCalllbackWithCampaignName> _callback) override;

private:
    // pName is the name of the calling method, so overloads share one name and differ only in
    // their arguments.
    void Record(const std::string& pName, nlohmann::json pArgs = nlohmann::json::array());

    // Set once in the constructor and not replaced afterwards; the methods use it without a null
    // check.
    std::unique_ptr<DesktopSdk> mSdk;
    // Never null. Copied into the closures at each show, so a change affects only later ads.
    std::shared_ptr<AndroidInterADORVAdCallback> mInterReceiver = std::make_shared<AndroidInterADORVAdCallback>();
    // Never null. Used for rewarded and video ads, and for ad clicks through DelAdClicked.
    std::shared_ptr<AndroidRewardADORVAdCallback> mRewardReceiver = std::make_shared<AndroidRewardADORVAdCallback>();
};
