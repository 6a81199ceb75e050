/*
 * Carries out the game's advertising, analytics, configuration, sharing and link calls on a
 * desktop by handing them to one owned DesktopSdk. Calls are noted in the SDK's event record by
 * name and arguments before they act, and several, such as the analytics and load calls, do
 * nothing more. Results travel the other way: closures given to the SDK hold a shared receiver and
 * call its onReward, onClosed or onShowFail, while focus changes and the end of Init go through
 * AndroidProxyCallback. Register offers the bridge by name, and Running finds its SDK again from
 * elsewhere in the program.
 */
#include "sdk/desktop/ORVNativeInterfaceDesktop.h"

#include "engine/core/Log.h"
#include "engine/store/DesktopStore.h"
#include "monetisation/IAPProducts.h"
#include "sdk/ORVSDKCallback.h"

namespace {
// Sent with the AdIsNotReady code by both interstitial and rewarded ads, so the two failures read
// alike to a receiver.
constexpr const char* kShowFailedMessage = "AdIsNotReady";

// Starts from an explicit empty object, so an empty map is recorded as {} and not as null.
nlohmann::json MapArg(const std::map<std::string, std::string>& pMap) {
    nlohmann::json object = nlohmann::json::object();
    for (auto& [key, value] : pMap)
        object[key] = value;
    return object;
}
} // namespace

ORVNativeInterfaceDesktop::ORVNativeInterfaceDesktop() : ORVNativeInterfaceDesktop(std::make_unique<DesktopSdk>()) {}

// pSdk must not be null, since the body uses it at once. The default member initialisers have run
// by then, so mRewardReceiver already exists when the click handler copies it.
ORVNativeInterfaceDesktop::ORVNativeInterfaceDesktop(std::unique_ptr<DesktopSdk> pSdk) : mSdk(std::move(pSdk)) {
    // The window's focus reaches the game as the native side's pause and resume.
    mSdk->DelFocus = [](bool pFocus) {
        // The handler captures nothing from the bridge, so it keeps no pointer to it that could go
        // stale.
        AndroidProxyCallback proxy;
        if (pFocus)
            proxy.onResume();
        else
            proxy.onPause();
    };
    // The closure owns its own copy of the receiver pointer. Replacing mRewardReceiver does not
    // reach that copy, which is why SetRewardAdCallback installs a new closure.
    mSdk->DelAdClicked = [receiver = mRewardReceiver] { receiver->onClicked(); };
    // The desktop's store account comes with its SDK, unless a store is installed already (tests).
    if (!engine::StoreService::Installed()) {
        // The store belongs to StoreService and not to this bridge. A bridge made while one is
        // installed leaves it alone, and its own file, outcome and price settings then have no
        // effect on it.
        engine::DesktopStore::Options store;
        store.file = mSdk->GivenOptions().storeFile;
        store.buyOutcome = mSdk->Settings().storeOutcome;
        store.products[IAPProducts::NoAds] = {"Remove ads", mSdk->Settings().storePrice,
                                              "No more interstitials and no banner"};
        engine::StoreService::Install(std::make_unique<engine::DesktopStore>(std::move(store)));
    }
}

// Hands over a factory instead of an instance, so registering does not itself construct an SDK
// here.
void ORVNativeInterfaceDesktop::Register() {
    ORVNativeInterface::RegisterBridge(kBridgeName, [] { return std::make_unique<ORVNativeInterfaceDesktop>(); });
}

// HasInstance is asked before Instance() is touched. The cast is made on a pointer because a
// failed pointer cast gives null, where a reference cast would throw.
DesktopSdk* ORVNativeInterfaceDesktop::Running() {
    if (!ORVNativeInterface::HasInstance()) return nullptr;
    auto* bridge = dynamic_cast<ORVNativeInterfaceDesktop*>(&ORVNativeInterface::Instance());
    return bridge ? &bridge->Sdk() : nullptr;
}

// Arguments are a JSON array in call order; callers pass a braced list, and a call without
// arguments is stored with an empty array.
void ORVNativeInterfaceDesktop::Record(const std::string& pName, nlohmann::json pArgs) {
    mSdk->Events().Record(pName, std::move(pArgs));
}

void ORVNativeInterfaceDesktop::Init(std::function<void()> pInitCallback) {
    Record("Init");
    ORVNativeInterface::Init(std::move(pInitCallback));
    mSdk->Root(); // the overlay canvas hears focus changes from now on
    engine::Log::Info("Desktop SDK: started (channel " + mSdk->Settings().channel + ")");
    // Raised last and before Init returns, so the base class has already been given its callback
    // and the overlay root has been requested when success is announced.
    AndroidProxyCallback().onInitSuccess();
}

void ORVNativeInterfaceDesktop::SetGameFocusListener(std::function<void(bool)> pCallback) {
    Record("SetGameFocusListener");
    ORVNativeInterface::SetGameFocusListener(std::move(pCallback));
}

void ORVNativeInterfaceDesktop::SetRewardClickListener(std::function<void()> pCallback) {
    Record("SetRewardClickListener");
    ORVNativeInterface::SetRewardClickListener(std::move(pCallback));
}

std::string ORVNativeInterfaceDesktop::GetChannel() {
    Record("GetChannel");
    return mSdk->Settings().channel;
}

void ORVNativeInterfaceDesktop::PurchasedRemoveAds() { Record("PurchasedRemoveAds"); }
void ORVNativeInterfaceDesktop::SetEngineSDKVersion(const std::string& _version) {
    Record("SetEngineSDKVersion", {_version});
}

void ORVNativeInterfaceDesktop::RemoveNativeAd() {
    Record("RemoveNativeAd");
    mSdk->RemoveNative();
}

bool ORVNativeInterfaceDesktop::IsReadyNativeAd() {
    Record("IsReadyNativeAd");
    return mSdk->IsNativeReady();
}

void ORVNativeInterfaceDesktop::ShowNativeAd(engine::RectTransform* _rect, engine::Camera* _camera,
                                             const std::string& _adPos) {
    Record("ShowNativeAd", {_adPos});
    mSdk->ShowNative(_rect, _camera, _adPos);
}

void ORVNativeInterfaceDesktop::showBannerAd(ORVBannerAlign _align) {
    Record("showBannerAd", {EnumToString(_align)});
    mSdk->ShowBanner();
}

void ORVNativeInterfaceDesktop::hideBannerAd() {
    Record("hideBannerAd");
    mSdk->HideBanner();
}

// Only the overload called here records, so the request appears once, with an empty position and
// IV1 as its arguments.
void ORVNativeInterfaceDesktop::showInterstitialAd() { showInterstitialAd("", IVADType::IV1); }

void ORVNativeInterfaceDesktop::showInterstitialAd(const std::string& _adPos, IVADType _ivType) {
    Record("showInterstitialAd", {_adPos, EnumToString(_ivType)});
    // The closures capture this local copy instead of the bridge, so an ad reports to the receiver
    // that was set when it was shown, even if setInterstitalAdCallback replaces it before the ad
    // closes.
    auto receiver = mInterReceiver;
    mSdk->ShowInterstitial(
        _adPos, [receiver] { receiver->onClosed(); },
        [receiver] { receiver->onShowFail(static_cast<int>(AdShowFailCodeType::AdIsNotReady), kShowFailedMessage); });
}

// Recording is left to the longer overload, which still writes the empty map: position "shop" and
// count 2 give ["shop", 2, {}].
void ORVNativeInterfaceDesktop::showRewardAd(const std::string& _adPos, int _itemCount) {
    showRewardAd(_adPos, _itemCount, {});
}

void ORVNativeInterfaceDesktop::showRewardAd(const std::string& _adPos, int _itemCount,
                                             const std::map<std::string, std::string>& _extraEvents) {
    Record("showRewardAd", {_adPos, _itemCount, MapArg(_extraEvents)});
    // Copied for the same reason as in showInterstitialAd: a receiver set while the ad is open
    // must not get the result of an ad it did not start.
    auto receiver = mRewardReceiver;
    mSdk->ShowRewarded(
        _adPos,
        [receiver](bool pRewarded) {
            // The reward is reported before the close, so a receiver knows the outcome when
            // onClosed arrives. An ad closed early raises onReward too, with false as its last
            // argument, so receivers must check that flag before granting anything.
            receiver->onReward(pRewarded ? "reward" : "closed early", 0, pRewarded);
            receiver->onClosed();
        },
        [receiver] { receiver->onShowFail(static_cast<int>(AdShowFailCodeType::AdIsNotReady), kShowFailedMessage); });
}

// Leaves two entries in the record, showVideoAd and then showRewardAd, and the outcome goes to
// mRewardReceiver.
void ORVNativeInterfaceDesktop::showVideoAd(const std::string& _adPos, int _itemCount) {
    Record("showVideoAd", {_adPos, _itemCount});
    showRewardAd(_adPos, _itemCount);
}

bool ORVNativeInterfaceDesktop::isBannerAdReady() {
    Record("isBannerAdReady");
    return true;
}

bool ORVNativeInterfaceDesktop::isInterstitialAdReady() {
    Record("isInterstitialAdReady");
    return mSdk->IsInterstitialReady();
}

bool ORVNativeInterfaceDesktop::isRewardAdReady() {
    Record("isRewardAdReady");
    return mSdk->IsRewardedReady();
}

// Asks about the rewarded ad because that is what showVideoAd shows; the two must stay in step.
bool ORVNativeInterfaceDesktop::isVideoAdReady() {
    Record("isVideoAdReady");
    return mSdk->IsRewardedReady();
}

void ORVNativeInterfaceDesktop::SetBannerAdCallback(std::shared_ptr<AndroidBannerADORVAdCallback>) {
    Record("SetBannerAdCallback");
}

// A null callback keeps the current receiver. The show closures call the receiver without a check,
// so it must never become null.
void ORVNativeInterfaceDesktop::setInterstitalAdCallback(std::shared_ptr<AndroidInterADORVAdCallback> _callback) {
    Record("setInterstitalAdCallback");
    if (_callback) mInterReceiver = std::move(_callback);
}

void ORVNativeInterfaceDesktop::SetRewardAdCallback(std::shared_ptr<AndroidRewardADORVAdCallback> _callback) {
    Record("SetRewardAdCallback");
    if (_callback) mRewardReceiver = std::move(_callback);
    // Needed because the earlier closure holds the previous receiver. After a null callback this
    // simply binds the unchanged receiver again.
    mSdk->DelAdClicked = [receiver = mRewardReceiver] { receiver->onClicked(); };
}

void ORVNativeInterfaceDesktop::setVideoAdCallback(std::shared_ptr<AndroidInterADORVAdCallback>) {
    Record("setVideoAdCallback");
}

// The load calls pass nothing to the SDK; the readiness methods ask it directly and do not look at
// whether a load was requested.
void ORVNativeInterfaceDesktop::loadInterstitialAD() { Record("loadInterstitialAD"); }
void ORVNativeInterfaceDesktop::loadRewardAD() { Record("loadRewardAD"); }
void ORVNativeInterfaceDesktop::loadVideoAD() { Record("loadVideoAD"); }

void ORVNativeInterfaceDesktop::onEvent(const std::string& _eventSort) { Record("onEvent", {_eventSort}); }

void ORVNativeInterfaceDesktop::onEvent(const std::string& _eventSort, const std::string& _key01,
                                        const std::string& _value01) {
    Record("onEvent", {_eventSort, _key01, _value01});
}

void ORVNativeInterfaceDesktop::onEvent(const std::string& _eventSort, const std::string& _key01,
                                        const std::string& _value01, const std::string& _key02,
                                        const std::string& _value02) {
    Record("onEvent", {_eventSort, _key01, _value01, _key02, _value02});
}

// The map stays one nested argument, unlike the key and value overloads, which are recorded flat:
// sort "s" with a=1 gives ["s", {"a": "1"}] here and ["s", "a", "1"] there.
void ORVNativeInterfaceDesktop::onEvent(const std::string& _eventSort,
                                        const std::map<std::string, std::string>& _eventDic) {
    Record("onEvent", {_eventSort, MapArg(_eventDic)});
}

void ORVNativeInterfaceDesktop::LevelStart(const std::string& _level) { Record("LevelStart", {_level}); }

void ORVNativeInterfaceDesktop::LevelEnd(const std::string& _level, StageResult _stageResult) {
    Record("LevelEnd", {_level, EnumToString(_stageResult)});
}

void ORVNativeInterfaceDesktop::LogTrackingEvent(TrackingEventType _eventType) {
    Record("LogTrackingEvent", {EnumToString(_eventType)});
}

// In the three configuration getters the record holds the key and the caller's default, not the
// value returned, because it is written before the lookup.
int ORVNativeInterfaceDesktop::GetConfigInt(const std::string& _key, int _default) {
    Record("GetConfigInt", {_key, _default});
    return mSdk->Remote().GetInt(_key, _default);
}

std::string ORVNativeInterfaceDesktop::GetConfigString(const std::string& _key, const std::string& _default) {
    Record("GetConfigString", {_key, _default});
    return mSdk->Remote().GetString(_key, _default);
}

bool ORVNativeInterfaceDesktop::GetConfigBool(const std::string& _key, bool _default) {
    Record("GetConfigBool", {_key, _default});
    return mSdk->Remote().GetBool(_key, _default);
}

void ORVNativeInterfaceDesktop::Review() {
    Record("Review");
    mSdk->OpenUrl(mSdk->Settings().reviewUrl);
}

void ORVNativeInterfaceDesktop::OpenPrivacyURL() {
    Record("OpenPrivacyURL");
    mSdk->OpenUrl(mSdk->Settings().privacyUrl);
}

void ORVNativeInterfaceDesktop::OpenUserTermURL() {
    Record("OpenUserTermURL");
    mSdk->OpenUrl(mSdk->Settings().termsUrl);
}

void ORVNativeInterfaceDesktop::OpenPolicyPop() {
    Record("OpenPolicyPop");
    mSdk->OpenPolicyDialog();
}

void ORVNativeInterfaceDesktop::OpenMoreGame() {
    Record("OpenMoreGame");
    mSdk->OpenUrl(mSdk->Settings().moreGamesUrl);
}

// The float part is cut to a whole number before the quadratic part is added. Type 2 at intensity
// 0.5 gives 3 * 0.5 * 10 = 15, plus 20 * 2 * 2 = 80, so 95; type 0 at intensity 1 gives 10.
void ORVNativeInterfaceDesktop::shake(int _shakeType, float _intensity) {
    Record("shake", {_shakeType, _intensity});
    // The same length a phone's vibrator is asked for.
    long duration =
        static_cast<int>(static_cast<float>(_shakeType + 1) * _intensity * 10.0f) + 20L * _shakeType * _shakeType;
    mSdk->Vibrate(duration);
}

void ORVNativeInterfaceDesktop::cancelShake() { Record("cancelShake"); }

// Opens no window: title and content go to the log on one line, and toast does the same with its
// text.
void ORVNativeInterfaceDesktop::dialogTips(const std::string& _title, const std::string& _content) {
    Record("dialogTips", {_title, _content});
    engine::Log::Info("Desktop SDK: " + _title + ": " + _content);
}

void ORVNativeInterfaceDesktop::openUrlBrowser(const std::string& _url) {
    Record("openUrlBrowser", {_url});
    mSdk->OpenUrl(_url);
}

void ORVNativeInterfaceDesktop::openWebUrl(const std::string& _url) {
    Record("openWebUrl", {_url});
    mSdk->OpenUrl(_url);
}

void ORVNativeInterfaceDesktop::toast(const std::string& _content) {
    Record("toast", {_content});
    engine::Log::Info("Desktop SDK: " + _content);
}

void ORVNativeInterfaceDesktop::pushMsg() { Record("pushMsg"); }
void ORVNativeInterfaceDesktop::SetLogEnable(bool _enable) { Record("SetLogEnable", {_enable}); }

void ORVNativeInterfaceDesktop::ShareTxt(const std::string& _text) {
    Record("ShareTxt", {_text});
    mSdk->Share(_text);
}

void ORVNativeInterfaceDesktop::RegistAPNS() { Record("RegistAPNS"); }

void ORVNativeInterfaceDesktop::RegistNotification(const std::string& _notiId, const std::string& _body,
                                                   const std::string& _fireDate, int _badge, const std::string& _title,
                                                   const std::string& _subTitle) {
    Record("RegistNotification", {_notiId, _body, _fireDate, _badge, _title, _subTitle});
}

void ORVNativeInterfaceDesktop::RemoveAllNotifications() { Record("RemoveAllNotifications"); }
void ORVNativeInterfaceDesktop::RemoveNotification(const std::string& _notiId) {
    Record("RemoveNotification", {_notiId});
}

// The answer is given inside this call and the callback is not kept, so the caller must be ready
// for onCall before it passes the callback in.
void ORVNativeInterfaceDesktop::SetSDKCommonCallback(std::shared_ptr<AndroidORVCommonCalllback> _callback) {
    Record("SetSDKCommonCallback");
    // The remote configuration was read from files at start: it counts as fetched.
    if (_callback) _callback->onCall(static_cast<int>(CommonCallbackCode::FirebaseOnlineParamGet_Succ), "desktop");
}

void ORVNativeInterfaceDesktop::SetUserSourceCallback(std::shared_ptr<AndroidORVUserSourceCalllback> _callback) {
    Record("SetUserSourceCallback");
    if (!_callback) return;
    // The closure shares ownership of the callback, so the receiver stays alive for as long as the
    // SDK keeps the request.
    mSdk->RequestUserSource(
        [_callback](bool pOrganic, const std::string& pSource) { _callback->onResult(pOrganic, pSource); });
}

void ORVNativeInterfaceDesktop::SetUserSourceCallback(
    std::shared_ptr<AndroidORVUserSourceCalllbackWithCampaignName> _callback) {
    Record("SetUserSourceCallback");
    if (!_callback) return;
    mSdk->RequestUserSource([_callback](bool pOrganic, const std::string& pSource) {
        // The campaign name is made up from the organic flag alone: empty for an organic user,
        // "desktop" for any other.
        _callback->onResult(pOrganic, pSource, pOrganic ? "" : "desktop");
    });
}
