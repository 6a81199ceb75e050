// The desktop bridge as the facade sees it: its answers and the parked callbacks it runs through the receivers,
// the call log, the store it brings, and its registration under "desktop".
#include <gtest/gtest.h>

#include <fstream>

#include "engine/store/DesktopStore.h"
#include "sdk/ORVSDKCallback.h"
#include "sdk/desktop/ORVNativeInterfaceDesktop.h"
#include "support/ScriptedBridge.h"
#include "ui/GameCanvasFixture.h"

namespace {
class DesktopBridgeTest : public GameCanvasTest {
protected:
    // Removes a store an earlier test may have left installed, so that what StoreService answers
    // later comes from this test's own bridge.
    DesktopBridgeTest() : GameCanvasTest(1080, 1920) { engine::StoreService::Uninstall(); }
    // The tests park lambdas that capture their locals by reference in static callbacks. Clearing
    // them here keeps a later test from calling into a stack frame that is gone.
    ~DesktopBridgeTest() override {
        ORVSDKCallback::Clear();
        engine::StoreService::Uninstall();
    }

    // Ads load in zero seconds, so a test can show one without waiting. The options are filled by
    // position: call log file, user source, store file.
    std::unique_ptr<ORVNativeInterfaceDesktop> Make(DesktopSdkOptions pOptions = {}) {
        DesktopSdkSettings settings;
        settings.interstitial.loadSeconds = 0;
        settings.rewarded.loadSeconds = 0;
        return std::make_unique<ORVNativeInterfaceDesktop>(
            std::make_unique<DesktopSdk>(settings, DesktopRemoteConfig{}, std::move(pOptions)));
    }
    // Counts 60 frames to the second and rounds to the nearest: 5.1 s gives 306 frames.
    void RunSeconds(float pSeconds) { engine.RunFrames(static_cast<int>(pSeconds * 60.0f + 0.5f)); }
};
} // namespace

TEST_F(DesktopBridgeTest, RewardedResultsReachTheParkedCallbacksAtTheNextFrame) {
    auto bridge = Make();
    bool inited = false;
    bridge->Init([&] { inited = true; });
    EXPECT_FALSE(inited) << "the start is reported at the next frame";
    engine.Step();
    EXPECT_TRUE(inited);

    // Both outcomes run on one bridge: 5.1 s outlasts the five-second countdown, 1 s does not, and
    // the reward flag has to match.
    for (bool watchFully : {true, false}) {
        SCOPED_TRACE(watchFully ? "watched" : "closed early");
        std::optional<bool> reward;
        ORVSDKCallback::mRewardCallback = [&](bool r) { reward = r; };
        ORVSDKCallback::mRewardShowFailedCallback = [] { FAIL() << "the ad was ready"; };
        bridge->showRewardAd("RV_Get_Tips", -1);
        ASSERT_TRUE(bridge->Sdk().IsOverlayUp());
        RunSeconds(watchFully ? 5.1f : 1);
        bridge->Sdk().CloseOverlay();
        // Closing settles the result, but the bridge holds it back until the next frame, so the
        // callback has not run yet.
        EXPECT_FALSE(reward);
        engine.Step();
        ASSERT_TRUE(reward);
        EXPECT_EQ(*reward, watchFully);
        ORVSDKCallback::mRewardShowFailedCallback = nullptr;
        // Without a loaded ad the second pass would run the show-failed callback and fail the test
        // there.
        RunSeconds(1.1f); // the next ad loads
    }
}

TEST_F(DesktopBridgeTest, AdsThatCannotShowRunTheirFailurePaths) {
    auto bridge = Make();
    // Shown on the SDK directly, past the bridge, so no parked callback belongs to this ad. It
    // stays up for the whole test.
    bridge->Sdk().ShowRewarded("x", nullptr, nullptr); // an overlay up: nothing else can show
    bool rewardFailed = false, interstitialDone = false;
    ORVSDKCallback::mRewardShowFailedCallback = [&] { rewardFailed = true; };
    ORVSDKCallback::mInterAdCallback = [&] { interstitialDone = true; };
    bridge->showRewardAd("RV_Get_Tips", -1);
    bridge->showInterstitialAd("IV_Game_Success", IVADType::IV1);
    engine.Step();
    EXPECT_TRUE(rewardFailed);
    EXPECT_TRUE(interstitialDone) << "a failed interstitial still lets the game go on";
}

TEST_F(DesktopBridgeTest, AnswersChannelConfigurationUserSourceAndFocus) {
    auto bridge = Make({{}, "acquired", {}});
    EXPECT_EQ(bridge->GetChannel(), "GooglePlay");
    // Covers three kinds of key: a readable value (3 wins over the caller's 4), one that is no
    // boolean, and keys that were not applied at all.
    bridge->Sdk().Remote().Apply({{"RemoveAds", 3}, {"NativeSwitch", "x"}}, "test");
    EXPECT_EQ(bridge->GetConfigInt("RemoveAds", 4), 3);
    EXPECT_EQ(bridge->GetConfigInt("SpecialLevel", 4), 4);
    EXPECT_TRUE(bridge->GetConfigBool("NativeSwitch", true)) << "a bad value falls back to the default";
    EXPECT_EQ(bridge->GetConfigString("UserGroup", "Default"), "Default");

    std::optional<std::pair<bool, std::string>> source;
    ORVSDKCallback::mORVUserSourceCallback = [&](bool organic, std::string name) { source = {organic, name}; };
    bridge->SetUserSourceCallback(std::make_shared<AndroidORVUserSourceCalllback>());
    // The SDK answers after about one second; 1.2 s leaves some frames for the receiver to pass
    // the answer on.
    RunSeconds(1.2f);
    ASSERT_TRUE(source);
    EXPECT_EQ(*source, std::make_pair(false, std::string("acquired")));

    bridge->Init(nullptr);
    std::vector<bool> focus;
    bridge->SetGameFocusListener([&](bool f) { focus.push_back(f); });
    engine.SetApplicationFocus(false);
    engine.Step();
    engine.Step();
    // Two frames have run since the change, and the listener must have heard it exactly once.
    EXPECT_EQ(focus, std::vector<bool>{false});
}

TEST_F(DesktopBridgeTest, EveryCallIsLoggedAndTheStoreComesWithTheBridge) {
    TempDir dir;
    auto log = dir.Path() / "sdk-events.jsonl";
    {
        // The bridge lives inside this block, so the log is read back after it is gone.
        auto bridge = Make({log, {}, dir.Path() / "store.json"});
        ASSERT_NE(engine::StoreService::Installed(), nullptr);
        // The cast proves which kind of store was installed and gives access to its file path.
        auto* store = dynamic_cast<engine::DesktopStore*>(engine::StoreService::Installed());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->File(), dir.Path() / "store.json");
        bridge->LevelStart("3");
        bridge->onEvent("NoAds_Click", "IAP", "IAP_Button");
        bridge->shake(2, 1.0f);
    }
    std::ifstream in(log);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    // Exactly the three calls above: making the bridge and installing its store add no lines of
    // their own.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "LevelStart");
    EXPECT_EQ(lines[0]["args"], nlohmann::json({"3"}));
    EXPECT_EQ(lines[1]["args"], nlohmann::json({"NoAds_Click", "IAP", "IAP_Button"}));
    EXPECT_EQ(lines[2]["name"], "shake");
    for (auto& line : lines)
        EXPECT_TRUE(line.contains("frame"));
}

TEST_F(DesktopBridgeTest, RegisteredAsTheDesktopBridge) {
    ORVNativeInterfaceDesktop::Register();
    EXPECT_TRUE(ORVNativeInterface::IsRegistered("desktop"));
    ASSERT_EQ(ORVNativeInterface::SelectBridge("desktop"), ORVNativeInterface::Choice::Ready);
    // Selecting a bridge does not make one. With the old instance dropped, Running() stays null
    // until Instance() is called.
    ORVNativeInterface::ResetInstance();
    EXPECT_EQ(ORVNativeInterfaceDesktop::Running(), nullptr) << "none made yet";
    ORVNativeInterface::Instance();
    EXPECT_NE(ORVNativeInterfaceDesktop::Running(), nullptr);
    ScriptedBridge::Use(); // the other tests of the process answer with the scripted bridge
}
