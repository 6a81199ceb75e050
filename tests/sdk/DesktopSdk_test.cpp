// The desktop SDK over the real game canvas: house-ad overlays that stop the game (time, sound, pointer) and give
// it back, readiness and fill, the banner and native box, sharing, the privacy dialog, the user source, focus,
// the settings file, the remote configuration and the call log.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/audio/AudioListener.h"
#include "engine/io/DeviceServices.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/TimerManager.h"
#include "sdk/desktop/DesktopSdk.h"
#include "support/DataDirFixture.h"
#include "ui/GameCanvasFixture.h"
#include "ui/LayoutBoxes.h"
#include "ui/PanelGame.h"
#include "ui/PanelTopBar.h"

namespace {
// Full-screen ads and the native box load in zero seconds, so tests can show them straight away.
// Everything else, fill rates and countdowns included, keeps its default.
DesktopSdkSettings QuickSettings() {
    DesktopSdkSettings settings;
    settings.interstitial.loadSeconds = 0;
    settings.rewarded.loadSeconds = 0;
    settings.native.loadSeconds = 0;
    return settings;
}

class DesktopSdkTest : public GameCanvasTest {
protected:
    // Opens the real game panels because the tests tap their settings button and place the native
    // ad over their area. The step gives them a first frame before an SDK exists.
    DesktopSdkTest(int pWidth = 1080, int pHeight = 1920) : GameCanvasTest(pWidth, pHeight) {
        manager->OpenUI<PanelTopBar>();
        manager->OpenUI<PanelGame>();
        engine.Step();
    }

    // Root() is called for its effect, its result unused, so that the SDK's object tree does not
    // wait for the first ad or dialog.
    std::unique_ptr<DesktopSdk> MakeSdk(DesktopSdkSettings pSettings = QuickSettings(),
                                        DesktopSdkOptions pOptions = {}) {
        auto sdk = std::make_unique<DesktopSdk>(std::move(pSettings), DesktopRemoteConfig{}, std::move(pOptions));
        sdk->Root();
        return sdk;
    }
    // Rounds to whole frames at 60 a second, so short waits are slightly off: 0.12 s is 7.2 frames
    // and runs 7.
    void RunSeconds(float pSeconds) { engine.RunFrames(static_cast<int>(pSeconds * 60.0f + 0.5f)); }
    // A missing object or text comes back as a marker naming the path, so a failed comparison
    // tells what was not found instead of crashing on a null pointer.
    std::string TextOf(const std::string& pPath) {
        engine::SceneObject* object = engine::FindObjectByPath(pPath);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "<no text at " + pPath + ">";
    }
    // Shared by the full-size and half-scale tests; the body stands further down, beside the
    // half-scale fixture.
    void ExpectFlatCardPartsDrawTheSamePixels();
    // Also false when the path does not exist, so a check that something is hidden means more next
    // to one that saw it shown.
    bool Shown(const std::string& pPath) {
        engine::SceneObject* object = engine::FindObjectByPath(pPath);
        return object && object->ActiveInHierarchy();
    }
};

// A scaled one-shot timer and the audio listener, watched while an overlay is up and after it closes.
struct GameClockProbe {
    bool fired = false;
    // The timer's callback holds this probe's address, so the probe must stay in place, uncopied,
    // until the timer has fired.
    explicit GameClockProbe(float pSeconds) {
        TimerManager::Instance()->Schedule([this] { fired = true; }, pSeconds);
    }
};
} // namespace

TEST_F(DesktopSdkTest, RewardedOverlayStopsTheGameAndPaysAfterTheFullCountdown) {
    auto sdk = MakeSdk();
    // Half a second of scaled time: the two seconds run under the overlay would fire it four times
    // over if the game clock were still going.
    GameClockProbe timer(0.5f);
    int settingsOpened = 0;
    engine::FindObjectByPath("UIRoot/PanelGame/BtnSettings")
        ->GetComponent<engine::Button>()
        ->OnClick()
        .AddListener([&] { ++settingsOpened; });
    std::optional<bool> reward;
    bool failed = false;
    sdk->ShowRewarded(
        "RV_Get_Tips", [&](bool r) { reward = r; }, [&] { failed = true; });
    ASSERT_TRUE(sdk->IsOverlayUp());
    EXPECT_FALSE(failed);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(engine::AudioListener::IsPaused());
    EXPECT_TRUE(Shown("DesktopSdk/FullScreenAd/Countdown"));
    EXPECT_TRUE(Shown("DesktopSdk/FullScreenAd/BtnClose")) << "a rewarded ad can be closed early";

    TapPath("UIRoot/PanelGame/BtnSettings"); // under the overlay: the game does not hear it
    RunSeconds(2);
    EXPECT_EQ(settingsOpened, 0);
    EXPECT_FALSE(timer.fired) << "scaled time stands still under the overlay";
    EXPECT_TRUE(engine::AudioListener::IsPaused());
    // Five seconds less the two that ran. The countdown moves while the time scale is 0, so it
    // cannot be counting scaled time.
    EXPECT_EQ(TextOf("DesktopSdk/FullScreenAd/Countdown/Seconds"), "3");

    // Together with the two seconds before, 5.1 s have passed, just beyond the full countdown.
    RunSeconds(3.1f);
    EXPECT_FALSE(Shown("DesktopSdk/FullScreenAd/Countdown"));
    EXPECT_FALSE(reward) << "the reward comes when the player closes the ad";
    TapPath("DesktopSdk/FullScreenAd/BtnClose");
    ASSERT_TRUE(reward);
    EXPECT_TRUE(*reward);
    EXPECT_FALSE(sdk->IsOverlayUp());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(engine::AudioListener::IsPaused());
    // The timer still has its whole 0.5 s to go, as no scaled time passed under the ad; 0.6 s is
    // enough.
    RunSeconds(0.6f);
    EXPECT_TRUE(timer.fired) << "the game's timers run on after the ad";
    TapPath("UIRoot/PanelGame/BtnSettings");
    EXPECT_EQ(settingsOpened, 1) << "the pointer reaches the game again";
}

TEST_F(DesktopSdkTest, RewardedOverlayClosedEarlyPaysNothingAndGivesTheGameBack) {
    auto sdk = MakeSdk();
    GameClockProbe timer(0.2f);
    // Starts from a known unpaused listener, so the check after the close shows that this state
    // was brought back.
    engine::AudioListener::SetPause(false);
    std::optional<bool> reward;
    sdk->ShowRewarded(
        "RV_Get_Tips", [&](bool r) { reward = r; }, nullptr);
    // One second is inside the five-second countdown but five times the probe's 0.2 s, so a
    // running game clock would show.
    RunSeconds(1);
    EXPECT_FALSE(timer.fired);
    EXPECT_TRUE(engine::AudioListener::IsPaused());
    TapPath("DesktopSdk/FullScreenAd/BtnClose");
    // Closing early still answers, with false; the callback is not simply dropped.
    ASSERT_TRUE(reward);
    EXPECT_FALSE(*reward);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(engine::AudioListener::IsPaused());
    RunSeconds(0.3f);
    EXPECT_TRUE(timer.fired);
}

TEST_F(DesktopSdkTest, InterstitialClosesOnlyAfterItsDelayAndRestoresTheGameAsItWas) {
    auto sdk = MakeSdk();
    // Half speed instead of 1 tells restoring the saved scale apart from resetting it to normal
    // speed.
    engine::Time::SetTimeScale(0.5f);
    engine::AudioListener::SetPause(true); // the game was silent already (focus lost): it stays silent afterwards
    int closed = 0;
    sdk->ShowInterstitial(
        "IV_Game_Success", [&] { ++closed; }, nullptr);
    ASSERT_EQ(sdk->CurrentOverlay(), DesktopSdk::Overlay::Interstitial);
    EXPECT_FALSE(Shown("DesktopSdk/FullScreenAd/BtnClose"));
    // Unlike a rewarded ad, an interstitial refuses to close before its delay is over, also when
    // asked from code, and reports that by returning false.
    EXPECT_FALSE(sdk->CloseOverlay());
    // 2.9 s (174 frames) and then 0.2 s (12 frames) bracket the three-second delay: the button
    // must be missing at the first check and there at the second.
    RunSeconds(2.9f);
    EXPECT_FALSE(Shown("DesktopSdk/FullScreenAd/BtnClose"));
    RunSeconds(0.2f);
    ASSERT_TRUE(Shown("DesktopSdk/FullScreenAd/BtnClose"))
        << sdk->OverlaySeconds() << " " << TextOf("DesktopSdk/FullScreenAd/Countdown/Seconds") << " "
        << TextOf("DesktopSdk/FullScreenAd/Status");
    TapPath("DesktopSdk/FullScreenAd/BtnClose");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
    EXPECT_TRUE(engine::AudioListener::IsPaused());
}

TEST_F(DesktopSdkTest, TheNextInterstitialsCardArtIsRasterisedOnceTheAdHasLoaded) {
    DesktopSdkSettings settings = QuickSettings();
    // A real load time opens a window in which nothing may be rasterised yet; with zero seconds
    // there would be no "before" to look at.
    settings.interstitial.loadSeconds = 1;
    auto sdk = MakeSdk(settings);
    auto art = engine::Sprite::Load("Image/Ads/HouseAdErase"); // the first house ad
    auto card = engine::Sprite::Load("Image/Ads/AdCard");      // the card's own picture
    ASSERT_TRUE(art && card);
    // Half of the one-second load. The 0.6 s that follow bring the total to 1.1 s, just past it.
    RunSeconds(0.5f);
    EXPECT_FALSE(art->IsPreparing());
    EXPECT_EQ(art->RasterBytes(), 0u) << "not before the ad has loaded";
    EXPECT_FALSE(card->IsPreparing());
    RunSeconds(0.6f);
    // Either state will do, since the preparation may still be running or already be finished when
    // the test looks.
    EXPECT_TRUE(art->IsPreparing() || art->RasterBytes() > 0);
    EXPECT_TRUE(card->IsPreparing() || card->RasterBytes() > 0) << "the card's pictures, one a frame";
    sdk->ShowInterstitial("IV_Game_Success", nullptr, nullptr);
    // Drawing the frame needs the pictures, so no preparation may be left pending once it is done.
    display->RenderFrame();
    EXPECT_FALSE(art->IsPreparing());
    EXPECT_FALSE(card->IsPreparing());
    // The card shows the art 860 pixels square: the prepared raster is the one drawn, no second one is made; nor
    // for the card (1480 pixels square).
    EXPECT_EQ(art->RasterBytes(), 860u * 860u * 4u);
    // Four bytes a pixel: 1480 x 1480 x 4 is 8,761,600 bytes. A second raster of another size
    // would add to that number, so equality shows the prepared one was used.
    EXPECT_EQ(card->RasterBytes(), 1480u * 1480u * 4u);
}

TEST_F(DesktopSdkTest, ShowsFailWhenNotLoadedNotFilledOrAnotherAdIsUp) {
    // Built from the plain defaults, as this test needs a rewarded ad that takes time to load and
    // an interstitial that does not fill.
    DesktopSdkSettings settings;
    settings.rewarded.loadSeconds = 1;
    settings.interstitial.fillRate = 0;
    auto sdk = MakeSdk(settings);
    int failed = 0;
    bool shown = false;
    sdk->ShowRewarded(
        "RV_Get_Tips", [&](bool) { shown = true; }, [&] { ++failed; });
    // The failure callback has run by the time ShowRewarded returns; no frame is needed in
    // between.
    EXPECT_EQ(failed, 1) << "still loading";
    EXPECT_FALSE(sdk->IsOverlayUp());
    RunSeconds(1.1f);
    EXPECT_TRUE(sdk->IsRewardedReady());
    // Looks five times over 5.5 s, so an ad filled by a later attempt would be caught as well.
    for (int i = 0; i < 5; ++i) {
        RunSeconds(1.1f);
        EXPECT_FALSE(sdk->IsInterstitialReady()) << "a fill rate of 0 never fills";
    }
    sdk->ShowRewarded(
        "RV_Get_Tips", [&](bool) { shown = true; }, [&] { ++failed; });
    ASSERT_TRUE(sdk->IsOverlayUp());
    sdk->ShowRewarded(
        "RV_Get_Coin", [&](bool) {}, [&] { ++failed; });
    // The count going from 1 to exactly 2 also proves that the show before this one did not fail.
    EXPECT_EQ(failed, 2) << "one overlay at a time";
    RunSeconds(5.1f);
    // The result callback runs inside CloseOverlay, so it can be checked without another frame; it
    // is the bridge that adds the wait for the next frame.
    sdk->CloseOverlay();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(sdk->IsRewardedReady()) << "the next ad loads from the close";
    // Waits out the one-second load again, this time counted from the close.
    RunSeconds(1.1f);
    EXPECT_TRUE(sdk->IsRewardedReady());
}

// With one draw at 0.5 in each of 200 rounds, about 100 fills are expected with a standard
// deviation near 7. The limits 60 and 140 lie more than five deviations away, so chance alone will
// hardly break the test.
TEST_F(DesktopSdkTest, FillRateFillsAboutItsShareOfLoads) {
    DesktopSdkSettings settings = QuickSettings();
    settings.native.fillRate = 0.5f;
    settings.native.loadSeconds = 0.1f;
    auto sdk = MakeSdk(settings);
    int ready = 0;
    for (int i = 0; i < 200; ++i) {
        // Seven frames, one more than the six that a 0.1 s load takes.
        RunSeconds(0.12f);
        if (sdk->IsNativeReady()) {
            ++ready;
            // The ad has to be shown and removed to be used up; left alone it would stay ready and
            // be counted again in the next round.
            sdk->ShowNative(engine::RectTransform::Of(engine::FindObjectByPath("UIRoot/PanelGame/RctNative")), nullptr,
                            "");
            sdk->RemoveNative(); // starts the next load
        }
    }
    EXPECT_GT(ready, 60);
    EXPECT_LT(ready, 140);
}

TEST_F(DesktopSdkTest, BannerAndNativeBoxDrawWhereTheGameExpectsThem) {
    auto sdk = MakeSdk();
    sdk->ShowBanner();
    engine.Step();
    EXPECT_TRUE(Shown("DesktopSdk/Banner"));
    auto banner = engine::ReferenceCentreOf(*engine::FindObjectByPath("DesktopSdk/Banner"));
    ASSERT_TRUE(banner);
    // The centre is measured from the top of the 1920-unit canvas: half of the 160-unit strip is
    // 80, which puts it at 1840.
    EXPECT_NEAR(banner->y, 1920 - 80, 1) << "the bottom strip of 160 units";

    engine::SceneObject* area = engine::FindObjectByPath("UIRoot/PanelGame/RctNative");
    // Switched on so that the area has a place on the screen to compare the ad box with.
    area->SetActive(true);
    sdk->ShowNative(engine::RectTransform::Of(area), nullptr, "Native_Stage_Success");
    engine.Step();
    // Both centres are read after the same frame and may differ by one unit, which leaves room for
    // rounding in the layout.
    auto expected = engine::ReferenceCentreOf(*area);
    auto box = engine::ReferenceCentreOf(*engine::FindObjectByPath("DesktopSdk/NativeAd"));
    ASSERT_TRUE(expected && box);
    EXPECT_NEAR(box->x, expected->x, 1);
    EXPECT_NEAR(box->y, expected->y, 1);
    sdk->HideBanner();
    sdk->RemoveNative();
    engine.Step();
    EXPECT_FALSE(Shown("DesktopSdk/Banner"));
    EXPECT_FALSE(Shown("DesktopSdk/NativeAd"));
}

namespace {
// A window in pixels, the parameter of the banner tests.
struct WindowSize {
    int width, height;
};

// The banner on windows of several shapes.
class DesktopBannerLayoutTest : public GameCanvasTest, public testing::WithParamInterface<WindowSize> {
protected:
    // The window size is the test parameter, which gtest provides before it constructs the
    // fixture. No game panels are opened, since the banner is measured against its own button and
    // the screen edge.
    DesktopBannerLayoutTest() : GameCanvasTest(GetParam().width, GetParam().height) {
        sdk = std::make_unique<DesktopSdk>(QuickSettings(), DesktopRemoteConfig{}, DesktopSdkOptions{});
        sdk->Root();
        sdk->ShowBanner();
    }
    // The banner's texts that overlap its Play button or stick out of the screen.
    std::vector<std::string> BannerProblems() {
        // Texts and boxes are measured after a full frame, so that changes a test made just before
        // are laid out and drawn first.
        engine.Step();
        display->RenderFrame();
        std::vector<std::string> problems;
        engine::SceneObject* banner = engine::FindObjectByPath("DesktopSdk/Banner");
        std::optional<layout::Box> play = layout::ShownBoxOf(*banner->Find("BtnPlay"));
        // Without the button's box there is nothing to compare the texts with, so this one problem
        // is returned alone.
        if (!play) return {"the Play button does not show"};
        // The tolerance keeps a rounding difference at the screen edge from counting as a fault.
        if (play->right > static_cast<float>(engine::Screen::Width()) + layout::kTolerance)
            problems.push_back("the Play button " + layout::Describe(*play) + " sticks out of the screen");
        // A text that does not show counts as a problem too; otherwise hiding it would pass as a
        // cure for the overlap. Problems are collected, so one run names them all.
        for (const char* name : {"Title", "Body"}) {
            std::optional<layout::Box> text = layout::ShownBoxOf(*banner->Find(name));
            if (!text)
                problems.push_back(std::string(name) + " does not show");
            else if (layout::Overlap(*text, *play))
                problems.push_back(std::string(name) + " " + layout::Describe(*text) + " runs under the Play button " +
                                   layout::Describe(*play));
        }
        return problems;
    }
    // Declared in the derived fixture, so it is destroyed before the game canvas and engine of the
    // base class.
    std::unique_ptr<DesktopSdk> sdk;
};
} // namespace

TEST_P(DesktopBannerLayoutTest, TextsEndBeforeThePlayButton) {
    std::vector<std::string> problems = BannerProblems();
    EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
}

// 540x960 has the shape of the 1080x1920 reference at half size, and the next two are taller.
// 1080x2400 repeats the shape of 540x1200 with twice the pixels a side, and 1280x720 is wider than
// it is high.
INSTANTIATE_TEST_SUITE_P(Windows, DesktopBannerLayoutTest,
                         testing::Values(WindowSize{540, 960}, WindowSize{540, 1170}, WindowSize{540, 1200},
                                         WindowSize{1080, 2400}, WindowSize{1280, 720}),
                         [](const auto& pInfo) {
                             // gtest allows letters, digits and underscores in these names, so a
                             // size reads as 540x960.
                             return std::to_string(pInfo.param.width) + "x" + std::to_string(pInfo.param.height);
                         });

namespace {
// A suite of its own, so that it can run on the one window where the old layout fails while
// sharing the fixture and its measuring.
class DesktopBannerFaultTest : public DesktopBannerLayoutTest {};
} // namespace

// The body as it was laid out (a fixed 600-unit box that does not shrink) on a canvas matched to the height of a
// 540x1200 window: it runs under the Play button.
TEST_P(DesktopBannerFaultTest, OldBodyBoxIsCaught) {
    // Puts the old layout back by hand on the live objects. The test passes when a problem is
    // reported, which shows that BannerProblems() can really see this fault.
    engine::SceneObject* root = engine::FindObjectByPath("DesktopSdk");
    root->GetComponent<engine::Canvas>()->SetMatchMode(engine::Canvas::ScreenMatchMode::MatchWidthOrHeight);
    engine::SceneObject* body = root->Find("Banner/Body");
    body->GetComponent<engine::Text>()->SetShrinkToFit(false);
    auto* rect = engine::RectTransform::Of(body);
    // Both anchors sit on one point at the left edge, so the size delta is the box's full size and
    // its width does not follow the banner's.
    rect->SetAnchors({0, 0.5f}, {0, 0.5f});
    rect->SetSizeDelta({600, 56});
    std::vector<std::string> problems = BannerProblems();
    // The report has to name the body; a problem with the title alone would not prove the point.
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const std::string& p) {
        return p.find("Body") != std::string::npos;
    })) << testing::PrintToString(problems);
}

INSTANTIATE_TEST_SUITE_P(TallWindow, DesktopBannerFaultTest, testing::Values(WindowSize{540, 1200}),
                         [](const auto&) { return std::string("540x1200"); });

TEST_F(DesktopSdkTest, ShareCopiesWithANoticeAndThePolicyDialogOpensItsLinks) {
    // Records the addresses instead of opening them, so no browser starts during the test.
    auto urls = std::make_shared<engine::RecordingUrlHandler>();
    engine::DeviceServices::SetUrlHandler(urls);
    auto sdk = MakeSdk();
    sdk->Share("My invite code: 42");
    EXPECT_EQ(engine::DeviceServices::GetClipboardText(), "My invite code: 42");
    engine.Step();
    EXPECT_TRUE(Shown("DesktopSdk/Notice"));
    // The notice takes itself down: it shows at the first frame and must be gone 2.1 s later
    // without any tap.
    RunSeconds(2.1f);
    EXPECT_FALSE(Shown("DesktopSdk/Notice"));

    sdk->OpenPolicyDialog();
    // A frame passes before the first tap so that the dialog's buttons are laid out where the tap
    // will look for them.
    engine.Step();
    TapPath("DesktopSdk/PolicyDialog/Card/BtnPrivacy");
    TapPath("DesktopSdk/PolicyDialog/Card/BtnTerms");
    TapPath("DesktopSdk/PolicyDialog/Card/BtnClose");
    EXPECT_FALSE(sdk->IsPolicyDialogShown());
    // Exactly two addresses, in the order tapped. The terms button could still be tapped after the
    // privacy one, so opening a link leaves the dialog up.
    EXPECT_EQ(urls->Opened(), (std::vector<std::string>{sdk->Settings().privacyUrl, sdk->Settings().termsUrl}));
    // The handler is shared by the whole process, so the recording one is taken out again for the
    // tests that follow.
    engine::DeviceServices::SetUrlHandler(nullptr);
}

TEST_F(DesktopSdkTest, UserSourceAnswersAfterItsDelayAndFocusReachesTheListener) {
    // Each source gets a fresh SDK, because the source is an option fixed when the SDK is made.
    for (const char* source : {"organic", "acquired"}) {
        SCOPED_TRACE(source);
        auto sdk = MakeSdk(QuickSettings(), {{}, source, {}});
        std::optional<std::pair<bool, std::string>> answer;
        sdk->RequestUserSource([&](bool organic, std::string name) { answer = {organic, name}; });
        // 54 frames without an answer, then 12 more that must bring it: the delay lies between 0.9
        // and 1.1 s.
        RunSeconds(0.9f);
        EXPECT_FALSE(answer);
        RunSeconds(0.2f);
        ASSERT_TRUE(answer);
        // The flag and the name must agree: true goes with "organic", false with "acquired".
        EXPECT_EQ(answer->first, std::string(source) == "organic");
        EXPECT_EQ(answer->second, source);

        std::vector<bool> focus;
        sdk->DelFocus = [&](bool f) { focus.push_back(f); };
        // Each change gets a frame of its own, and the listener must hear both in order: lost,
        // then regained.
        engine.SetApplicationFocus(false);
        engine.Step();
        engine.SetApplicationFocus(true);
        engine.Step();
        EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    }
}

TEST_F(DesktopSdkTest, CallLogHasOneJsonLinePerCallWithTheFrame) {
    TempDir dir;
    auto file = dir.Path() / "events.jsonl";
    DesktopSdkEvents events(file);
    // Moves the frame count on, so the number in the log cannot match merely by being left at its
    // starting value.
    engine.RunFrames(3);
    events.Record("showRewardAd", {"RV_Get_Tips", -1});
    events.Record("Review");
    // Read while the log object is still alive, so a line must be in the file by the time Record
    // returns, not when the log closes.
    std::ifstream in(file);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    auto a = nlohmann::json::parse(first), b = nlohmann::json::parse(second);
    EXPECT_EQ(a["name"], "showRewardAd");
    // Two values in braces stay a JSON array here; nlohmann makes an object when each element is
    // itself a pair that starts with a string.
    EXPECT_EQ(a["args"], nlohmann::json({"RV_Get_Tips", -1}));
    // No frame has run since Record, so the current count is still the one written.
    EXPECT_EQ(a["frame"], engine::Time::FrameCount());
    EXPECT_EQ(b["name"], "Review");
}

// Needs a data directory to write files into, but no game canvas.
class DesktopSdkFilesTest : public DataDirEngineTest {};

TEST_F(DesktopSdkFilesTest, SettingsFileOverridesDefaultsAndBadValuesKeepThem) {
    WriteFileText(DataDir() / "sdk.json",
                  R"({"channel": "default", "rewardedFillRate": 0, "interstitialLoadSeconds": 2.5,
        "userSource": "acquired", "storeOutcome": "deferred", "seed": 7})");
    DesktopSdkSettings settings = DesktopSdkSettings::Load(DataDir());
    EXPECT_EQ(settings.channel, "default");
    // Zero is a valid fill rate and must not be mistaken for a missing value.
    EXPECT_EQ(settings.rewarded.fillRate, 0.0f);
    EXPECT_EQ(settings.interstitial.loadSeconds, 2.5f);
    EXPECT_EQ(settings.userSource, "acquired");
    EXPECT_EQ(settings.storeOutcome, engine::DesktopStoreOutcome::Deferred);
    EXPECT_EQ(settings.seed, 7u);

    // The content of a settings file and a part of the warning it must cause.
    struct Case {
        const char* json;
        const char* warning;
    };
    // In order: a number out of range, a wrong type, two words outside the accepted ones, a
    // misspelt key, a top level that is no object, and text that breaks off.
    const Case cases[] = {
        {R"({"rewardedFillRate": 1.5})", "\"rewardedFillRate\" has a bad value"},
        {R"({"rewardedSeconds": "five"})", "\"rewardedSeconds\" has a bad value"},
        {R"({"userSource": "paid"})", "\"userSource\" has a bad value"},
        {R"({"storeOutcome": "refunded"})", "\"storeOutcome\" has a bad value"},
        {R"({"chanel": "GooglePlay"})", "unknown key \"chanel\""},
        {R"([1, 2])", "not a JSON object"},
        {R"({"channel": )", "cannot be read as JSON"},
    };
    const DesktopSdkSettings defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new capture for each case, so a warning from an earlier file cannot satisfy this one.
        LogCapture log;
        WriteFileText(DataDir() / "sdk.json", c.json);
        DesktopSdkSettings loaded = DesktopSdkSettings::Load(DataDir());
        EXPECT_TRUE(log.Contains(c.warning));
        // The same fields are checked after each case, whichever key was bad: the bad entry keeps
        // its default and does not disturb the others.
        EXPECT_EQ(loaded.rewarded.fillRate, defaults.rewarded.fillRate);
        EXPECT_EQ(loaded.rewardedSeconds, defaults.rewardedSeconds);
        EXPECT_EQ(loaded.userSource, "organic");
        EXPECT_EQ(loaded.channel, "GooglePlay");
        EXPECT_EQ(loaded.storeOutcome, engine::DesktopStoreOutcome::Completed);
    }
}

TEST_F(DesktopSdkFilesTest, RemoteConfigurationShipsDefaultsAndTheDataDirectoryOverridesKeyByKey) {
    // The shipped configuration is read from the asset root, so it has to point at the source
    // assets before the first Load.
    engine::Resources::SetRoot(QB_SOURCE_ASSETS_DIR);
    DesktopRemoteConfig shipped = DesktopRemoteConfig::Load(DataDir());
    EXPECT_EQ(shipped.GetInt("Invitable", 0), 1);
    EXPECT_TRUE(shipped.GetBool("MMOMovieSwitch", false));
    EXPECT_EQ(shipped.GetInt("SpecialLevel", 4), 4) << "a key neither file has answers the caller's default";

    // One key of each kind: a shipped value overridden, a number written as text, a real boolean,
    // plain text with commas, and text that is no number.
    WriteFileText(
        DataDir() / "remote-config.json",
        R"({"Invitable": 0, "RemoveAds": "3", "NativeSwitch": true, "LevelList": "3,1,2", "BonusDiamond": "lots"})");
    DesktopRemoteConfig config = DesktopRemoteConfig::Load(DataDir());
    EXPECT_EQ(config.GetInt("Invitable", 1), 0);
    EXPECT_TRUE(config.GetBool("MMOMovieSwitch", false)) << "keys the file does not name keep the shipped value";
    // The file holds "3" in quotes, yet it reads as the integer 3 and not as the caller's 4.
    EXPECT_EQ(config.GetInt("RemoveAds", 4), 3);
    EXPECT_TRUE(config.GetBool("NativeSwitch", false));
    EXPECT_EQ(config.GetString("LevelList", ""), "3,1,2");
    // Starts after the load, so the single line counted below comes from reading the value.
    LogCapture log;
    EXPECT_EQ(config.GetInt("BonusDiamond", 5000), 5000);
    // The second read must return the default again but stay silent.
    EXPECT_EQ(config.GetInt("BonusDiamond", 5000), 5000);
    EXPECT_TRUE(log.Contains("\"BonusDiamond\" = \"lots\" is not an integer"));
    EXPECT_EQ(log.Lines().size(), 1u) << "warned once";
    EXPECT_EQ(config.GetString("BonusDiamond", "5000"), "lots") << "as text it reads";

    WriteFileText(DataDir() / "remote-config.json", "{oops");
    LogCapture broken;
    DesktopRemoteConfig fallback = DesktopRemoteConfig::Load(DataDir());
    EXPECT_TRUE(broken.Contains("cannot be read as JSON"));
    // The caller passes 0, so the 1 can come from nowhere but the shipped file: a broken override
    // is dropped whole and the shipped values stand.
    EXPECT_EQ(fallback.GetInt("Invitable", 0), 1);
}

namespace {
// The desktop window's default size: the overlay's canvas at half scale.
class DesktopSdkHalfScaleTest : public DesktopSdkTest {
protected:
    // Half of 1080x1920 on each side, so the card's slices land on different pixel sizes than in
    // the full-size test.
    DesktopSdkHalfScaleTest() : DesktopSdkTest(540, 960) {}
};

// The interstitial's first frame drawn with its nine-slice images put together ahead is the frame drawn with them
// sliced, pixel for pixel.
void DesktopSdkTest::ExpectFlatCardPartsDrawTheSamePixels() {
    // Copies the frame out, because the surface is drawn over by later frames. Each row is cut to
    // its w pixels: the pitch is in bytes and may include padding, which must not enter the
    // comparison.
    auto framePixels = [&] {
        SDL_Surface* frame = display->Frame();
        std::vector<uint32_t> pixels;
        for (int y = 0; y < frame->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(frame->pixels) +
                                                                static_cast<ptrdiff_t>(y) * frame->pitch);
            pixels.insert(pixels.end(), row, row + frame->w);
        }
        return pixels;
    };
    // Looked up anew at each call, since the first SDK's card is gone once that SDK is reset.
    auto card = [] { return engine::FindObjectByPath("DesktopSdk/FullScreenAd/Card")->GetComponent<engine::Image>(); };

    // Shown before any frame prepared it: drawn as nine slices.
    auto sdk = MakeSdk();
    sdk->ShowInterstitial("IV_Game_Success", nullptr, nullptr);
    engine.Step();
    // Makes sure the reference picture really was sliced; had the flat one been ready already, the
    // test would compare it with itself.
    ASSERT_EQ(card()->GetType(), engine::Image::Type::Sliced);
    const std::vector<uint32_t> sliced = framePixels();
    // The first SDK goes, and a frame passes, before the second is made, so its tree cannot be
    // found under the same path and its overlay no longer holds the game.
    sdk.reset();
    engine.Step();

    sdk = MakeSdk();
    // Runs frames until the flat pictures are ready, 600 at most. The short sleep gives work
    // outside the frame loop real time to finish, and the bound turns a hang into a failed
    // assertion.
    for (int frame = 0; frame < 600 && !sdk->FlatPartsSettled(); ++frame) {
        engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(sdk->FlatPartsSettled());
    sdk->ShowInterstitial("IV_Game_Success", nullptr, nullptr);
    // One frame after the show, exactly as for the sliced picture, so the countdown and all else
    // on the screen stand at the same point.
    engine.Step();
    EXPECT_EQ(card()->GetType(), engine::Image::Type::Simple) << "the card is drawn from its flat picture";
    const std::vector<uint32_t> flat = framePixels();
    // The loop below indexes both lists by the length of one, so the sizes must match before it
    // starts.
    ASSERT_EQ(flat.size(), sliced.size());
    // Counts the differences and checks once: a full-size frame has 2,073,600 pixels, and a check
    // for each could flood the output.
    size_t differing = 0;
    for (size_t i = 0; i < flat.size(); ++i)
        differing += flat[i] != sliced[i];
    EXPECT_EQ(differing, 0u);
}
} // namespace

TEST_F(DesktopSdkTest, InterstitialWithFlatCardPartsDrawsTheSamePixels) { ExpectFlatCardPartsDrawTheSamePixels(); }

// Repeated at half scale, since rounding at the slice borders depends on the scale and a match at
// full size does not prove one here.
TEST_F(DesktopSdkHalfScaleTest, InterstitialWithFlatCardPartsDrawsTheSamePixels) {
    ExpectFlatCardPartsDrawTheSamePixels();
}
