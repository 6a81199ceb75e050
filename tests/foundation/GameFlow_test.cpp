// The game flow in process: boot into "Game", the host hooks, purchases, the intro-movie switch.
#include <gtest/gtest.h>

#include <climits>

#include "app/Scenes.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "foundation/AudioManager.h"
#include "foundation/PlayerData.h"
#include "foundation/SettingData.h"
#include "foundation/flow/GameLogic.h"
#include "foundation/flow/GameManager.h"
#include "monetisation/IAPTool.h"
#include "monetisation/ORVSDKManager.h"
#include "puzzles/PuzzleBase.h"
#include "reward/MMOModule.h"
#include "support/DataDirFixture.h"
#include "support/FailingWriter.h"
#include "support/ScriptedBridge.h"
#include "ui/PanelTips.h"
#include "ui/UIManager.h"
#include "ui/widgets/LanguageConfig.h"

namespace {
// Boots the real scenes on the source assets with a scripted SDK bridge, then fires the hooks that
// the host and the reward module would fire. Tests invoke an event, step the engine where the
// effect arrives with a later frame, and read the result from the singletons, the save file, the
// bridge or the toast. Most tests call BootIntoGame first, since it brings up the objects that
// listen to those events. The camera test builds its own objects instead.
class GameFlowTest : public DataDirEngineTest {
protected:
    GameFlowTest() {
        // Root and overlay are set before any scene is loaded, so the boot already reads its
        // assets from the source tree.
        engine::Resources::SetRoot(QB_SOURCE_ASSETS_DIR);
        engine::Resources::SetOverlay(std::filesystem::path(QB_SOURCE_ASSETS_DIR) / "Games" / "erase");
        RegisterGameScenes(engine);
    }
    // A failed ASSERT returns from this helper alone, not from the calling test, so the test body
    // goes on even when the boot never reached the scene.
    void BootIntoGame() {
        engine.Scenes().LoadSceneNow("Boot");
        ASSERT_TRUE(engine.RunUntil([&] { return engine.Scenes().ActiveScene() == "Game"; }, 30));
        engine.Step(); // GameLogic starts
    }
    // An absent panel and a closed one both give an empty string, so comparing with an expected
    // text also checks that the tip is open.
    std::string Toast() {
        PanelTips* tips = UIManager::Instance()->GetUI<PanelTips>();
        return tips && tips->IsOpened() ? tips->Message() : std::string();
    }
};
} // namespace

TEST_F(GameFlowTest, BootReachesTheGameSceneWithTheCoordinatorInPlace) {
    BootIntoGame();
    ASSERT_NE(GameManager::Instance()->CurrentGame.Get(), nullptr);
    EXPECT_EQ(PlayerData::Instance()->LoginCount(), 1);
    // The banner shows once the reward module's start-of-scene checks are over.
    EXPECT_TRUE(ScriptedBridge::Get().bannerShown);
}

TEST_F(GameFlowTest, BootWithADiskThatCannotBeWrittenStillReachesTheGameScene) {
    {
        // Lives for this block only; the disk fails during the whole boot and works again after
        // the closing brace.
        FailingWriter failing;
        LogCapture log;
        BootIntoGame();
        EXPECT_TRUE(log.ContainsError("cannot be written"));
        EXPECT_EQ(PlayerData::Instance()->LoginCount(), 1);
        // The login count of 1 exists in memory alone at this point.
        EXPECT_FALSE(std::filesystem::exists(SavePath()));
    }
    // The disk works again: the next save writes what was kept in memory.
    PlayerData::Instance()->SetDiamond(7);
    // SetDiamond never touched this field; it is here because the save writes the whole kept
    // state, including the login whose write failed.
    EXPECT_EQ(SaveFileJson()["PlayerData"]["mLoginCount"], 1);
    EXPECT_EQ(SaveFileJson()["PlayerData"]["mDiamond"], 7);
}

TEST_F(GameFlowTest, SoundSwitchOffSilencesMusicAndEffectsWhateverTheMusicFlag) {
    // Both flags are stored before the boot, so the players have to pick them up while the game
    // starts. Music is left on to show that the sound switch overrules it.
    SettingData::Instance()->SetIsSoundOn(false);
    SettingData::Instance()->SetIsMusicOn(true);
    BootIntoGame();
    EXPECT_FALSE(AudioManager::Instance()->MusicPlayer()->Enabled());
    EXPECT_FALSE(AudioManager::Instance()->SoundPlayer()->Enabled());
}

TEST_F(GameFlowTest, LosingFocusPausesAudioThroughTheSdkFocusListener) {
    BootIntoGame();
    ScriptedBridge& bridge = ScriptedBridge::Get();
    bridge.Proxy().onPause();
    engine.Step(); // the bridge's report reaches the game at the next frame
    EXPECT_TRUE(engine::AudioListener::IsPaused());
    bridge.Proxy().onResume();
    engine.Step();
    EXPECT_FALSE(engine::AudioListener::IsPaused());
}

TEST_F(GameFlowTest, RemoveAdsPurchaseOutcomes) {
    BootIntoGame();
    // The failed purchase and the foreign product come before the success, because afterwards
    // IsNoAds is true and could no longer show that they leave it alone.
    IAPTool::Instance()->OnPurchaseDone.Invoke("quenbrollet_removeads", false);
    EXPECT_FALSE(PlayerData::Instance()->IsNoAds());
    EXPECT_EQ(Toast(), LanguageConfig::GetText("BuyNoAdsFail"));

    IAPTool::Instance()->OnPurchaseDone.Invoke("some_other_product", true);
    EXPECT_FALSE(PlayerData::Instance()->IsNoAds());

    IAPTool::Instance()->OnPurchaseDone.Invoke("quenbrollet_removeads", true);
    EXPECT_TRUE(PlayerData::Instance()->IsNoAds());
    // One successful purchase has to reach the player record, the save file, the SDK facade, the
    // banner and the toast.
    EXPECT_TRUE(SaveFileJson()["PlayerData"]["mIsNoAds"].get<bool>());
    EXPECT_TRUE(ORVSDKManager::Instance()->IsRemoveAds());
    EXPECT_FALSE(ScriptedBridge::Get().bannerShown);
    EXPECT_EQ(Toast(), LanguageConfig::GetText("BuyNoAdsSucceed"));
    EXPECT_NE(Toast(), "BuyNoAdsSucceed"); // a real text, not the key
}

TEST_F(GameFlowTest, IntroMovieHidesThePuzzleAndTheGameUiUntilItEnds) {
    BootIntoGame();
    // Taken before the movie starts, so that the same object is checked while hidden and when
    // shown again.
    auto* puzzle = GameManager::Instance()->CurrentGame.Get();
    MMO::MMOModule::Instance()->OnMovieShow.Invoke(true);
    EXPECT_FALSE(puzzle->Owner()->ActiveSelf());
    EXPECT_FALSE(UIManager::Instance()->Owner()->ActiveSelf());
    MMO::MMOModule::Instance()->OnMovieShow.Invoke(false);
    EXPECT_TRUE(puzzle->Owner()->ActiveSelf());
    EXPECT_TRUE(UIManager::Instance()->Owner()->ActiveSelf());
}

TEST_F(GameFlowTest, DiamondHookStoresTheCountAndBonusesAddToIt) {
    BootIntoGame();
    MMO::MMOModule::Instance()->OnDiamondUpdate.Invoke(250);
    EXPECT_EQ(PlayerData::Instance()->Diamond(), 250);
    // The bonus is added to the stored balance: 250 + 50 = 300.
    GameManager::Instance()->GetBonus({0, 0, 0}, 50);
    EXPECT_EQ(SaveFileJson()["PlayerData"]["mDiamond"], 300);
    // A balance near the limit stays there instead of wrapping negative.
    MMO::MMOModule::Instance()->OnDiamondUpdate.Invoke(INT_MAX - 10);
    // INT_MAX - 10 + 50 would pass the limit by 40, so the balance stops at INT_MAX.
    GameManager::Instance()->GetBonus({0, 0, 0}, 50);
    EXPECT_EQ(SaveFileJson()["PlayerData"]["mDiamond"], INT_MAX);
}

TEST_F(GameFlowTest, HookNamesThatAreNoEnumerationMembersAreLoggedAndAnsweredSafely) {
    BootIntoGame();
    auto& mmo = *MMO::MMOModule::Instance();
    ScriptedBridge& bridge = ScriptedBridge::Get();
    LogCapture log;

    mmo.OnShowIV.Invoke("IV_Nowhere");
    EXPECT_TRUE(log.ContainsError("'IV_Nowhere'"));
    // A wrong name must not fall back to some other placement, so no interstitial may have been
    // shown.
    EXPECT_EQ(bridge.interstitialsShown, 0);

    EXPECT_FALSE(mmo.OnGetConfig.Invoke("levellist").has_value()); // case-sensitive: absent
    EXPECT_TRUE(log.ContainsError("'levellist'"));
    // The correctly spelled name yields its text. With value_or a missing value fails the
    // comparison instead of throwing.
    EXPECT_EQ(mmo.OnGetConfig.Invoke("BonusLevel").value_or("?"), "5,31");

    // Collecting the answers checks their number as well as their value; a callback that ran twice
    // would give two entries.
    std::vector<bool> answers;
    mmo.OnShowRV.Invoke("RV_Nowhere", [&](bool pOk) { answers.push_back(pOk); });
    EXPECT_EQ(answers, std::vector<bool>{false}) << "an unknown position answers false at once";
    EXPECT_TRUE(log.ContainsError("'RV_Nowhere'"));
    EXPECT_EQ(bridge.rewardsShown, 0);

    answers.clear();
    // This position is known, but the bridge has no ad to show, so the refusal takes another path:
    // it is checked after a step and comes with a toast.
    mmo.OnShowRV.Invoke("RV_Roblox_Bonus", [&](bool pOk) { answers.push_back(pOk); });
    engine.Step();
    EXPECT_EQ(answers, std::vector<bool>{false}) << "no rewarded ad filled: one answer, false";
    EXPECT_EQ(Toast(), LanguageConfig::GetText("NoAdsTip"));
}

TEST_F(GameFlowTest, LoadGameReloadsTheSceneAtTheEndOfTheFrame) {
    BootIntoGame();
    int loads = engine.Scenes().LoadCount();
    GameManager::Instance()->LoadGame();
    // LoadGame merely requests the load. The scene that is running stays in place until the frame
    // ends, so the count has not moved yet.
    EXPECT_EQ(engine.Scenes().LoadCount(), loads);
    engine.Step();
    EXPECT_EQ(engine.Scenes().LoadCount(), loads + 1);
    // One more frame lets the new scene's GameLogic start, which puts the puzzle in place.
    engine.Step();
    EXPECT_NE(GameManager::Instance()->CurrentGame.Get(), nullptr);
}

TEST_F(GameFlowTest, GameSceneStartSetsTheCameraSizeWhateverTheCameraHad) {
    engine::SceneObject* cameraObject = engine::SceneObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    // Starting values that differ from the expected ones, so the result has to come from
    // AdjustCamera.
    camera->SetOrthographicSize(5);
    camera->SetKeepReferenceWidth(false);
    engine::SceneObject::Create("GameLogic")->AddComponent<GameLogic>()->AdjustCamera();
    // 11.5 on 9:16 and wider screens; a narrower screen keeps the view's width and gains height.
    const struct {
        // The size grows with height over width once that exceeds 16:9. For 1080x2400 it is 11.5 *
        // 2400 / 1920 = 14.375. 400x1200 has the shape of 1080x3240, hence the factor 3240 / 1920.
        // 1280x720 is wider than 9:16 and keeps 11.5.
        int width, height;
        float size;
    } screens[] = {{1080, 1920, 11.5f}, {1280, 720, 11.5f}, {1080, 2400, 14.375f}, {400, 1200, 11.5f * 3240 / 1920}};
    for (const auto& screen : screens) {
        // AdjustCamera is not called again, so the camera has to follow the new screen size by
        // itself.
        engine::Screen::SetSize(screen.width, screen.height);
        EXPECT_FLOAT_EQ(camera->OrthographicSize(), screen.size) << screen.width << "x" << screen.height;
    }
    // The screen size is global state; it is put back so that later tests do not inherit the last
    // row.
    engine::Screen::SetSize(1080, 1920);
}
