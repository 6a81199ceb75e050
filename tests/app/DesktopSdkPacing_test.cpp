// The running game on the desktop SDK, level after level: the interstitial breaks after wins 1 to 6 and the
// remove-ads offer where the pacing rule puts them, the result's multiplier ad, and a scaled timer and the sound
// held under every overlay.
#include <gtest/gtest.h>

#include "app/Scenes.h"
#include "app/SdkBridges.h"
#include "engine/audio/AudioListener.h"
#include "engine/io/Resources.h"
#include "engine/store/DesktopStore.h"
#include "engine/store/StoreService.h"
#include "foundation/PlayerData.h"
#include "foundation/TimerManager.h"
#include "puzzles/PuzzleBase.h"
#include "sdk/ORVNativeInterface.h"
#include "sdk/desktop/ORVNativeInterfaceDesktop.h"
#include "support/DataDirFixture.h"
#include "support/ScriptedBridge.h"
#include "ui/PanelBuyNoAds.h"
#include "ui/PanelGame.h"
#include "ui/ResultPart.h"
#include "ui/UIManager.h"

namespace {
// Plays the erase game in process on the desktop SDK, moving time on by running engine frames. The
// fixture selects the bridge, store file and remote configuration before the scenes boot; each
// test then boots, wins levels through WinLevel and looks at the overlay, the offer or the result
// that follows. Bridge, store service and asset overlay are process-wide, so the destructor puts
// them back for the tests that come after.
class DesktopSdkPacingTest : public DataDirEngineTest {
protected:
    DesktopSdkPacingTest() {
        engine::Resources::SetRoot(QB_SOURCE_ASSETS_DIR);
        engine::Resources::SetOverlay(std::filesystem::path(QB_SOURCE_ASSETS_DIR) / "Games" / "erase");
        RegisterGameScenes(engine);
        engine::StoreService::Uninstall();
        std::string error;
        EXPECT_EQ(ChooseSdkBridge("desktop", error), 0) << error;
        ORVNativeInterface::ResetInstance();
        // Starts from the options in force and replaces just the store file, so purchases land in
        // this test's own temporary folder.
        DesktopSdkOptions options = DesktopSdk::Options();
        options.storeFile = mAccount.Path() / "store.json";
        DesktopSdk::SetOptions(options);
        // Offers from the fourth paced break on, every third.
        WriteFileText(DataDir() / "remote-config.json", R"({"RemoveAdsShow": 2, "RemoveAds": 3})");
    }
    ~DesktopSdkPacingTest() override {
        ORVNativeInterface::ResetInstance();
        engine::StoreService::Uninstall();
        ScriptedBridge::Use();
        engine::Resources::SetOverlay({});
    }
    // Counts 60 frames to the second; adding 0.5 rounds to the nearest frame, so 3.1 seconds run
    // 186 frames even if the float product falls just below.
    void RunSeconds(float pSeconds) { engine.RunFrames(static_cast<int>(pSeconds * 60.0f + 0.5f)); }
    // Dereferences the running SDK without a check, so it may be called only after BootIntoGame
    // has found one.
    DesktopSdk& Sdk() { return *ORVNativeInterfaceDesktop::Running(); }
    void BootIntoGame() {
        engine.Scenes().LoadSceneNow("Boot");
        ASSERT_TRUE(engine.RunUntil([&] { return engine.Scenes().ActiveScene() == "Game"; }, 60));
        engine.Step();
        ASSERT_NE(ORVNativeInterfaceDesktop::Running(), nullptr);
    }
    // Searches the world on each call; a pointer kept across a level change could belong to the
    // previous puzzle.
    PuzzleBase* Puzzle() { return engine.GetWorld().FindComponent<PuzzleBase>(); }
    // The level is won as a winning gesture ends it: the win state on the game screen, then the puzzle's win.
    void WinLevel() {
        PuzzleBase* puzzle = Puzzle();
        ASSERT_NE(puzzle, nullptr);
        // Set before the win is announced; the tests later wait for a puzzle with this flag false
        // to recognise the next level.
        puzzle->mIsWin = true;
        if (PanelGame* game = puzzle->mUIGame.Get()) game->ShowWin(true);
        puzzle->Win();
    }
    // Null while there is no game panel or it has no result, which is why the waiting conditions
    // test it before use.
    ResultPart* Result() {
        PanelGame* game = UIManager::Instance()->GetUI<PanelGame>();
        return game ? game->mResult.Get() : nullptr;
    }
    // Under the overlay: a scaled one-shot timer stands still and the sound is off; both run on afterwards.
    void WatchOverlayToTheEnd(float pSeconds) {
        ASSERT_TRUE(Sdk().IsOverlayUp());
        bool fired = false;
        // The delay is far shorter than the 3.1 or 5.1 seconds the callers watch, so a timer that
        // has not fired was held. The 0.3 seconds after closing are enough for its full 0.25, and
        // it fires while the captured local still exists.
        TimerManager::Instance()->Schedule([&] { fired = true; }, 0.25f);
        RunSeconds(pSeconds);
        EXPECT_FALSE(fired);
        EXPECT_TRUE(engine::AudioListener::IsPaused());
        EXPECT_TRUE(Sdk().CloseOverlay());
        EXPECT_FALSE(engine::AudioListener::IsPaused());
        RunSeconds(0.3f);
        EXPECT_TRUE(fired);
    }

    // Kept apart from the data folder. As a member it outlives the destructor's body, so the store
    // service is uninstalled before the folder goes.
    TempDir mAccount;
};
} // namespace

TEST_F(DesktopSdkPacingTest, WinsOneToSixBreakWithInterstitialsAndTheOfferWhereThePacingRuleSays) {
    BootIntoGame();
    // First login, LevelInterSwitch 1: no break after level 1; then the paced breaks n = 0, 1, 2 interstitials,
    // n = 3 the offer (declined: the interstitial follows), n = 4 an interstitial.
    const char* expected[] = {"none", "interstitial", "interstitial", "interstitial", "offer", "interstitial"};
    for (int level = 1; level <= 6; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_EQ(PlayerData::Instance()->CurrentLevel(), level);
        RunSeconds(1.2f); // the ads load
        WinLevel();
        RunSeconds(0.6f);
        std::string kind = "none";
        PanelBuyNoAds* offer = UIManager::Instance()->GetUI<PanelBuyNoAds>();
        // The offer is looked for first because the interstitial comes up only once it is
        // declined. IsOpened matters as well, since a panel may exist without being open.
        if (offer && offer->IsOpened()) {
            kind = "offer";
            EXPECT_FALSE(Sdk().IsOverlayUp());
            offer->DelResult(false); // declined
            engine.Step();
            EXPECT_TRUE(Sdk().IsOverlayUp()) << "a declined offer shows the interstitial";
            WatchOverlayToTheEnd(3.1f);
        } else if (Sdk().IsOverlayUp()) {
            kind = "interstitial";
            EXPECT_EQ(Sdk().CurrentOverlay(), DesktopSdk::Overlay::Interstitial);
            WatchOverlayToTheEnd(3.1f);
        }
        EXPECT_EQ(kind, expected[level - 1]);
        ASSERT_TRUE(engine.RunUntil([&] { return Result() && Result()->Owner()->ActiveInHierarchy(); }, 240));
        RunSeconds(2);
        Result()->OnClickContinue();
        // The saved level can move on while the won puzzle still stands, so the wait also asks for
        // a puzzle that is not yet won.
        ASSERT_TRUE(engine.RunUntil(
            [&] { return PlayerData::Instance()->CurrentLevel() == level + 1 && Puzzle() && !Puzzle()->mIsWin; }, 600));
        engine.Step();
    }
}

TEST_F(DesktopSdkPacingTest, TheResultsAdButtonMultipliesThePayoutByTheRollersValue) {
    // Set before booting, so the game scene opens on this level.
    PlayerData::Instance()->SetCurrentLevel(4); // the roller is offered from level 4 on
    BootIntoGame();
    RunSeconds(1.2f);
    WinLevel();
    RunSeconds(0.6f);
    // Whether this win brings an interstitial is not the point here; one that is up is watched and
    // closed so the result can show.
    if (Sdk().IsOverlayUp()) WatchOverlayToTheEnd(3.1f);
    ASSERT_TRUE(engine.RunUntil([&] { return Result() && Result()->Owner()->ActiveInHierarchy(); }, 240));
    RunSeconds(1.5f);
    ResultPart* result = Result();
    ASSERT_TRUE(result->mShowRoller);
    // Read once the result is up, so the base payout is already included and the difference below
    // is the ad's share alone.
    int before = PlayerData::Instance()->Diamond();
    int base = result->mBaseDiamond;
    result->OnClickAdCoin();
    float multiple = result->mMultiple;
    EXPECT_GT(multiple, 1.0f);
    ASSERT_EQ(Sdk().CurrentOverlay(), DesktopSdk::Overlay::Rewarded);
    WatchOverlayToTheEnd(5.1f);
    engine.Step();
    // The product is cut to a whole number before the base is taken off: a base of 5 at 2.5 gives
    // 12, so the ad adds 7.
    EXPECT_EQ(PlayerData::Instance()->Diamond() - before, static_cast<int>(base * multiple) - base)
        << "the base was paid when the result showed; the ad adds the rest of base x " << multiple;
}

TEST_F(DesktopSdkPacingTest, BuyingInTheStoresDialogEndsTheBannerAndTheInterstitials) {
    BootIntoGame();
    RunSeconds(1.2f);
    // The banner has to be up before the purchase, or its absence afterwards would prove nothing.
    ASSERT_TRUE(Sdk().IsBannerShown());
    PanelGame* game = UIManager::Instance()->GetUI<PanelGame>();
    game->mBtnNoAds->OnClick().Invoke();
    engine.Step();
    // The constructor uninstalled the store service, so the cast also shows that booting installed
    // the desktop store.
    auto* store = dynamic_cast<engine::DesktopStore*>(engine::StoreService::Installed());
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->IsDialogShown());
    store->PressBuy();
    engine.Step();
    EXPECT_TRUE(PlayerData::Instance()->IsNoAds());
    EXPECT_FALSE(Sdk().IsBannerShown());
    // Level 1 has no break even without a purchase; levels 2 and 3 are the ones where the pacing
    // test sees interstitials.
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        WinLevel();
        RunSeconds(0.6f);
        EXPECT_FALSE(Sdk().IsOverlayUp()) << "no interstitial after the purchase";
        ASSERT_TRUE(engine.RunUntil([&] { return Result() && Result()->Owner()->ActiveInHierarchy(); }, 240));
        RunSeconds(2);
        Result()->OnClickContinue();
        ASSERT_TRUE(engine.RunUntil(
            [&] { return PlayerData::Instance()->CurrentLevel() == level + 1 && Puzzle() && !Puzzle()->mIsWin; }, 600));
        engine.Step();
        // Checked again after the next level has loaded, because a new level could bring the
        // banner back.
        EXPECT_FALSE(Sdk().IsBannerShown()) << "the next level asks for no banner";
    }
}
