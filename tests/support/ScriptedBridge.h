// An SDK bridge for tests: records every call, answers readiness, channel and remote values as scripted, and
// reports ads through the real receivers (no fill by default: every ad fails to show at the next frame).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/ORVNativeInterface.h"
#include "sdk/ORVSDKCallback.h"

// The public fields are both the script and the record: a test sets the channel, readiness, modes
// and remote values before the game asks, then reads the shown flags, counters and calls. Simple
// overrides are written here in full; those that report back or look something up are in the
// source file.
class ScriptedBridge : public ORVNativeInterface {
public:
    // The key for registering and selecting; Use() also compares the selected bridge with it.
    static constexpr const char* kName = "scripted";

    // How a requested ad ends.
    enum class AdMode {
        NoFill, // fails to show (the game hears it at the next frame)
        Hold,   // waits for the test (CloseInterstitial, FinishReward, FailReward)
        Auto,   // the interstitial closes / the reward is earned (heard at the next frame)
    };

    // Registers and chooses the scripted bridge (once per process); answers the live instance.
    static ScriptedBridge& Get();
    // Get() calls this first; call it alone when the bridge must be in place but the instance is
    // not needed yet.
    static void Use();

    // Returned by GetChannel() as it stands; reading it leaves no line in calls.
    std::string channel;
    // These flags only answer the readiness questions. The show methods do not look at them, so an
    // ad can be ready and still fail with NoFill, or be shown without being ready.
    bool interstitialReady = false;
    bool rewardReady = false;
    bool nativeReady = false;
    // Read at the moment of the request: a change applies to later requests and does not end an ad
    // already held.
    AdMode interstitialMode = AdMode::NoFill;
    AdMode rewardMode = AdMode::NoFill;
    // Remote values by key; a key without one answers the default passed.
    std::map<std::string, std::string> remote;

    // State seen from outside.
    bool bannerShown = false;
    // Follows ShowNativeAd and RemoveNativeAd alone, whatever nativeReady says.
    bool nativeShown = false;
    // Keeps the last requested position even after RemoveNativeAd.
    std::string lastNativePosition;
    // Counts requests, including those that fail for lack of fill.
    int interstitialsShown = 0;
    int rewardsShown = 0;
    // In call order, with one space between parts and no escaping. An empty argument still leaves
    // its space, so showInterstitialAd() logs two spaces after the name.
    std::vector<std::string> calls; // "name arg arg ..."
    bool HasCall(const std::string& pCall) const;
    int CountCalls(const std::string& pPrefix) const;

    // The native side reports.
    void CloseInterstitial() { mInter.onClosed(); }
    // False reports an end without the reward, which no AdMode does by itself: Auto passes true
    // and NoFill goes through FailReward().
    void FinishReward(bool pRewarded) { mReward.onReward("", 0, pRewarded); }
    void FailReward() { mReward.onShowFail(static_cast<int>(AdShowFailCodeType::AdIsNotReady), "no fill"); }
    // The receiver through which Init reports success; a test can raise further reports on it.
    AndroidProxyCallback& Proxy() { return mProxy; }
    // The user source answer to the listener that registered last.
    void AnswerUserSource(bool pIsOrganic, const std::string& pSource);

    void Init(std::function<void()> pInitCallback) override;
    std::string GetChannel() override;
    void PurchasedRemoveAds() override { Record("PurchasedRemoveAds"); }
    void SetEngineSDKVersion(const std::string& _version) override { Record("SetEngineSDKVersion " + _version); }
    void RemoveNativeAd() override;
    // Readiness questions are answered without a log line, so a game that polls them does not
    // flood calls.
    bool IsReadyNativeAd() override { return nativeReady; }
    void ShowNativeAd(engine::RectTransform*, engine::Camera*, const std::string& _adPos) override;
    void showBannerAd(ORVBannerAlign _align) override;
    void hideBannerAd() override;
    // Goes through the full overload, so both forms are logged, counted and ended by
    // interstitialMode in the same way.
    void showInterstitialAd() override { showInterstitialAd("", IVADType::IV1); }
    void showInterstitialAd(const std::string& _adPos, IVADType _ivType) override;
    void showRewardAd(const std::string& _adPos, int _itemCount) override;
    // The map is dropped: the log line is the same as for the overload without it.
    void showRewardAd(const std::string& _adPos, int _itemCount, const std::map<std::string, std::string>&) override {
        showRewardAd(_adPos, _itemCount);
    }
    // Only logged. No receiver hears of an ending, which fits isVideoAdReady() answering false.
    void showVideoAd(const std::string& _adPos, int) override { Record("showVideoAd " + _adPos); }
    bool isBannerAdReady() override { return true; }
    bool isInterstitialAdReady() override { return interstitialReady; }
    bool isRewardAdReady() override { return rewardReady; }
    bool isVideoAdReady() override { return false; }
    // The receivers passed to these four setters are dropped without a log line: ad reports go out
    // through mInter and mReward, which the bridge owns.
    void SetBannerAdCallback(std::shared_ptr<AndroidBannerADORVAdCallback>) override {}
    void setInterstitalAdCallback(std::shared_ptr<AndroidInterADORVAdCallback>) override {}
    void SetRewardAdCallback(std::shared_ptr<AndroidRewardADORVAdCallback>) override {}
    void setVideoAdCallback(std::shared_ptr<AndroidInterADORVAdCallback>) override {}
    // Loading changes nothing, since readiness comes from the flags a test sets.
    void loadInterstitialAD() override {}
    void loadRewardAD() override {}
    void loadVideoAD() override {}
    void onEvent(const std::string& _eventSort) override { Record("onEvent " + _eventSort); }
    void onEvent(const std::string& _eventSort, const std::string& _key01, const std::string& _value01) override {
        Record("onEvent " + _eventSort + " " + _key01 + " " + _value01);
    }
    void onEvent(const std::string& _eventSort, const std::string& _key01, const std::string& _value01,
                 const std::string& _key02, const std::string& _value02) override {
        Record("onEvent " + _eventSort + " " + _key01 + " " + _value01 + " " + _key02 + " " + _value02);
    }
    // Only the number of entries is logged: an event "buy" with two entries gives "onEvent buy map
    // 2", so the keys and values cannot be checked from calls.
    void onEvent(const std::string& _eventSort, const std::map<std::string, std::string>& _eventDic) override {
        Record("onEvent " + _eventSort + " map " + std::to_string(_eventDic.size()));
    }
    void LevelStart(const std::string& _level) override { Record("LevelStart " + _level); }
    void LevelEnd(const std::string& _level, StageResult _stageResult) override {
        Record("LevelEnd " + _level + " " + EnumToString(_stageResult));
    }
    void LogTrackingEvent(TrackingEventType _eventType) override {
        Record("LogTrackingEvent " + EnumToString(_eventType));
    }
    int GetConfigInt(const std::string& _key, int _default) override;
    std::string GetConfigString(const std::string& _key, const std::string& _default) override;
    bool GetConfigBool(const std::string& _key, bool _default) override;
    void Review() override { Record("Review"); }
    void OpenPrivacyURL() override { Record("OpenPrivacyURL"); }
    void OpenUserTermURL() override { Record("OpenUserTermURL"); }
    void OpenPolicyPop() override { Record("OpenPolicyPop"); }
    void OpenMoreGame() override { Record("OpenMoreGame"); }
    void shake(int _shakeType, float _intensity) override;
    void cancelShake() override { Record("cancelShake"); }
    // The title alone is logged; the second text is left out.
    void dialogTips(const std::string& _title, const std::string&) override { Record("dialogTips " + _title); }
    void openUrlBrowser(const std::string& _url) override { Record("openUrlBrowser " + _url); }
    void openWebUrl(const std::string& _url) override { Record("openWebUrl " + _url); }
    void toast(const std::string& _content) override { Record("toast " + _content); }
    void pushMsg() override {}
    // The std::string around the literal is needed: the conditional yields a plain character
    // pointer, and two pointers cannot be added.
    void SetLogEnable(bool _enable) override { Record(std::string("SetLogEnable ") + (_enable ? "1" : "0")); }
    void ShareTxt(const std::string& _text) override { Record("ShareTxt " + _text); }
    void RegistAPNS() override { Record("RegistAPNS"); }
    // Only the id is logged, in the same form as RemoveNotification, so a test can pair the two.
    void RegistNotification(const std::string& _notiId, const std::string&, const std::string&, int, const std::string&,
                            const std::string&) override {
        Record("RegistNotification " + _notiId);
    }
    void RemoveAllNotifications() override { Record("RemoveAllNotifications"); }
    void RemoveNotification(const std::string& _notiId) override { Record("RemoveNotification " + _notiId); }
    void SetSDKCommonCallback(std::shared_ptr<AndroidORVCommonCalllback> _callback) override;
    void SetUserSourceCallback(std::shared_ptr<AndroidORVUserSourceCalllback> _callback) override;
    void SetUserSourceCallback(std::shared_ptr<AndroidORVUserSourceCalllbackWithCampaignName> _callback) override;

    // Null until the game registers one. Shared ownership keeps a receiver alive until another
    // replaces it or the bridge goes, so a test may call it at any time between.
    std::shared_ptr<AndroidORVCommonCalllback> commonReceiver;
    std::shared_ptr<AndroidORVUserSourceCalllback> userSourceReceiver;
    // A slot of its own: registering this kind does not displace the plain user source listener.
    std::shared_ptr<AndroidORVUserSourceCalllbackWithCampaignName> userSourceCampaignReceiver;

private:
    // Takes the string by value and moves it in, so the temporaries built by the callers are not
    // copied. Nothing in the class empties the log; a test that wants a fresh one clears calls
    // itself.
    void Record(std::string pCall) { calls.push_back(std::move(pCall)); }

    // Held by value, so the reporting helpers can use them for as long as the bridge lives.
    AndroidInterADORVAdCallback mInter;
    AndroidRewardADORVAdCallback mReward;
    AndroidProxyCallback mProxy;
};
