/*
 * Turns SDK requests into log lines and scripted reactions. Use() puts this bridge in place as the
 * selected one and Get() hands out the live instance, so a test sets its fields on the object that
 * the game's calls reach. An ad request logs and counts itself, then reports through mInter or
 * mReward, or leaves the report to the test. Config reads look the key up in remote, and the
 * callback setters keep the receiver so that a test can answer it later.
 */
#include "support/ScriptedBridge.h"

#include <charconv>
#include <sstream>

void ScriptedBridge::Use() {
    if (!ORVNativeInterface::IsRegistered(kName))
        ORVNativeInterface::RegisterBridge(kName, [] { return std::make_unique<ScriptedBridge>(); });
    // Get() comes through here on each call, so the reset runs only when another bridge was
    // selected; otherwise what a test had scripted on the instance would not last until its next
    // Get().
    if (ORVNativeInterface::SelectedBridge() != kName) {
        ORVNativeInterface::SelectBridge(kName);
        ORVNativeInterface::ResetInstance();
    }
}

ScriptedBridge& ScriptedBridge::Get() {
    Use();
    // The cast is unchecked: it holds only because Use() has just made this bridge the selected
    // one.
    return static_cast<ScriptedBridge&>(ORVNativeInterface::Instance());
}

// Compares the whole line, arguments included: after showRewardAd("shop", 2), "showRewardAd shop
// 2" is found but "showRewardAd" is not.
bool ScriptedBridge::HasCall(const std::string& pCall) const {
    for (const auto& call : calls)
        if (call == pCall) return true;
    return false;
}

int ScriptedBridge::CountCalls(const std::string& pPrefix) const {
    int count = 0;
    // rfind from position 0 can match only at the start of the line. "SetUserSourceCallback"
    // therefore also counts the "SetUserSourceCallbackWithCampaignName" lines.
    for (const auto& call : calls)
        if (call.rfind(pPrefix, 0) == 0) ++count;
    return count;
}

void ScriptedBridge::Init(std::function<void()> pInitCallback) {
    Record("Init");
    ORVNativeInterface::Init(std::move(pInitCallback));
    // Success is reported from inside Init, and only after the base class has been handed the
    // callback.
    mProxy.onInitSuccess();
}

std::string ScriptedBridge::GetChannel() { return channel; }

void ScriptedBridge::RemoveNativeAd() {
    Record("RemoveNativeAd");
    nativeShown = false;
}

void ScriptedBridge::ShowNativeAd(engine::RectTransform*, engine::Camera*, const std::string& _adPos) {
    Record("ShowNativeAd " + _adPos);
    nativeShown = true;
    lastNativePosition = _adPos;
}

void ScriptedBridge::showBannerAd(ORVBannerAlign _align) {
    Record("showBannerAd " + EnumToString(_align));
    bannerShown = true;
}

void ScriptedBridge::hideBannerAd() {
    Record("hideBannerAd");
    bannerShown = false;
}

void ScriptedBridge::showInterstitialAd(const std::string& _adPos, IVADType _ivType) {
    Record("showInterstitialAd " + _adPos + " " + EnumToString(_ivType));
    // Counted before the mode is looked at, so a request that ends in no fill counts too.
    ++interstitialsShown;
    switch (interstitialMode) {
    case AdMode::NoFill:
        mInter.onShowFail(static_cast<int>(AdShowFailCodeType::AdIsNotReady), "no fill");
        break;
    case AdMode::Auto:
        mInter.onClosed();
        break;
    case AdMode::Hold:
        break;
    }
}

void ScriptedBridge::showRewardAd(const std::string& _adPos, int _itemCount) {
    Record("showRewardAd " + _adPos + " " + std::to_string(_itemCount));
    ++rewardsShown;
    switch (rewardMode) {
    // NoFill and Auto use the same helpers that a test calls under Hold, so both routes give
    // identical reports.
    case AdMode::NoFill:
        FailReward();
        break;
    case AdMode::Auto:
        FinishReward(true);
        break;
    case AdMode::Hold:
        break;
    }
}

int ScriptedBridge::GetConfigInt(const std::string& _key, int _default) {
    Record("GetConfigInt " + _key + " " + std::to_string(_default));
    auto it = remote.find(_key);
    if (it == remote.end()) return _default;
    // from_chars leaves value alone when it fails, so "abc" or a number too large for int gives
    // the default, while "12abc" gives 12.
    int value = _default;
    std::from_chars(it->second.data(), it->second.data() + it->second.size(), value);
    return value;
}

std::string ScriptedBridge::GetConfigString(const std::string& _key, const std::string& _default) {
    Record("GetConfigString " + _key + " " + _default);
    auto it = remote.find(_key);
    return it == remote.end() ? _default : it->second;
}

bool ScriptedBridge::GetConfigBool(const std::string& _key, bool _default) {
    Record("GetConfigBool " + _key + " " + (_default ? "1" : "0"));
    auto it = remote.find(_key);
    if (it == remote.end()) return _default;
    // Once the key exists the default no longer counts: "True" or "yes" reads as false even with a
    // default of true.
    return it->second == "1" || it->second == "true";
}

void ScriptedBridge::shake(int _shakeType, float _intensity) {
    std::ostringstream line;
    // A stream keeps the number short: shake(1, 0.5f) logs "shake 1 0.5", where std::to_string
    // would give "0.500000".
    line << "shake " << _shakeType << " " << _intensity;
    Record(line.str());
}

void ScriptedBridge::SetSDKCommonCallback(std::shared_ptr<AndroidORVCommonCalllback> _callback) {
    Record("SetSDKCommonCallback");
    commonReceiver = std::move(_callback);
}

void ScriptedBridge::SetUserSourceCallback(std::shared_ptr<AndroidORVUserSourceCalllback> _callback) {
    Record("SetUserSourceCallback");
    userSourceReceiver = std::move(_callback);
}

void ScriptedBridge::SetUserSourceCallback(std::shared_ptr<AndroidORVUserSourceCalllbackWithCampaignName> _callback) {
    // Logged under a name of its own, so the log tells the two overloads apart.
    Record("SetUserSourceCallbackWithCampaignName");
    userSourceCampaignReceiver = std::move(_callback);
}

void ScriptedBridge::AnswerUserSource(bool pIsOrganic, const std::string& pSource) {
    // Does nothing until a listener is registered, and does not reach userSourceCampaignReceiver.
    if (userSourceReceiver) userSourceReceiver->onResult(pIsOrganic, pSource);
}
