// Every bridge call reaches the stand-in SDK's method with the Java types and values of the SDK contract.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "sdk/android/AndroidBridgeFixture.h"

using Args = std::vector<std::pair<std::string, std::string>>;

// One row of the table: a call on the bridge, the Java method expected to receive it, and its
// arguments in order as pairs of Java type name and printed value. The pairs are compared as a
// whole, so a wrong type fails a row even when the value prints the same, as with an int sent
// where a long is due.
struct CallCase {
    const char* name;
    std::function<void(ORVNativeInterfaceAndroid&)> call;
    const char* method;
    Args args;
};

class AndroidBridgeCalls : public AndroidBridgeTest {};

// Runs the table against one bridge. A new bridge method needs one new row here; the loop below
// does the checking.
TEST_F(AndroidBridgeCalls, EachCallArrivesWithTheContractsTypesAndValues) {
    // Some rows fix a mapping rather than a plain pass-through. The alignment 0 expects the same
    // int 2 as the bottom alignment, and shake turns its kind and factor into a long: kind 0 at
    // 1.0 gives 10, kind 1 at 0.5 gives 30, kind 2 at 1.0 gives 110. The toast row expects no
    // argument although a text is passed, and the dialog row expects the title without the
    // content.
    const std::vector<CallCase> cases = {
        {"banner top",
         [](auto& b) { b.showBannerAd(ORVBannerAlign::BannerCenterTopAlign); },
         "showBannerAd",
         {{"int", "1"}}},
        {"banner bottom",
         [](auto& b) { b.showBannerAd(ORVBannerAlign::BannerCenterBottomAlign); },
         "showBannerAd",
         {{"int", "2"}}},
        {"banner other",
         [](auto& b) { b.showBannerAd(static_cast<ORVBannerAlign>(0)); },
         "showBannerAd",
         {{"int", "2"}}},
        {"shake 0 x1", [](auto& b) { b.shake(0, 1.0f); }, "shake", {{"long", "10"}}},
        {"shake 1 x0.5", [](auto& b) { b.shake(1, 0.5f); }, "shake", {{"long", "30"}}},
        {"shake 2 x1", [](auto& b) { b.shake(2, 1.0f); }, "shake", {{"long", "110"}}},
        {"sdk version",
         [](auto& b) { b.SetEngineSDKVersion(ORVNativeInterface::EngineSDKVersion); },
         "setEngineSDKVersion",
         {{"String", "EngineSDK"}, {"String", "2.2.5"}}},
        {"reward",
         [](auto& b) { b.showRewardAd("RV_Get_Tips", -1); },
         "showRewardAd",
         {{"String", "RV_Get_Tips"}, {"int", "-1"}}},
        {"reward with events",
         [](auto& b) {
             // The overload with a map must reach the three-argument Java method, while the row
             // above, without a map, reaches the two-argument one under the same name.
             b.showRewardAd("RV_Get_Coin", -1, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
         },
         "showRewardAd",
         {{"String", "RV_Get_Coin"}, {"int", "-1"}, {"java.util.HashMap", "{a=1, b=2, c=3}"}}},
        {"video",
         [](auto& b) { b.showVideoAd("RV_Get_Level", 3); },
         "showVideoAd",
         {{"String", "RV_Get_Level"}, {"int", "3"}}},
        {"interstitial",
         [](auto& b) { b.showInterstitialAd("IV_Game_Success", IVADType::IV3); },
         "showInterstitialAd",
         {{"String", "IV_Game_Success"}, {"int", "2"}}},
        {"interstitial plain", [](auto& b) { b.showInterstitialAd(); }, "showInterstitialAd", {}},
        {"event 1", [](auto& b) { b.onEvent("draw_line"); }, "onEvent", {{"String", "draw_line"}}},
        {"event 3",
         [](auto& b) { b.onEvent("ad_button_show", "ad_position", "x"); },
         "onEvent",
         {{"String", "ad_button_show"}, {"String", "ad_position"}, {"String", "x"}}},
        {"event 5",
         [](auto& b) { b.onEvent("e", "k1", "v1", "k2", "v2"); },
         "onEvent",
         {{"String", "e"}, {"String", "k1"}, {"String", "v1"}, {"String", "k2"}, {"String", "v2"}}},
        {"event map",
         [](auto& b) {
             // The call gives level before kind, but the expected text has kind first. The map is
             // compared by its printed form, so new entries must be written in the order in which
             // they print, not in the order of the call.
             b.onEvent("e", {{"level", "12"}, {"kind", "draw"}});
         },
         "onEvent",
         {{"String", "e"}, {"java.util.HashMap", "{kind=draw, level=12}"}}},
        {"event empty map",
         [](auto& b) { b.onEvent("e", std::map<std::string, std::string>{}); },
         "onEvent",
         {{"String", "e"}, {"java.util.HashMap", "{}"}}},
        {"level start", [](auto& b) { b.LevelStart("12"); }, "levelStart", {{"String", "12"}}},
        {"level end",
         [](auto& b) { b.LevelEnd("12", StageResult::StageFail); },
         "levelEnd",
         {{"String", "12"}, {"int", "1"}}},
        {"tracking",
         [](auto& b) { b.LogTrackingEvent(TrackingEventType::FirstOperateGame); },
         "LogTrackingEvent",
         {{"int", "2"}}},
        {"config int",
         [](auto& b) { b.GetConfigInt("SpecialLevel", 4); },
         "getConfigInt",
         {{"String", "SpecialLevel"}, {"int", "4"}}},
        {"config string",
         [](auto& b) { b.GetConfigString("UserGroup", "Default"); },
         "getConfigString",
         {{"String", "UserGroup"}, {"String", "Default"}}},
        {"config bool",
         [](auto& b) { b.GetConfigBool("NativeSwitch", false); },
         "getConfigBool",
         {{"String", "NativeSwitch"}, {"boolean", "false"}}},
        {"log enable", [](auto& b) { b.SetLogEnable(true); }, "setEnableLog", {{"boolean", "true"}}},
        {"share, any text",
         [](auto& b) { b.ShareTxt("code \xE2\x9C\x93 \xF0\x9F\x98\x80 end"); },
         "localShareTxt",
         {{"String", "code \xE2\x9C\x93 \xF0\x9F\x98\x80 end"}}},
        {"review", [](auto& b) { b.Review(); }, "review", {}},
        {"privacy", [](auto& b) { b.OpenPrivacyURL(); }, "openPrivacy", {}},
        {"terms", [](auto& b) { b.OpenUserTermURL(); }, "openAgreement", {}},
        {"policy", [](auto& b) { b.OpenPolicyPop(); }, "openPrivacyDialog", {}},
        {"more games", [](auto& b) { b.OpenMoreGame(); }, "moreGames", {}},
        {"hide native", [](auto& b) { b.RemoveNativeAd(); }, "hideNative", {}},
        {"hide banner", [](auto& b) { b.hideBannerAd(); }, "hideBannerAd", {}},
        {"no ads bought", [](auto& b) { b.PurchasedRemoveAds(); }, "purchasedRemoveAds", {}},
        {"cancel shake", [](auto& b) { b.cancelShake(); }, "cancelShake", {}},
        {"push", [](auto& b) { b.pushMsg(); }, "pushMsg", {}},
        {"load iv", [](auto& b) { b.loadInterstitialAD(); }, "loadInterstitialAD", {}},
        {"load rv", [](auto& b) { b.loadRewardAD(); }, "loadRewardAD", {}},
        {"load video", [](auto& b) { b.loadVideoAD(); }, "loadVideoAD", {}},
        {"toast", [](auto& b) { b.toast("ignored"); }, "toast", {}},
        {"dialog", [](auto& b) { b.dialogTips("title", "content"); }, "dialogTips", {{"String", "title"}}},
        {"browser",
         [](auto& b) { b.openUrlBrowser("https://example.org/a"); },
         "openUrlBrowser",
         {{"String", "https://example.org/a"}}},
        {"web",
         [](auto& b) { b.openWebUrl("https://example.org/b"); },
         "openWebUrl",
         {{"String", "https://example.org/b"}}},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.name);
        StandIn::ClearCalls();
        c.call(*bridge);
        auto calls = StandIn::Calls();
        // This has to be an ASSERT, because the next lines read calls[0]. It also catches a bridge
        // method that reaches Java twice. A failure here ends the whole test, so later rows are
        // not tried.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, c.method);
        EXPECT_EQ(calls[0].args, c.args);
    }
    // The log gathers the output of the whole table, so one check after the loop covers each row,
    // including failures that left the recorded call intact.
    EXPECT_FALSE(log.ContainsError("Java"));
}

// Covers the way back: the Java results are turned into int, string and bool. SpecialLevel is
// asked with default 4 and answers 6, which shows that the value came from Java and not from the
// argument.
TEST_F(AndroidBridgeCalls, ResultsComeBackFromJava) {
    // The stand-in's own properties answer configured keys; others answer the default passed.
    EXPECT_EQ(bridge->GetConfigInt("SpecialLevel", 4), 6);
    EXPECT_EQ(bridge->GetConfigInt("BubbleDelta", 3), 3);
    EXPECT_EQ(bridge->GetConfigString("UserGroup", "Default"), "StandIn");
    // The placeholder {0} is plain text to the bridge and must come back unchanged after
    // travelling to Java and back.
    EXPECT_EQ(bridge->GetConfigString("ShareContent", "My invite code:{0}"), "My invite code:{0}");
    EXPECT_TRUE(bridge->GetConfigBool("Invitable", true));
    EXPECT_EQ(bridge->GetChannel(), "GooglePlay");
    EXPECT_TRUE(bridge->isBannerAdReady());
    // Ads become ready once loaded on the SDK's own thread.
    EXPECT_FALSE(bridge->isRewardAdReady());
    bridge->loadRewardAD();
    // Waits for the SDK's thread to finish loading. Without it the next check would race with the
    // load and could still see false.
    StandIn::Settle();
    EXPECT_TRUE(bridge->isRewardAdReady());
}

TEST_F(AndroidBridgeCalls, NativeAdIsPlacedFromTheTopEdgeInScreenPixels) {
    // 100 pixels per world unit on the 1920-pixel reference screen; the world origin is the screen centre.
    auto* camera = engine::SceneObject::Create("Camera")->AddComponent<engine::Camera>();
    // The size is half the visible height: 2 x 9.6 = 19.2 units over 1920 pixels gives the 100
    // pixels per unit used below.
    camera->SetOrthographicSize(9.6f);
    engine::SceneObject* box = engine::SceneObject::Create("RctNative");
    auto* rect = engine::RectTransform::Of(box);
    // The pivot (0, 1) is the rectangle's top-left corner, so the position set below is that
    // corner itself. With a centred pivot the expected left and top would shift by half the size.
    rect->SetPivot({0, 1});
    rect->SetSizeDelta({3, 2});
    // Top-left corner at world (-4.4, 7.4): screen (100, 1700), 220 pixels below the top edge.
    box->transform().localPosition = {-4.4f, 7.4f, 0};

    // World y counts up from the centre while the SDK wants the distance down from the top, so the
    // bridge has to flip it: 960 + 7.4 x 100 = 1700 from the bottom, and 1920 - 1700 = 220.
    bridge->ShowNativeAd(rect, camera, "Native_Stage_Success");
    RecordedCall call = LastCall("showNative");
    // Guards the fixed indexes 0 to 5 read below.
    ASSERT_EQ(call.args.size(), 6u);
    EXPECT_EQ(call.args[0], (std::pair<std::string, std::string>{"String", "Native_Stage_Success"}));
    // The position name is sent twice, as the first and as the last argument, with the four floats
    // in between.
    EXPECT_EQ(call.args[5], (std::pair<std::string, std::string>{"String", "Native_Stage_Success"}));
    // Left, distance from the top, width and height in pixels. The size of 3 x 2 units becomes 300
    // x 200.
    const float expected[4] = {100, 220, 300, 200};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(call.args[1 + i].first, "float");
        // The numbers arrive as printed text and have been through float arithmetic, so they are
        // parsed and compared with a tolerance. The index is shifted by one because argument 0 is
        // the name.
        EXPECT_NEAR(std::stof(call.args[1 + i].second), expected[i], 0.01f) << "argument " << i + 1;
    }
}

TEST_F(AndroidBridgeCalls, InitRegistersTheReceiversAndStartsTheSdk) {
    bridge->Init(nullptr);
    std::vector<std::string> methods;
    for (auto& call : StandIn::Calls())
        methods.push_back(call.method);
    // The order matters: the receivers are registered before init, so that a notification sent
    // during start-up already finds them. Names are compared letter by letter, including the
    // spelling of setInterstitalAdCallback.
    std::vector<std::string> expected = {"setEngineSDKVersion", "setBannerAdCallback", "setInterstitalAdCallback",
                                         "setRewardAdCallback", "setOrvCallback",      "init"};
    // Calls after the first six are allowed and cut off by the resize. The size is checked first
    // because resize would fill a shorter list with empty names.
    ASSERT_GE(methods.size(), expected.size());
    methods.resize(expected.size());
    EXPECT_EQ(methods, expected);
    // Each receiver arrives as the game's glue class implementing the SDK interface.
    EXPECT_EQ(LastCall("setBannerAdCallback").args[0].first, "quenbrollet.orv.AndroidBannerADORVAdCallback");
    EXPECT_EQ(LastCall("setRewardAdCallback").args[0].first, "quenbrollet.orv.AndroidRewardADORVAdCallback");
    EXPECT_EQ(LastCall("init").args[0].first, "quenbrollet.orv.AndroidProxyCallback");
    for (const char* line : {"init ----- 00", "init ----- 01", "init ----- 01 ------- a", "init ----- 01 ------- b",
                             "init ----- 01 ------- c", "init ----- 01 ------- d", "init ----- 02"})
        EXPECT_TRUE(log.Contains(line)) << line;
}
