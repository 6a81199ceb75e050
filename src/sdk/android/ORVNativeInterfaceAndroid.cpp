/*
 * Turns the game's SDK calls into calls by name on one Java proxy object, which the constructor
 * fetches and keeps in `jo`. Most methods only wrap their arguments and forward them. Events come
 * back the other way: a setter gives the SDK a new Java receiver, whose native methods the
 * constructor has already bound. Init hands over the ad and common receivers first and the proxy
 * receiver last, with the Java init call itself. Shake durations and native ad rectangles are
 * worked out here before they are sent.
 */
#include "sdk/android/ORVNativeInterfaceAndroid.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "sdk/ORVDebugger.h"
#include "sdk/ORVSDKCallback.h"
#include "sdk/android/AndroidReceivers.h"

using engine::java::JavaArg;
using engine::java::JavaClass;
using engine::java::JavaReturn;

namespace {
// Used for the debug line of GetConfigBool only; Java itself gets a real boolean.
const char* BoolText(bool pValue) { return pValue ? "True" : "False"; }
} // namespace

// The object's own class is a glue class, while the SDK method declares an interface as its
// parameter. JNI looks methods up by exact signature, so pInterface has to name that declared
// type.
void ORVNativeInterfaceAndroid::PassReceiver(const char* pMethod, const char* pReceiver, const char* pInterface) {
    engine::java::GlobalRef receiver = AndroidReceivers::NewReceiver(pReceiver);
    // A receiver that cannot be made (logged) is not handed over: the SDK would hold a null listener.
    if (!receiver) {
        engine::Log::Error(std::string("SDK call ") + pMethod + " skipped: no " + pReceiver + " receiver");
        return;
    }
    jo.CallVoid(pMethod, {JavaArg::Object(receiver, pInterface)});
}

// Throwing on each failure means that no bridge object exists without a usable `jo` and bound
// receivers.
ORVNativeInterfaceAndroid::ORVNativeInterfaceAndroid(const char* pProxyClass) {
    std::string error;
    JavaClass proxy = JavaClass::Find(pProxyClass, &error);
    if (!proxy) throw AndroidBridgeError(error);
    engine::java::JavaResult instance =
        proxy.CallStaticQuiet("getInstance", JavaReturn::Object, {}, pProxyClass, error);
    if (!instance.ok) throw AndroidBridgeError(error);
    // The call can succeed and still answer null, so this is checked apart from `ok`.
    if (!instance.object) throw AndroidBridgeError(std::string(pProxyClass) + ".getInstance answered null");
    jo = engine::java::JavaObject(instance.object);
    // The class handle goes with `proxy`; the receivers' native methods must be bound before the first receiver.
    if (!AndroidReceivers::RegisterNatives())
        throw AndroidBridgeError("the game's receiver classes (quenbrollet/orv) could not be bound");
}

// Adds a part that grows with type and intensity to one that grows with the square of the type.
// Type 2 at intensity 1.5 gives 3 * 1.5 * 10 = 45, plus 20 * 2 * 2 = 80, so 125.
int64_t ORVNativeInterfaceAndroid::ShakeDuration(int _shakeType, float _intensity) {
    float scaled = static_cast<float>(_shakeType + 1) * _intensity * 10.0f;
    // Truncation towards zero; out-of-range products saturate rather than overflow.
    int32_t truncated = std::isnan(scaled)         ? 0
                        : scaled >= 2147483647.0f  ? INT32_MAX
                        : scaled <= -2147483648.0f ? INT32_MIN
                                                   : static_cast<int32_t>(scaled);
    // The square is computed in 64 bits: type 20000 already gives 8,000,000,000, beyond the 32-bit
    // range.
    return static_cast<int64_t>(truncated) + 20 * static_cast<int64_t>(_shakeType) * _shakeType;
}

// Flips y, because the screen points count up from the bottom edge and Java is given the distance
// from the top. On a screen 1920 high, corners at (100, 1800) and (500, 1500) give x 100, y 120,
// width 400 and height 300.
ORVNativeInterfaceAndroid::NativeRect
ORVNativeInterfaceAndroid::NativeAdRect(engine::RectTransform* _rect, engine::Camera* _camera, int _screenHeight) {
    // Without a rectangle the answer is all zeros, and ShowNativeAd still sends the call with
    // them.
    if (!_rect) return {0, 0, 0, 0};
    engine::Vec3 corners[4];
    _rect->GetWorldCorners(corners);
    // Two opposite corners describe an upright rectangle fully; for a rotated one the result is
    // just the box those two points span.
    engine::Vec2 topLeft = engine::WorldToScreenPoint(_camera, corners[1]);
    engine::Vec2 bottomRight = engine::WorldToScreenPoint(_camera, corners[3]);
    // The absolute values keep width and height from going negative when the rectangle is
    // mirrored; x and y still come from corner 1.
    return {topLeft.x, static_cast<float>(_screenHeight) - topLeft.y, std::fabs(bottomRight.x - topLeft.x),
            std::fabs(bottomRight.y - topLeft.y)};
}

// The base class takes the callback first, before anything is handed to Java. The callback is
// moved there, so pInitCallback must not be used further down.
void ORVNativeInterfaceAndroid::Init(std::function<void()> pInitCallback) {
    ORVDebugger::LogDebug("init ----- 00");
    ORVNativeInterface::Init(std::move(pInitCallback));
    ORVDebugger::LogDebug("init ----- 01");
    // The receivers are set before the Java init call, so that the SDK already has them when it
    // starts. The video receiver is not among them; setVideoAdCallback has to be called
    // separately.
    SetBannerAdCallback(std::make_shared<AndroidBannerADORVAdCallback>());
    ORVDebugger::LogDebug("init ----- 01 ------- a");
    setInterstitalAdCallback(std::make_shared<AndroidInterADORVAdCallback>());
    ORVDebugger::LogDebug("init ----- 01 ------- b");
    SetRewardAdCallback(std::make_shared<AndroidRewardADORVAdCallback>());
    ORVDebugger::LogDebug("init ----- 01 ------- c");
    SetSDKCommonCallback(std::make_shared<AndroidORVCommonCalllback>());
    ORVDebugger::LogDebug("init ----- 01 ------- d");
    // PassReceiver makes the "init" call itself, so if the proxy receiver cannot be created, the
    // SDK is not initialised at all and only the log tells.
    PassReceiver("init", "AndroidProxyCallback", AndroidReceivers::kProxyCallback);
    ORVDebugger::LogDebug("init ----- 02");
}

std::string ORVNativeInterfaceAndroid::GetChannel() { return jo.CallString("getChannel"); }

void ORVNativeInterfaceAndroid::PurchasedRemoveAds() { jo.CallVoid("purchasedRemoveAds"); }

void ORVNativeInterfaceAndroid::SetEngineSDKVersion(const std::string& _version) {
    jo.CallVoid("setEngineSDKVersion", {JavaArg::String("EngineSDK"), JavaArg::String(_version)});
}

// The Java method has another name here, as in several calls below. The names are plain strings,
// so a typing error shows up at run time and not when compiling.
void ORVNativeInterfaceAndroid::RemoveNativeAd() { jo.CallVoid("hideNative"); }

bool ORVNativeInterfaceAndroid::IsReadyNativeAd() { return jo.CallBool("isNativeReady"); }

void ORVNativeInterfaceAndroid::ShowNativeAd(engine::RectTransform* _rect, engine::Camera* _camera,
                                             const std::string& _adPos) {
    NativeRect rect = NativeAdRect(_rect, _camera, engine::Screen::Height());
    jo.CallVoid("showNative", {JavaArg::String(_adPos), JavaArg::Float(rect.x), JavaArg::Float(rect.y),
                               JavaArg::Float(rect.width), JavaArg::Float(rect.height), JavaArg::String(_adPos)});
}

void ORVNativeInterfaceAndroid::showBannerAd(ORVBannerAlign _align) {
    // Java gets 1 for the top centre alignment and 2 for every other value.
    jo.CallVoid("showBannerAd", {JavaArg::Int(_align == ORVBannerAlign::BannerCenterTopAlign ? 1 : 2)});
}

void ORVNativeInterfaceAndroid::hideBannerAd() { jo.CallVoid("hideBannerAd"); }

void ORVNativeInterfaceAndroid::showInterstitialAd() { jo.CallVoid("showInterstitialAd"); }

void ORVNativeInterfaceAndroid::showInterstitialAd(const std::string& _adPos, IVADType _ivType) {
    // The enum travels as its number, so changing the values of IVADType changes what Java
    // receives.
    jo.CallVoid("showInterstitialAd", {JavaArg::String(_adPos), JavaArg::Int(static_cast<int32_t>(_ivType))});
}

void ORVNativeInterfaceAndroid::showRewardAd(const std::string& _adPos, int _itemCount) {
    jo.CallVoid("showRewardAd", {JavaArg::String(_adPos), JavaArg::Int(_itemCount)});
}

void ORVNativeInterfaceAndroid::showRewardAd(const std::string& _adPos, int _itemCount,
                                             const std::map<std::string, std::string>& _extraEvents) {
    // Java has this name with different parameters too; the list of JavaArg types decides which
    // one is called, so their order and kinds must match the Java method.
    jo.CallVoid("showRewardAd", {JavaArg::String(_adPos), JavaArg::Int(_itemCount), JavaArg::Map(_extraEvents)});
}

void ORVNativeInterfaceAndroid::showVideoAd(const std::string& _adPos, int _itemCount) {
    jo.CallVoid("showVideoAd", {JavaArg::String(_adPos), JavaArg::Int(_itemCount)});
}

bool ORVNativeInterfaceAndroid::isBannerAdReady() { return jo.CallBool("isBannerAdReady"); }
bool ORVNativeInterfaceAndroid::isInterstitialAdReady() { return jo.CallBool("isInterstitialAdReady"); }
bool ORVNativeInterfaceAndroid::isRewardAdReady() { return jo.CallBool("isRewardAdReady"); }
bool ORVNativeInterfaceAndroid::isVideoAdReady() { return jo.CallBool("isVideoAdReady"); }

// The argument is not passed on. The SDK gets a Java receiver made by class name, and its native
// methods build a fresh C++ receiver for each event, so state stored in the object given here does
// not reach the callbacks. The other setters work the same way.
void ORVNativeInterfaceAndroid::SetBannerAdCallback(std::shared_ptr<AndroidBannerADORVAdCallback>) {
    PassReceiver("setBannerAdCallback", "AndroidBannerADORVAdCallback", AndroidReceivers::kAdCallback);
}

void ORVNativeInterfaceAndroid::setInterstitalAdCallback(std::shared_ptr<AndroidInterADORVAdCallback>) {
    PassReceiver("setInterstitalAdCallback", "AndroidInterADORVAdCallback", AndroidReceivers::kAdCallback);
}

void ORVNativeInterfaceAndroid::SetRewardAdCallback(std::shared_ptr<AndroidRewardADORVAdCallback>) {
    PassReceiver("setRewardAdCallback", "AndroidRewardADORVAdCallback", AndroidReceivers::kRewardCallback);
}

void ORVNativeInterfaceAndroid::setVideoAdCallback(std::shared_ptr<AndroidInterADORVAdCallback>) {
    // Video ads share the interstitial receiver class, so the class alone does not tell the C++
    // side which of the two kinds an event belongs to.
    PassReceiver("setVideoAdCallback", "AndroidInterADORVAdCallback", AndroidReceivers::kAdCallback);
}

void ORVNativeInterfaceAndroid::loadInterstitialAD() { jo.CallVoid("loadInterstitialAD"); }
void ORVNativeInterfaceAndroid::loadRewardAD() { jo.CallVoid("loadRewardAD"); }
void ORVNativeInterfaceAndroid::loadVideoAD() { jo.CallVoid("loadVideoAD"); }

void ORVNativeInterfaceAndroid::onEvent(const std::string& _eventSort) {
    jo.CallVoid("onEvent", {JavaArg::String(_eventSort)});
}

void ORVNativeInterfaceAndroid::onEvent(const std::string& _eventSort, const std::string& _key01,
                                        const std::string& _value01) {
    jo.CallVoid("onEvent", {JavaArg::String(_eventSort), JavaArg::String(_key01), JavaArg::String(_value01)});
}

// Sends exactly two pairs as separate strings; for another number of pairs, use the overload with
// a map.
void ORVNativeInterfaceAndroid::onEvent(const std::string& _eventSort, const std::string& _key01,
                                        const std::string& _value01, const std::string& _key02,
                                        const std::string& _value02) {
    jo.CallVoid("onEvent", {JavaArg::String(_eventSort), JavaArg::String(_key01), JavaArg::String(_value01),
                            JavaArg::String(_key02), JavaArg::String(_value02)});
}

void ORVNativeInterfaceAndroid::onEvent(const std::string& _eventSort,
                                        const std::map<std::string, std::string>& _eventDic) {
    jo.CallVoid("onEvent", {JavaArg::String(_eventSort), JavaArg::Map(_eventDic)});
}

void ORVNativeInterfaceAndroid::LevelStart(const std::string& _level) {
    jo.CallVoid("levelStart", {JavaArg::String(_level)});
}

void ORVNativeInterfaceAndroid::LevelEnd(const std::string& _level, StageResult _stageResult) {
    // StageResult is sent as its number, like TrackingEventType below, so the enum values are part
    // of the agreement with Java.
    jo.CallVoid("levelEnd", {JavaArg::String(_level), JavaArg::Int(static_cast<int32_t>(_stageResult))});
}

void ORVNativeInterfaceAndroid::LogTrackingEvent(TrackingEventType _eventType) {
    jo.CallVoid("LogTrackingEvent", {JavaArg::Int(static_cast<int32_t>(_eventType))});
}

int ORVNativeInterfaceAndroid::GetConfigInt(const std::string& _key, int _default) {
    ORVDebugger::LogDebug("int _key : " + _key + " , _default : " + std::to_string(_default));
    // The default goes along to Java and is not applied on this side; the same holds for the
    // string and bool versions.
    return jo.CallInt("getConfigInt", {JavaArg::String(_key), JavaArg::Int(_default)});
}

std::string ORVNativeInterfaceAndroid::GetConfigString(const std::string& _key, const std::string& _default) {
    ORVDebugger::LogDebug("string _key : " + _key + " , _default : " + _default);
    return jo.CallString("getConfigString", {JavaArg::String(_key), JavaArg::String(_default)});
}

bool ORVNativeInterfaceAndroid::GetConfigBool(const std::string& _key, bool _default) {
    ORVDebugger::LogDebug("bool _key : " + _key + " , _default : " + BoolText(_default));
    return jo.CallBool("getConfigBool", {JavaArg::String(_key), JavaArg::Bool(_default)});
}

void ORVNativeInterfaceAndroid::Review() { jo.CallVoid("review"); }
void ORVNativeInterfaceAndroid::OpenPrivacyURL() { jo.CallVoid("openPrivacy"); }
void ORVNativeInterfaceAndroid::OpenUserTermURL() { jo.CallVoid("openAgreement"); }
void ORVNativeInterfaceAndroid::OpenPolicyPop() { jo.CallVoid("openPrivacyDialog"); }
void ORVNativeInterfaceAndroid::OpenMoreGame() { jo.CallVoid("moreGames"); }

void ORVNativeInterfaceAndroid::shake(int _shakeType, float _intensity) {
    // Java receives only the finished duration as a long; type and intensity are not sent
    // separately.
    jo.CallVoid("shake", {JavaArg::Long(ShakeDuration(_shakeType, _intensity))});
}

void ORVNativeInterfaceAndroid::cancelShake() { jo.CallVoid("cancelShake"); }

void ORVNativeInterfaceAndroid::dialogTips(const std::string& _title, const std::string&) {
    jo.CallVoid("dialogTips", {JavaArg::String(_title)});
}

void ORVNativeInterfaceAndroid::openUrlBrowser(const std::string& _url) {
    jo.CallVoid("openUrlBrowser", {JavaArg::String(_url)});
}

void ORVNativeInterfaceAndroid::openWebUrl(const std::string& _url) {
    jo.CallVoid("openWebUrl", {JavaArg::String(_url)});
}

void ORVNativeInterfaceAndroid::toast(const std::string&) { jo.CallVoid("toast"); }

void ORVNativeInterfaceAndroid::pushMsg() { jo.CallVoid("pushMsg"); }

void ORVNativeInterfaceAndroid::SetLogEnable(bool _enable) { jo.CallVoid("setEnableLog", {JavaArg::Bool(_enable)}); }

void ORVNativeInterfaceAndroid::ShareTxt(const std::string& _text) {
    jo.CallVoid("localShareTxt", {JavaArg::String(_text)});
}

void ORVNativeInterfaceAndroid::SetSDKCommonCallback(std::shared_ptr<AndroidORVCommonCalllback>) {
    PassReceiver("setOrvCallback", "AndroidORVCommonCalllback", AndroidReceivers::kCommonCallback);
}

void ORVNativeInterfaceAndroid::SetUserSourceCallback(std::shared_ptr<AndroidORVUserSourceCalllback>) {
    // The source is not returned by this call; it arrives later through the receiver's onResult.
    PassReceiver("getUserSource", "AndroidORVUserSourceCalllback", AndroidReceivers::kUserSourceCallback);
}

void ORVNativeInterfaceAndroid::SetUserSourceCallback(std::shared_ptr<AndroidORVUserSourceCalllbackWithCampaignName>) {
    // Same Java method name as above; the interface type selects the version whose onResult also
    // brings a campaign string.
    PassReceiver("getUserSource", "AndroidORVUserSourceCalllbackWithCampaignName",
                 AndroidReceivers::kUserSourceWithTypeCallback);
}
