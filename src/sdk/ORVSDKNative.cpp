/*
 * Forwards the game's SDK requests to the platform bridge. Interstitial, rewarded, user-source and
 * common callbacks are parked in the static fields of ORVSDKCallback before the bridge is called,
 * and are released from there later; the init, focus and reward-click callbacks are handed to the
 * bridge itself. Configuration reads look up the key's default in mDefaultDic and pass it along,
 * and the bridge's answer is what the caller gets. InitSDK fills that map, so it has to run before
 * the first configuration read.
 */
#include "sdk/ORVSDKNative.h"

#include <charconv>
#include <memory>

#include "engine/core/Log.h"
#include "engine/io/DeviceServices.h"
#include "sdk/ORVDebugger.h"
#include "sdk/ORVNativeInterface.h"
#include "sdk/ORVSDKCallback.h"

namespace {
// Asks for the instance on every call, so no reference to the bridge is kept in this class.
ORVNativeInterface& Bridge() { return ORVNativeInterface::Instance(); }

// The whole text must be one decimal integer. "20" gives 20, but "5,31" gives 0: parsing stops at
// the comma, before the end of the text. An empty text or a number too large for int also gives 0.
int ParseIntOrZero(const std::string& pText) {
    int value = 0;
    auto [end, ec] = std::from_chars(pText.data(), pText.data() + pText.size(), value);
    return ec == std::errc() && end == pText.data() + pText.size() ? value : 0;
}
} // namespace

void ORVSDKNative::InitSDK(std::function<void()> _initCallback) {
    SetOnlineConfigInit();
    Bridge().Init(std::move(_initCallback));
}

void ORVSDKNative::SetOnlineConfigInit() {
    // Assigns key by key, so a second call rewrites the same entries and adds no duplicates.
    for (const auto& [key, value] : ORVParams::OnlineParamDic())
        mDefaultDic[key] = value;
}

void ORVSDKNative::SetGameFocusListener(std::function<void(bool)> _callback) {
    Bridge().SetGameFocusListener(std::move(_callback));
}

void ORVSDKNative::SetRewardClickListener(std::function<void()> _callback) {
    Bridge().SetRewardClickListener(std::move(_callback));
}

AppChannel ORVSDKNative::GetChannel() {
    std::string name = Bridge().GetChannel();
    // Logged before the renaming below, so the log shows the name exactly as the bridge gave it.
    engine::Log::Info("android back getchannel : " + name);
    if (name == "default") name = "AndroidRoot";
    return EnumTryParse<AppChannel>(name).value_or(AppChannel::None);
}

void ORVSDKNative::PurchasedRemoveAds() { Bridge().PurchasedRemoveAds(); }
void ORVSDKNative::RemoveNativeAd() { Bridge().RemoveNativeAd(); }
bool ORVSDKNative::IsReadyNativeAd() { return Bridge().IsReadyNativeAd(); }

void ORVSDKNative::ShowNativeAd(engine::RectTransform* _rect, engine::Camera* _camera, const std::string& _adPos) {
    Bridge().ShowNativeAd(_rect, _camera, _adPos);
}

void ORVSDKNative::ShowBanner(ORVBannerAlign _align) { Bridge().showBannerAd(_align); }
void ORVSDKNative::HideBanner() { Bridge().hideBannerAd(); }

// A pending continuation runs synchronously inside this call, on the caller's thread, and not at
// the next frame.
void ORVSDKNative::ShowInterstitialAd(ORVIVAdPositionName _adPos, std::function<void()> _callback, IVADType _ivType) {
    // The earlier break's continuation must not be lost: it runs before the new one is parked.
    while (ORVSDKCallback::mInterAdCallback)
        ORVSDKCallback::RunOnce(ORVSDKCallback::mInterAdCallback);
    // Must come before the bridge call: with no engine running, the default bridge releases the
    // continuation inside showInterstitialAd and would otherwise find the field empty. An empty
    // callback is allowed, since RunOnce skips it.
    ORVSDKCallback::mInterAdCallback = std::move(_callback);
    Bridge().showInterstitialAd(EnumToString(_adPos), _ivType);
}

// The two callbacks belong to one request. The earlier show-failed callback is dropped without
// being run, so the earlier request gets a single answer, the false passed to its reward callback.
void ORVSDKNative::ShowRewardAd(ORVRVPositionName _adPos, std::function<void(bool)> _rewardCallback,
                                std::function<void()> _showFailedCallback) {
    // An earlier rewarded ad that never reported is answered as not rewarded.
    ORVSDKCallback::mRewardShowFailedCallback = nullptr;
    // A loop and not a single call, because the callback may itself request another ad and park a
    // new callback. RunOnce empties the field first, so anything found afterwards is new and gets
    // its answer too, instead of being overwritten below.
    while (ORVSDKCallback::mRewardCallback)
        ORVSDKCallback::RunOnce(ORVSDKCallback::mRewardCallback, false);
    // Both fields are set before the bridge is called, as it may report a show failure before
    // returning.
    ORVSDKCallback::mRewardCallback = std::move(_rewardCallback);
    ORVSDKCallback::mRewardShowFailedCallback = std::move(_showFailedCallback);
    Bridge().showRewardAd(EnumToString(_adPos), -1);
}

bool ORVSDKNative::IsReadyRewardAd() { return Bridge().isRewardAdReady(); }
bool ORVSDKNative::IsReadyInterstitialAd() { return Bridge().isInterstitialAdReady(); }

void ORVSDKNative::LogEvent(const std::string& _eventSort) {
    ORVDebugger::LogDebug("[ORVSDKNative] logEvent : " + _eventSort);
    Bridge().onEvent(_eventSort);
}

void ORVSDKNative::LogEvent(const std::string& _eventSort, const std::string& _key, const std::string& _value) {
    ORVDebugger::LogDebug("[ORVSDKNative] logEvent : " + _eventSort + " , _key : " + _key + " , _value : " + _value);
    Bridge().onEvent(_eventSort, _key, _value);
}

void ORVSDKNative::LogEvent(const std::string& _eventSort, const std::string& _key01, const std::string& _value01,
                            const std::string& _key02, const std::string& _value02) {
    ORVDebugger::LogDebug("[ORVSDKNative] logEvent : " + _eventSort + " , _key01 : " + _key01 +
                          " , _value01 : " + _value01 + " , _key2 : " + _key02 + " , _value02 : " + _value02);
    Bridge().onEvent(_eventSort, _key01, _value01, _key02, _value02);
}

void ORVSDKNative::LogEvent(const std::string& _eventSort, const std::map<std::string, std::string>& _eventDic) {
    // Only the number of entries is logged; the pairs themselves go to the bridge alone.
    ORVDebugger::LogDebug("[ORVSDKNative] logEvent : " + _eventSort +
                          " , _eventDic.count : " + std::to_string(_eventDic.size()));
    Bridge().onEvent(_eventSort, _eventDic);
}

// The bridge takes level names as text, so level 12 is sent as "12" and logged by the text
// overload.
void ORVSDKNative::LevelStart(int _level) { LevelStart(std::to_string(_level)); }

void ORVSDKNative::LevelStart(const std::string& _level) {
    ORVDebugger::LogDebug("[ORVSDKNative] LevelStart _level : " + _level);
    Bridge().LevelStart(_level);
}

bool ORVSDKNative::LevelEnd(int _level, StageResult _stageResult) {
    ORVDebugger::LogDebug("[ORVSDKNative] LevelEnd _level : " + std::to_string(_level) +
                          " , _stageResult : " + EnumToString(_stageResult));
    Bridge().LevelEnd(std::to_string(_level), _stageResult);
    // A constant: the bridge's LevelEnd returns nothing, so true does not confirm that the event
    // was delivered.
    return true;
}

bool ORVSDKNative::LevelEnd(const std::string& _level, StageResult _stageResult) {
    ORVDebugger::LogDebug("[ORVSDKNative] LevelEnd _level : " + _level + " , _win : " + EnumToString(_stageResult));
    Bridge().LevelEnd(_level, _stageResult);
    return true;
}

void ORVSDKNative::LogRewardAdBtnShow(const std::string& _pos) {
    ORVDebugger::LogDebug("[ORVSDKNative] LogRewardAdBtnShow _pos : " + _pos);
    // Sent as an ordinary one-pair event, with the button's position as the value.
    Bridge().onEvent(ORVStringEvent::Event_Sort_ORVInner_ad_button_show,
                     ORVStringEvent::Event_Type_ORVInner_ad_position, _pos);
}

std::string ORVSDKNative::GetConfigDefaultValue(const std::string& _key) {
    auto it = mDefaultDic.find(_key);
    // Integers are turned into text here, and the numeric readers below parse them back: 5000
    // becomes "5000" and then 5000 again.
    std::string tDefault = it == mDefaultDic.end() ? std::string() : ORVParams::ToText(it->second);
    engine::Log::Info("getConfigDefaultValue, _key : " + _key + " , tDefault : " + tDefault);
    return tDefault;
}

std::string ORVSDKNative::GetConfigStr(const std::string& _key) {
    // The default is looked up, and logged, on every read, even when the bridge then answers with
    // a value of its own.
    std::string tempOnline = Bridge().GetConfigString(_key, GetConfigDefaultValue(_key));
    ORVDebugger::LogDebug("[ORVSDKNative] tempOnline , _key : " + _key + " , tempOnline : " + tempOnline);
    return tempOnline;
}

int ORVSDKNative::GetConfigInt(const std::string& _key) {
    // A default that is not a plain integer is offered to the bridge as 0; for BonusLevel, "5,31"
    // becomes 0.
    int tempInt = Bridge().GetConfigInt(_key, ParseIntOrZero(GetConfigDefaultValue(_key)));
    ORVDebugger::LogDebug("[ORVSDKNative] GetConfigInt , _key : " + _key + " , tempInt : " + std::to_string(tempInt));
    return tempInt;
}

bool ORVSDKNative::GetConfigBool(const std::string& _key) {
    // Any non-zero integer counts as true for the default offered to the bridge: LevelInterSwitch
    // (1) and RemoveAds (4) give true, NativeSwitch (0) gives false.
    bool tBoolValue = Bridge().GetConfigBool(_key, ParseIntOrZero(GetConfigDefaultValue(_key)) != 0);
    // The parentheses are required, because + binds more tightly than the conditional operator.
    ORVDebugger::LogDebug("[ORVSDKNative] GetConfigBool , _key : " + _key +
                          " , tBoolValue : " + (tBoolValue ? "True" : "False"));
    return tBoolValue;
}

void ORVSDKNative::Review() {
    ORVDebugger::LogDebug("[ORVSDKNative] Review");
    Bridge().Review();
}

void ORVSDKNative::OpenPrivacyURL() {
    ORVDebugger::LogDebug("[ORVSDKNative] OpenPrivacyURL");
    Bridge().OpenPrivacyURL();
}

void ORVSDKNative::OpenUserTermURL() {
    ORVDebugger::LogDebug("[ORVSDKNative] OpenUserTermURL");
    Bridge().OpenUserTermURL();
}

void ORVSDKNative::OpenMoreGame() {
    ORVDebugger::LogDebug("[ORVSDKNative] OpenMoreGame");
    Bridge().OpenMoreGame();
}

void ORVSDKNative::OpenUrlByBrowser(const std::string& _url) {
    ORVDebugger::LogDebug("[ORVSDKNative] OpenUrlByBrowser");
    // Goes to the engine's device services and not to the bridge, so it does not depend on which
    // bridge is in use.
    engine::DeviceServices::OpenURL(_url);
}

void ORVSDKNative::OpenPolicyPop() {
    ORVDebugger::LogDebug("[ORVSDKNative] OpenPolicyPop");
    Bridge().OpenPolicyPop();
}

void ORVSDKNative::Shake(int _shakeType, float _intensity) { Bridge().shake(_shakeType, _intensity); }

void ORVSDKNative::SetUserSourceListener(std::function<void(bool, std::string)> _callback) {
    // Parked before the receiver is handed over, so a bridge that reports at once finds the
    // callback in place.
    ORVSDKCallback::mORVUserSourceCallback = std::move(_callback);
    Bridge().SetUserSourceCallback(std::make_shared<AndroidORVUserSourceCalllback>());
}

void ORVSDKNative::SetUserSourceListener(std::function<void(bool, std::string, std::string)> _callback) {
    ORVSDKCallback::mORVUserSourceCallbackWithCampaignName = std::move(_callback);
    // The receiver type selects the bridge's overload, and its onResult reads the three-argument
    // field set above. The receiver holds no state of its own, so a new one for each registration
    // loses nothing.
    Bridge().SetUserSourceCallback(std::make_shared<AndroidORVUserSourceCalllbackWithCampaignName>());
}

void ORVSDKNative::SetORVCommonCallback(std::function<void(CommonCallbackCode, std::string)> _callback) {
    // One-shot: after the first notification the field is empty, and the game must register again
    // to hear another.
    ORVSDKCallback::mORVCommonCallback = std::move(_callback);
    Bridge().SetSDKCommonCallback(std::make_shared<AndroidORVCommonCalllback>());
}

void ORVSDKNative::SetLogEnable(bool _enable) { Bridge().SetLogEnable(_enable); }
void ORVSDKNative::ShareTxt(const std::string& _text) { Bridge().ShareTxt(_text); }
void ORVSDKNative::RegistAPNS() { Bridge().RegistAPNS(); }

void ORVSDKNative::RegistNotification(const std::string& _notiId, const std::string& _body,
                                      const std::string& _fireDate, int _badge, const std::string& _title,
                                      const std::string& _subTitle) {
    Bridge().RegistNotification(_notiId, _body, _fireDate, _badge, _title, _subTitle);
}

void ORVSDKNative::RemoveAllNotifications() { Bridge().RemoveAllNotifications(); }
void ORVSDKNative::RemoveNotification(const std::string& _notiId) { Bridge().RemoveNotification(_notiId); }
// Like LogTrackingEvent below, this is not part of the IORVSDK interface, so callers need the
// concrete class.
void ORVSDKNative::SetEngineSDKVersion(const std::string& _version) { Bridge().SetEngineSDKVersion(_version); }

void ORVSDKNative::LogTrackingEvent(TrackingEventType _eventType) {
    ORVDebugger::LogDebug("[ORVSDKNative] LogTrackingEvent _eventType : " + EnumToString(_eventType));
    Bridge().LogTrackingEvent(_eventType);
}
