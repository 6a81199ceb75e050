// The game's SDK callbacks parked for the bridge, and the receivers through which a bridge reports the native
// side's notifications. A receiver's step runs on the main thread at the next frame and reads the parked
// callback then.
#pragma once

#include <functional>
#include <string>

#include "sdk/ORVEnums.h"

// Each field holds at most one callback; a new registration replaces the old one.
class ORVSDKCallback {
public:
    inline static std::function<void()> mInitCallback;                           // one-shot
    inline static std::function<void(bool)> mGameFocusCallback;                  // kept
    inline static std::function<void()> mRewardClickCallback;                    // kept
    inline static std::function<void()> mInterAdCallback;                        // one-shot
    inline static std::function<void(bool)> mRewardCallback;                     // one-shot
    inline static std::function<void()> mRewardShowFailedCallback;               // one-shot
    inline static std::function<void(bool, std::string)> mORVUserSourceCallback; // one-shot
    inline static std::function<void(bool, std::string, std::string)> mORVUserSourceCallbackWithCampaignName;
    inline static std::function<void(CommonCallbackCode, std::string)> mORVCommonCallback; // one-shot

    // Forgets every parked callback (process reset).
    static void Clear();

    // Runs the action on the main thread at the next frame (at once when no engine runs).
    static void RunOnMainThread(std::function<void()> pAction);
    // Takes a one-shot callback out of its field and runs it; an empty field does nothing.
    template <class F, class... Args> static void RunOnce(F& pField, Args&&... pArgs) {
        if (!pField) return;
        F callback = std::move(pField);
        pField = nullptr;
        callback(std::forward<Args>(pArgs)...);
    }
};

// Banner notifications: logged only.
class AndroidBannerADORVAdCallback {
public:
    void onClosed();
    void onClicked();
    void onSkip();
    void onLoaded();
    void onShow();
    void onLoadFail(int code, const std::string& msg);
    void onShowFail(int code, const std::string& msg);
};

// Interstitial notifications: closing or failing to show runs the parked continuation once.
class AndroidInterADORVAdCallback {
public:
    void onClosed();
    void onShowFail(int code, const std::string& msg);
    void onClicked();
    void onSkip();
    void onLoaded();
    void onShow();
    void onLoadFail(int code, const std::string& msg);
};

// Rewarded notifications: the result runs the reward callback once; a show failure the show-failed callback.
class AndroidRewardADORVAdCallback {
public:
    void onClosed();
    void onSkip();
    void onLoaded();
    void onShow();
    void onClicked();
    void onLoadFail(int code, const std::string& msg);
    void onShowFail(int code, const std::string& msg);
    void onReward(const std::string& msg, int code, bool isReward);
};

// Life cycle of the native SDK: start (success or failure alike) and focus.
class AndroidProxyCallback {
public:
    void onInitSuccess();
    void onInitFail();
    void onPause();
    void pauseGame();
    void onResume();
    void resumeGame();
};

// The common SDK notification (remote configuration fetched or not).
class AndroidORVCommonCalllback {
public:
    void onCall(int code, const std::string& msg);
};

// How the user was acquired.
class AndroidORVUserSourceCalllback {
public:
    void onResult(bool isOrganic, const std::string& userSource);
};

class AndroidORVUserSourceCalllbackWithCampaignName {
public:
    void onResult(bool isOrganic, const std::string& userSource, const std::string& campaignName);
};
