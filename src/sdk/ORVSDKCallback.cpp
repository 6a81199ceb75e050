/*
 * Turns the native side's notifications into calls of the game's parked callbacks. Each receiver
 * method logs first, and those that concern the game then hand a small step to RunOnMainThread.
 * The step looks up its static field in ORVSDKCallback only when it runs, so it sees the
 * registration in force at that moment. One-shot fields go through RunOnce, which empties the
 * field before calling; the focus and reward-click fields are called in place and stay registered.
 * The fields have no lock, so the receivers touch them only inside those steps.
 */
#include "sdk/ORVSDKCallback.h"

#include "engine/core/Engine.h"
#include "sdk/ORVDebugger.h"

namespace {
const char* BoolText(bool pValue) { return pValue ? "True" : "False"; }
} // namespace

void ORVSDKCallback::Clear() {
    // Steps already queued are not cancelled; when they run they find their field empty and do
    // nothing, unless a new callback has been parked by then.
    mInitCallback = nullptr;
    mGameFocusCallback = nullptr;
    mRewardClickCallback = nullptr;
    mInterAdCallback = nullptr;
    mRewardCallback = nullptr;
    mRewardShowFailedCallback = nullptr;
    mORVUserSourceCallback = nullptr;
    mORVUserSourceCallbackWithCampaignName = nullptr;
    mORVCommonCallback = nullptr;
}

void ORVSDKCallback::RunOnMainThread(std::function<void()> pAction) {
    // Without an engine there is no queue, so the action runs on the calling thread before this
    // returns. It must not be empty, because that branch calls it unchecked and an empty
    // std::function throws.
    if (engine::Engine* engine = engine::Engine::TryGet())
        engine->Queue().Post(std::move(pAction));
    else
        pAction();
}

// Banner

void AndroidBannerADORVAdCallback::onClosed() { ORVDebugger::LogDebug("onClosed"); }
void AndroidBannerADORVAdCallback::onClicked() { ORVDebugger::LogDebug("onClicked"); }
void AndroidBannerADORVAdCallback::onSkip() { ORVDebugger::LogDebug("onSkip"); }
void AndroidBannerADORVAdCallback::onLoaded() { ORVDebugger::LogDebug("onLoaded"); }
void AndroidBannerADORVAdCallback::onShow() { ORVDebugger::LogDebug("onShow"); }
// A banner has no parked callback, so its failures end in the log.
void AndroidBannerADORVAdCallback::onLoadFail(int code, const std::string& msg) {
    ORVDebugger::LogDebug("onLoadFail, code : " + std::to_string(code) + " , msg : " + msg);
}
void AndroidBannerADORVAdCallback::onShowFail(int code, const std::string& msg) {
    ORVDebugger::LogDebug("onShowFail, code : " + std::to_string(code) + " , msg : " + msg);
}

// Interstitial

namespace {
// Shared by closing and show failure. If both arrive for one ad, the first step empties the field
// and the second finds nothing to run, provided no new continuation was parked in between.
void RunInterstitialContinuation() {
    ORVSDKCallback::RunOnMainThread([] { ORVSDKCallback::RunOnce(ORVSDKCallback::mInterAdCallback); });
}
} // namespace

void AndroidInterADORVAdCallback::onClosed() {
    ORVDebugger::LogDebug("onClosed");
    RunInterstitialContinuation();
}
void AndroidInterADORVAdCallback::onShowFail(int code, const std::string&) {
    ORVDebugger::LogDebug("onShowFail");
    // The code only selects the log text; the continuation below runs whatever the reason was.
    if (code == static_cast<int>(AdShowFailCodeType::AdIsReadyCannotShow))
        ORVDebugger::LogDebug("iv show failed - AdIsReadyCannotShow");
    else if (code == static_cast<int>(AdShowFailCodeType::AdIsNotReady))
        ORVDebugger::LogDebug("iv show failed - AdIsNotReady");
    else
        ORVDebugger::LogDebug("iv show failed - AdShowFailReal");
    // Without this the continuation would stay parked until the next ShowInterstitialAd call
    // flushed it.
    RunInterstitialContinuation();
}
void AndroidInterADORVAdCallback::onClicked() { ORVDebugger::LogDebug("onClicked"); }
void AndroidInterADORVAdCallback::onSkip() { ORVDebugger::LogDebug("onSkip"); }
void AndroidInterADORVAdCallback::onLoaded() { ORVDebugger::LogDebug("onLoaded"); }
void AndroidInterADORVAdCallback::onShow() { ORVDebugger::LogDebug("onShow"); }
// Loading is separate from showing: a failed load leaves a parked continuation where it is.
void AndroidInterADORVAdCallback::onLoadFail(int, const std::string&) { ORVDebugger::LogDebug("onLoadFail"); }

// Rewarded

void AndroidRewardADORVAdCallback::onClosed() { ORVDebugger::LogDebug("AndroidRewardADORVAdCallback onClosed"); }
void AndroidRewardADORVAdCallback::onSkip() { ORVDebugger::LogDebug("AndroidRewardADORVAdCallback onSkip"); }
void AndroidRewardADORVAdCallback::onLoaded() { ORVDebugger::LogDebug("AndroidRewardADORVAdCallback onLoaded"); }
void AndroidRewardADORVAdCallback::onShow() { ORVDebugger::LogDebug("AndroidRewardADORVAdCallback onShow"); }
void AndroidRewardADORVAdCallback::onClicked() {
    ORVDebugger::LogDebug("AndroidRewardADORVAdCallback onClicked");
    ORVSDKCallback::RunOnMainThread([] {
        // Called in place instead of through RunOnce, so the listener survives and hears every
        // click.
        if (ORVSDKCallback::mRewardClickCallback) ORVSDKCallback::mRewardClickCallback();
    });
}
void AndroidRewardADORVAdCallback::onLoadFail(int code, const std::string& msg) {
    ORVDebugger::LogDebug("AndroidRewardADORVAdCallback onLoadFail, code : " + std::to_string(code) +
                          " , msg : " + msg);
}
void AndroidRewardADORVAdCallback::onShowFail(int code, const std::string& msg) {
    ORVDebugger::LogDebug("AndroidRewardADORVAdCallback onShowFail, code : " + std::to_string(code) +
                          " , msg : " + msg);
    // Leaves mRewardCallback parked; it is answered by onReward or, failing that, with false by
    // the next ShowRewardAd.
    ORVSDKCallback::RunOnMainThread([] { ORVSDKCallback::RunOnce(ORVSDKCallback::mRewardShowFailedCallback); });
}
void AndroidRewardADORVAdCallback::onReward(const std::string& msg, int code, bool isReward) {
    ORVDebugger::LogDebug("onReward, msg : " + msg + " , code : " + std::to_string(code) +
                          " , isReward : " + BoolText(isReward));
    // A result of false is delivered too, so the callback must check its argument before granting
    // anything. The message and code go no further than the log.
    ORVSDKCallback::RunOnMainThread([isReward] { ORVSDKCallback::RunOnce(ORVSDKCallback::mRewardCallback, isReward); });
}

// Life cycle

namespace {
// Used for success and failure alike, so the game starts either way and is not told which one
// happened.
void RunInit() {
    ORVSDKCallback::RunOnMainThread([] { ORVSDKCallback::RunOnce(ORVSDKCallback::mInitCallback); });
}
// Repeated states are not filtered: onPause followed by pauseGame calls the listener with false
// twice.
void RunFocus(bool pFocused) {
    ORVSDKCallback::RunOnMainThread([pFocused] {
        if (ORVSDKCallback::mGameFocusCallback) ORVSDKCallback::mGameFocusCallback(pFocused);
    });
}
} // namespace

void AndroidProxyCallback::onInitSuccess() {
    ORVDebugger::LogDebug("onInitSuccess in AndroidProxyCallback");
    RunInit();
}
void AndroidProxyCallback::onInitFail() {
    ORVDebugger::LogDebug("onInitFail");
    RunInit();
}
void AndroidProxyCallback::onPause() {
    ORVDebugger::LogDebug("onPause");
    RunFocus(false);
}
void AndroidProxyCallback::pauseGame() {
    ORVDebugger::LogDebug("pauseGame");
    RunFocus(false);
}
void AndroidProxyCallback::onResume() {
    ORVDebugger::LogDebug("onResume");
    RunFocus(true);
}
void AndroidProxyCallback::resumeGame() {
    ORVDebugger::LogDebug("resumeGame");
    RunFocus(true);
}

// Common and user source

void AndroidORVCommonCalllback::onCall(int code, const std::string& msg) {
    ORVDebugger::LogDebug("ORVCallback onCall, code : " + std::to_string(code) + " , msg : " + msg);
    // Code and message are captured by value, because the step may run a frame later, when the
    // caller's string may be gone.
    ORVSDKCallback::RunOnMainThread([code, msg] {
        ORVSDKCallback::RunOnce(ORVSDKCallback::mORVCommonCallback, static_cast<CommonCallbackCode>(code), msg);
    });
}

void AndroidORVUserSourceCalllback::onResult(bool isOrganic, const std::string& userSource) {
    // The std::string wrapper is needed because BoolText returns a plain char pointer, and two
    // char pointers cannot be joined with +.
    ORVDebugger::LogDebug(std::string("ORVCallback onCall, isOrganic : ") + BoolText(isOrganic) +
                          " , userSource : " + userSource);
    ORVSDKCallback::RunOnMainThread([isOrganic, userSource] {
        ORVSDKCallback::RunOnce(ORVSDKCallback::mORVUserSourceCallback, isOrganic, userSource);
    });
}

void AndroidORVUserSourceCalllbackWithCampaignName::onResult(bool isOrganic, const std::string& userSource,
                                                             const std::string& campaignName) {
    ORVDebugger::LogDebug(std::string("ORVCallback onCall, isOrganic : ") + BoolText(isOrganic) +
                          " , userSource : " + userSource + " , campaignName : " + campaignName);
    // This listener has its own field, so it can be parked beside the two-argument one and neither
    // replaces the other.
    ORVSDKCallback::RunOnMainThread([isOrganic, userSource, campaignName] {
        ORVSDKCallback::RunOnce(ORVSDKCallback::mORVUserSourceCallbackWithCampaignName, isOrganic, userSource,
                                campaignName);
    });
}
