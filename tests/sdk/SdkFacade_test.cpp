// The SDK facade over a bridge: channel names, remote-configuration defaults, what each request sends, the
// parked callbacks and their receivers, the default bridge, the bridge choice and the SDK logger.
#include <gtest/gtest.h>

#include "app/SdkBridges.h"
#include "foundation/StaticOtherConfig.h"
#include "sdk/ORVDebugger.h"
#include "sdk/ORVNativeInterface.h"
#include "sdk/ORVSDKCallback.h"
#include "sdk/ORVSDKNative.h"
#include "support/DataDirFixture.h"
#include "support/Process.h"
#include "support/ScriptedBridge.h"

namespace {

// The bridge is one shared object that outlives a test, while the facade is new for each.
// Callbacks are parked in static members of ORVSDKCallback, not in the facade, so a proxy created
// anywhere can reach them.
class SdkFacadeTest : public DataDirEngineTest {
protected:
    ScriptedBridge& bridge = ScriptedBridge::Get();
    ORVSDKNative sdk;
};

// Runs the test body against the default bridge, then goes back to the scripted one.
class DefaultBridgeTest : public SdkFacadeTest {
protected:
    // The base fixture is built first, so this choice comes after whatever its setup did. Bridge
    // and instance are static, which is why the destructor has to put the scripted bridge back for
    // later tests.
    DefaultBridgeTest() {
        ORVNativeInterface::SelectBridge("default");
        ORVNativeInterface::ResetInstance();
    }
    ~DefaultBridgeTest() override { ScriptedBridge::Use(); }
};

} // namespace

TEST_F(SdkFacadeTest, ChannelNamesMapToTheirMembersExactly) {
    // "default" is an alias for AndroidRoot, whose own name works as well. A wrong case or an
    // empty name gives None and no error.
    const std::pair<const char*, AppChannel> cases[] = {
        {"default", AppChannel::AndroidRoot},     {"GooglePlay", AppChannel::GooglePlay},
        {"googleplay", AppChannel::None},         {"", AppChannel::None},
        {"AppStore_GB", AppChannel::AppStore_GB}, {"AndroidRoot", AppChannel::AndroidRoot},
    };
    for (auto& [name, channel] : cases) {
        SCOPED_TRACE(name);
        bridge.channel = name;
        // With debug logging off, the line below can appear only if GetChannel prints it
        // regardless of the switch. The switch is global, so it is turned on again at the end of
        // each round.
        StaticOtherConfig::IsDebugLog = false;
        LogCapture log;
        EXPECT_EQ(sdk.GetChannel(), channel);
        EXPECT_TRUE(log.Contains(std::string("android back getchannel : ") + name)) << "printed in every state";
        StaticOtherConfig::IsDebugLog = true;
    }
}

TEST_F(SdkFacadeTest, ConfigReadsPassTheBuiltInDefaultsAfterInit) {
    // The built-in defaults are filled in by InitSDK, so a read before it passes on an empty
    // default, which counts as 0 for an integer.
    EXPECT_EQ(sdk.GetConfigInt("SpecialLevel"), 0) << "before InitSDK every default is empty";
    sdk.InitSDK(nullptr);
    // Clearing drops the calls made by InitSDK, so the exact list below holds just the four reads.
    bridge.calls.clear();
    EXPECT_EQ(sdk.GetConfigInt("SpecialLevel"), 4);
    EXPECT_EQ(sdk.GetConfigStr("UserGroup"), "Default");
    EXPECT_EQ(sdk.GetConfigStr("NoSuchKey"), "");
    EXPECT_FALSE(sdk.GetConfigBool("NativeSwitch"));
    // The facade looks up the default and sends it along with the key; the bridge decides between
    // that and a remote value. An unknown key sends an empty default, hence the trailing space.
    EXPECT_EQ(bridge.calls,
              (std::vector<std::string>{"GetConfigInt SpecialLevel 4", "GetConfigString UserGroup Default",
                                        "GetConfigString NoSuchKey ", "GetConfigBool NativeSwitch 0"}));
    // A remote value wins over the default; a default that is no number reads as 0.
    bridge.remote["RemoveAds"] = "7";
    EXPECT_EQ(sdk.GetConfigInt("RemoveAds"), 7);
    // The default of UserGroup is the text "Default", which is no number, so 0 is what goes to the
    // bridge.
    EXPECT_EQ(sdk.GetConfigInt("UserGroup"), 0);
    EXPECT_TRUE(bridge.HasCall("GetConfigInt UserGroup 0"));
}

TEST_F(SdkFacadeTest, RequestsReachTheBridgeByMemberName) {
    LogCapture log;
    // LevelEnd has an overload for a number and one for a string, and their log lines differ: the
    // first says _stageResult, the second _win.
    EXPECT_TRUE(sdk.LevelEnd(12, StageResult::StageFail));
    EXPECT_TRUE(bridge.HasCall("LevelEnd 12 StageFail"));
    EXPECT_TRUE(log.Contains("[ORVSDKNative] LevelEnd _level : 12 , _stageResult : StageFail"));
    EXPECT_TRUE(sdk.LevelEnd(std::string("7"), static_cast<StageResult>(9)));
    EXPECT_TRUE(log.Contains("[ORVSDKNative] LevelEnd _level : 7 , _win : 9")) << "no member: the number";
    sdk.LevelStart(3);
    EXPECT_TRUE(bridge.HasCall("LevelStart 3"));
    // Enumerators cross the bridge as text, so renaming one changes what the native side receives.
    // Null callbacks are accepted.
    sdk.ShowRewardAd(ORVRVPositionName::RV_Get_Tips, nullptr, nullptr);
    EXPECT_TRUE(bridge.HasCall("showRewardAd RV_Get_Tips -1"));
    sdk.ShowInterstitialAd(ORVIVAdPositionName::IV_Game_Success, nullptr, IVADType::iv8);
    EXPECT_TRUE(bridge.HasCall("showInterstitialAd IV_Game_Success iv8"));
    sdk.LogRewardAdBtnShow("x");
    EXPECT_TRUE(bridge.HasCall("onEvent ad_button_show ad_position x"));
    sdk.LogEvent("e", {{"a", "1"}, {"b", "2"}});
    EXPECT_TRUE(log.Contains("[ORVSDKNative] logEvent : e , _eventDic.count : 2"));
    sdk.ShowBanner(ORVBannerAlign::BannerCenterBottomAlign);
    EXPECT_TRUE(bridge.HasCall("showBannerAd BannerCenterBottomAlign"));
}

TEST_F(SdkFacadeTest, InitParksTheCallbackAndReportsTheVersion) {
    // The callback is parked first and runs when the native side's report is handled in a frame,
    // so nothing has started before Step. It is removed as it runs, which is why a second report,
    // even a failure, starts nothing.
    int started = 0;
    sdk.InitSDK([&] { ++started; });
    EXPECT_TRUE(bridge.HasCall("SetEngineSDKVersion 2.2.5"));
    EXPECT_EQ(started, 0) << "the native side reports its start at the next frame";
    engine.Step();
    EXPECT_EQ(started, 1);
    bridge.Proxy().onInitFail(); // a late second report finds nothing parked
    engine.Step();
    EXPECT_EQ(started, 1);
}

TEST_F(SdkFacadeTest, InitFailureLetsTheGameGoOnAsSuccessDoes) {
    int started = 0;
    // Parking the callback directly, without InitSDK, keeps the scripted bridge from reporting a
    // success first. A proxy made on the spot still finds it because the slot is static.
    ORVSDKCallback::mInitCallback = [&] { ++started; };
    AndroidProxyCallback().onInitFail();
    engine.Step();
    EXPECT_EQ(started, 1);
}

TEST_F(SdkFacadeTest, RewardReceiverRunsEachCallbackOnceAtTheNextFrame) {
    // Hold leaves the ad open until the test finishes or fails it, so the moment of each report is
    // under the test's control.
    bridge.rewardMode = ScriptedBridge::AdMode::Hold;
    std::vector<bool> rewards;
    int failed = 0;
    sdk.ShowRewardAd(
        ORVRVPositionName::RV_Get_Coin, [&](bool pOk) { rewards.push_back(pOk); }, [&] { ++failed; });
    bridge.FinishReward(false);
    EXPECT_TRUE(rewards.empty()) << "handed to the main thread";
    engine.Step();
    EXPECT_EQ(rewards, std::vector<bool>{false});
    // The slot was emptied by the first report, so a second one for the same ad cannot pay the
    // reward twice.
    bridge.FinishReward(true);
    engine.Step();
    EXPECT_EQ(rewards, std::vector<bool>{false}) << "cleared after it ran";

    // A show failure runs the show-failed callback and leaves the reward callback parked.
    sdk.ShowRewardAd(
        ORVRVPositionName::RV_Get_Coin, [&](bool pOk) { rewards.push_back(pOk); }, [&] { ++failed; });
    bridge.FailReward();
    engine.Step();
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(static_cast<bool>(ORVSDKCallback::mRewardCallback));
}

TEST_F(SdkFacadeTest, ASecondAdRequestFirstRunsThePendingCallbacks) {
    bridge.interstitialMode = ScriptedBridge::AdMode::Hold;
    bridge.rewardMode = ScriptedBridge::AdMode::Hold;
    std::vector<std::string> order;
    // There is one slot for a parked interstitial callback. A second request runs the waiting
    // callback at once, within the call and before any frame, and then takes the slot.
    sdk.ShowInterstitialAd(
        ORVIVAdPositionName::IV_Game_Success, [&] { order.push_back("iv1"); }, IVADType::IV1);
    sdk.ShowInterstitialAd(
        ORVIVAdPositionName::IV_Roblox_Bonus, [&] { order.push_back("iv2"); }, IVADType::IV1);
    EXPECT_EQ(order, std::vector<std::string>{"iv1"}) << "the earlier continuation is not lost";
    bridge.CloseInterstitial();
    engine.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"iv1", "iv2"}));

    int failed = 0;
    sdk.ShowRewardAd(
        ORVRVPositionName::RV_Get_Tips, [&](bool pOk) { order.push_back(pOk ? "rv1 true" : "rv1 false"); },
        [&] { ++failed; });
    sdk.ShowRewardAd(
        ORVRVPositionName::RV_Get_Coin, [&](bool pOk) { order.push_back(pOk ? "rv2 true" : "rv2 false"); },
        [&] { ++failed; });
    // The replaced reward request is told false, so its caller can go on without a reward, and its
    // show-failed callback stays silent. The ad's own answer then goes to the second request.
    bridge.FinishReward(true);
    engine.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"iv1", "iv2", "rv1 false", "rv2 true"}));
    EXPECT_EQ(failed, 0);
}

TEST_F(SdkFacadeTest, ListenersAndCommonCallbackGoThroughTheirReceivers) {
    std::vector<std::string> heard;
    // Setting the listener also registers a receiver with the bridge, which the test calls in the
    // place of the native side.
    sdk.SetUserSourceListener([&](bool pOrganic, std::string pSource) {
        heard.push_back(std::string(pOrganic ? "organic " : "acquired ") + pSource);
    });
    ASSERT_TRUE(bridge.userSourceReceiver);
    // Both answers arrive before the frame, yet just the first is heard: the listener is used up
    // by it, so "late" finds none.
    bridge.AnswerUserSource(false, "campaign");
    bridge.AnswerUserSource(true, "late");
    engine.Step();
    EXPECT_EQ(heard, std::vector<std::string>{"acquired campaign"}) << "one-shot";

    std::vector<CommonCallbackCode> codes;
    sdk.SetORVCommonCallback([&](CommonCallbackCode pCode, std::string) { codes.push_back(pCode); });
    ASSERT_TRUE(bridge.commonReceiver);
    // The native side sends a bare number, and 990001 has to arrive as the member with that value.
    bridge.commonReceiver->onCall(990001, "fetched");
    engine.Step();
    EXPECT_EQ(codes, std::vector<CommonCallbackCode>{CommonCallbackCode::FirebaseOnlineParamGet_Succ});

    std::vector<bool> focus;
    // This listener is not used up by a call. Both reports wait for the same frame and arrive in
    // the order they were made.
    sdk.SetGameFocusListener([&](bool pFocus) { focus.push_back(pFocus); });
    bridge.Proxy().pauseGame();
    bridge.Proxy().resumeGame();
    engine.Step();
    EXPECT_EQ(focus, (std::vector<bool>{false, true})) << "the focus listener stays";
}

TEST_F(DefaultBridgeTest, AnswersLocallyAndReleasesAdCallbacksAtTheNextFrame) {
    // The starting value of -1 cannot come from the configuration, so reading 4 without a Step
    // proves that the callback ran inside InitSDK, after the defaults were filled in.
    int readsInside = -1;
    sdk.InitSDK([&] { readsInside = sdk.GetConfigInt("SpecialLevel"); });
    EXPECT_EQ(readsInside, 4) << "the init callback runs within InitSDK and already sees the defaults";
    EXPECT_EQ(sdk.GetChannel(), AppChannel::None);
    EXPECT_EQ(sdk.GetConfigStr("UserGroup"), "Default");
    EXPECT_FALSE(sdk.GetConfigBool("BubbleDelta")) << "false whatever the default";
    EXPECT_FALSE(sdk.IsReadyInterstitialAd());
    EXPECT_FALSE(sdk.IsReadyRewardAd());

    int continued = 0, failed = 0, rewarded = 0;
    sdk.ShowInterstitialAd(
        ORVIVAdPositionName::IV_Game_Success, [&] { ++continued; }, IVADType::IV1);
    sdk.ShowRewardAd(
        ORVRVPositionName::RV_Get_Tips, [&](bool) { ++rewarded; }, [&] { ++failed; });
    // Releasing callbacks inside the request would run game code before the request had returned,
    // so they wait for the next frame.
    EXPECT_EQ(continued + failed, 0) << "never inside the request";
    engine.Step();
    // With no ad to show, the interstitial simply lets the game continue, while the reward request
    // reports a failed show and grants nothing. The second Step proves that neither is repeated.
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(rewarded, 0);
    engine.Step();
    EXPECT_EQ(continued, 1);
}

TEST(SdkBridgeChoice, NamesChooseTheirBridges) {
    // The names have to be registered before they can be chosen.
    RegisterSdkBridges();
    struct Case {
        const char* name;
        ORVNativeInterface::Choice choice;
        const char* errorPart;
    } cases[] = {
        {"desktop", ORVNativeInterface::Choice::Ready, ""},
        {"default", ORVNativeInterface::Choice::Ready, ""},
        {"android", ORVNativeInterface::Choice::NotBuilt, "Android build"},
        {"Desktop", ORVNativeInterface::Choice::Unknown, "unknown SDK bridge 'Desktop'"},
        {"", ORVNativeInterface::Choice::Unknown, "unknown SDK bridge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(ORVNativeInterface::SelectBridge(c.name, &error), c.choice);
        // An empty errorPart is found in any text, so the Ready rows do not check the message.
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        EXPECT_EQ(ORVNativeInterface::SelectedBridge(),
                  c.choice == ORVNativeInterface::Choice::Ready ? std::string(c.name) : std::string("default"))
            << "a refused name keeps the earlier choice";
        // Going back to "default" after each accepted name gives the refused rows a known earlier
        // choice to keep.
        if (c.choice == ORVNativeInterface::Choice::Ready) ORVNativeInterface::SelectBridge("default");
    }
    // The choice is global, so the scripted bridge is put back for the tests that follow.
    ScriptedBridge::Use();
}

TEST(SdkBridgeChoice, TheProgramRefusesUnknownAndUnbuiltBridges) {
    // These run the real program, since the exit code is part of the contract: 64 for a name it
    // does not know, 2 for a bridge it knows but was not built with.
    ProcessResult unknown = RunProcess(QB_GAME_BINARY, {"--sdk", "nope", "--headless", "--frames", "1"});
    EXPECT_EQ(unknown.exitCode, 64) << unknown.output;
    EXPECT_NE(unknown.output.find("unknown SDK bridge 'nope'"), std::string::npos) << unknown.output;
    ProcessResult android = RunProcess(QB_GAME_BINARY, {"--sdk", "android", "--headless", "--frames", "1"});
    EXPECT_EQ(android.exitCode, 2) << android.output;
    EXPECT_EQ(std::count(android.output.begin(), android.output.end(), '\n'), 1) << "one error line";
}

TEST(ORVDebuggerTest, DebugLinesFollowTheSwitchAndErrorsAlwaysPrint) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        // The switch is read when a line is logged, so setting it here is enough. It is global and
        // is left on afterwards, as other tests expect debug lines.
        StaticOtherConfig::IsDebugLog = on;
        LogCapture log;
        ORVDebugger::LogDebug("debug line");
        ORVDebugger::LogWarning("warning line");
        ORVDebugger::LogError("error line");
        EXPECT_EQ(log.Contains("debug line"), on);
        EXPECT_EQ(log.Contains("warning line"), on);
        EXPECT_TRUE(log.ContainsError("[Error] error line"));
    }
    StaticOtherConfig::IsDebugLog = true;
}

TEST(ORVEnumsTest, MemberNamesAreTheContract) {
    // Parsing is exact in case, so iv8 is found and IV8 is not. A value without a member turns
    // into its number, as 17 does, and never into an empty name.
    EXPECT_EQ(EnumTryParse<IVADType>("iv8"), IVADType::iv8);
    EXPECT_FALSE(EnumTryParse<IVADType>("IV8").has_value());
    EXPECT_EQ(EnumToString(static_cast<AppChannel>(10000)), "AndroidRoot");
    EXPECT_EQ(EnumToString(static_cast<AppChannel>(17)), "17");
    // The numbers are pinned because code outside this enum may exchange them as plain integers;
    // reordering the members must not change them.
    EXPECT_EQ(static_cast<int>(ORVBannerAlign::BannerCenterBottomAlign), 34);
    EXPECT_EQ(static_cast<int>(ORVBannerAlign::BannerCenterTopAlign), 10);
    EXPECT_EQ(static_cast<int>(CommonCallbackCode::FirebaseOnlineParamGet_Failed), 990002);
}
