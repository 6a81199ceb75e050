// The erase game in process on a headless screen: the win rule, strokes through the real scene,
// erasing switched off under a panel, the level validator, the remote level list.
#include <gtest/gtest.h>

#include "app/Scenes.h"
#include "engine/input/InjectedInput.h"
#include "engine/io/Device.h"
#include "engine/io/Resources.h"
#include "engine/render/Display.h"
#include "engine/ui/ObjectPoint.h"
#include "foundation/GameConfig.h"
#include "foundation/PlayerData.h"
#include "foundation/flow/GameManager.h"
#include "monetisation/ORVSDKManager.h"
#include "puzzles/PuzzleErasePart.h"
#include "quenbrollet-tool/EraseLevelCheck.h"
#include "reward/MMOModule.h"
#include "support/DataDirFixture.h"
#include "support/ScriptedBridge.h"
#include "support/TempAssets.h"
#include "ui/PanelGame.h"
#include "ui/PanelSettings.h"
#include "ui/PanelTips.h"
#include "ui/UIManager.h"
#include "ui/widgets/LanguageConfig.h"

namespace {
// Plays erase levels through the real game scene and checks the verdict, the erased area, the save
// file and the hint button. Most tests start a level by number, feed pointer input or a prepared
// stroke, run some frames and then read the puzzle object. Device language, the scripted bridge
// and the managers are reached through global access, so a test sets them before it starts the
// level that should see them. Two tests leave the playing to the level check, which reports a
// problem text and one entry per stroke.
const std::filesystem::path kAssets = QB_SOURCE_ASSETS_DIR;

class EraseGameTest : public DataDirEngineTest {
protected:
    // Assets and overlay are set before the display opens and the scenes are registered. The last
    // argument of setenv keeps an audio driver already chosen in the environment. The bare
    // Instance() call makes sure the manager is there before a level starts.
    EraseGameTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Resources::SetRoot(kAssets);
        engine::Resources::SetOverlay(kAssets / "Games" / "erase");
        display = &OpenDisplay();
        RegisterGameScenes(engine, GameKind::Erase);
        GameManager::Instance();
    }
    // The level number has to be set before the scene loads, as the load builds the level from it.
    // Each call replaces the running puzzle, so pointers from an earlier call must not be used
    // afterwards. Null when the current game is missing or is no erase puzzle.
    PuzzleErasePart* StartLevel(int pLevel) {
        PlayerData::Instance()->SetCurrentLevel(pLevel);
        engine.Scenes().LoadSceneNow("Game");
        engine.RunFrames(3);
        return dynamic_cast<PuzzleErasePart*>(GameManager::Instance()->CurrentGame.Get());
    }
    engine::Display* display = nullptr;
};
} // namespace

TEST(EraseWinRule, CorrectPartsMustBeErasedAndWrongPartsKept) {
    struct Case {
        std::vector<std::pair<bool, float>> parts;
        bool wins;
    };
    // Each part is a pair of "is correct" and erased fraction, judged against a threshold of 0.9.
    // One wrong part spoils an otherwise winning stroke: with the cover at 0.95, a wrong part at
    // 0.15 loses while 0.10 still passes.
    const Case cases[] = {
        {{{true, 0.95f}}, true},
        {{{true, 0.85f}}, false},
        {{{true, 0.90f}}, true}, // bounds are inclusive
        {{{true, 0.95f}, {false, 0.15f}}, false},
        {{{true, 0.95f}, {false, 0.10f}}, true},
        {{{false, 0.0f}}, true}, // no correct part: nothing to uncover
    };
    for (const Case& c : cases)
        EXPECT_EQ(PuzzleErasePart::IsWinningStroke(c.parts, 0.9f), c.wins);
}

TEST_F(EraseGameTest, RubbingTheCoverWinsAndAdvancesTheLevelOnDisk) {
    // Level 1 has no decoys, so the check plays four strokes: beside the cover, half of it, the
    // whole cover, and the whole cover with its second half arriving together with the lift.
    EraseLevelReport report = CheckEraseLevel(engine, 1);
    ASSERT_TRUE(report.problem.empty()) << report.problem;
    ASSERT_EQ(report.strokes.size(), 4u);
    EXPECT_LT(report.strokes[1].coverProgress, 0.9f); // half the cover
    EXPECT_GE(report.strokes[2].coverProgress, 0.9f);
    EXPECT_TRUE(report.strokes[3].won); // the same with its second half in the lift's frame
    // The check leaves its last, winning stroke's puzzle running, and the test carries on from
    // there to the level advance.
    auto* puzzle = dynamic_cast<PuzzleErasePart*>(GameManager::Instance()->CurrentGame.Get());
    ASSERT_TRUE(puzzle && puzzle->mIsWin);
    // 1 s to the level end, 0.5 s to the break and the level advance.
    engine.RunFrames(100);
    // Read from the save file rather than from PlayerData, so the advance must have been written
    // out.
    EXPECT_EQ(SaveFileJson()["PlayerData"]["mCurrentLevel"], 2);
}

TEST_F(EraseGameTest, RiddleShowsInThePlayersLanguage) {
    const std::pair<engine::SystemLanguage, const char*> cases[] = {
        {engine::SystemLanguage::Chinese, "擦开云朵，把太阳找出来"},
        {engine::SystemLanguage::Japanese, "雲をこすって太陽を見つけよう"},
        {engine::SystemLanguage::English, "Rub the cloud to find the sun"},
    };
    for (const auto& [language, text] : cases) {
        // Set before StartLevel, which loads the scene again and so fills in the riddle anew for
        // this language.
        engine::Device::SetLanguageOverride(language);
        PuzzleErasePart* puzzle = StartLevel(1);
        ASSERT_TRUE(puzzle && puzzle->mUIGame && puzzle->mUIGame->mTxtTip);
        EXPECT_EQ(puzzle->mUIGame->mTxtTip->GetText(), text);
    }
    // The override is global state; clearing it keeps the last language from carrying over into
    // other tests.
    engine::Device::SetLanguageOverride(std::nullopt);
}

TEST_F(EraseGameTest, MovesArrivingWithTheLiftCountLikeEarlierOnes) {
    struct Outcome {
        bool won = false;
        float progress = 0;
        std::vector<uint8_t> mask;
    };
    // A zigzag over a part of level 1's cover (a fraction of its counted area's width from the left), played afresh.
    auto play = [&](float pWidthFraction, bool pLiftWithLastHalf) {
        Outcome outcome;
        PuzzleErasePart* puzzle = StartLevel(1);
        if (!puzzle || !puzzle->mLevel) return outcome;
        // A reference into the running level, valid until the next StartLevel; the outcome
        // therefore takes a copy of the bytes.
        const engine::EraseMask& mask = puzzle->mLevel->ErasableParts().front()->Card()->Mask();
        engine::Rect pixels = CoverBounds(mask);
        // Only the width shrinks and the left edge stays, so 0.5 leaves the left half of the
        // counted area.
        pixels.w *= pWidthFraction;
        outcome.won = PlayCoverStroke(engine, *puzzle, pixels, pLiftWithLastHalf, outcome.progress);
        const engine::PixelRect stored = mask.StoredRect();
        // Covers the stored rectangle alone, one byte per pixel. The cast comes before the product
        // so that it is computed in size_t.
        outcome.mask.assign(mask.MaskData(), mask.MaskData() + static_cast<size_t>(stored.w) * stored.h);
        return outcome;
    };
    struct Case {
        const char* name;
        float widthFraction;
        bool wins;
    };
    // One winning and one losing stroke, because the mask ends differently: a win keeps the erased
    // area, a loss brings the cover back.
    const Case cases[] = {{"whole cover", 1.0f, true}, {"left half", 0.5f, false}};
    for (const Case& c : cases) {
        // The same path twice: first with its moves spread over earlier frames, then with the
        // second half in the frame of the lift. Verdict, progress and mask must not depend on that
        // timing.
        Outcome apart = play(c.widthFraction, false);
        Outcome together = play(c.widthFraction, true);
        EXPECT_EQ(apart.won, c.wins) << c.name;
        EXPECT_EQ(together.won, apart.won) << c.name;
        EXPECT_FLOAT_EQ(together.progress, apart.progress) << c.name;
        EXPECT_TRUE(together.mask == apart.mask) << c.name; // a failed stroke restores the cover in both
    }
}

TEST_F(EraseGameTest, NoErasingWhileAPanelCoversTheGameScreen) {
    PuzzleErasePart* puzzle = StartLevel(1);
    ASSERT_NE(puzzle, nullptr);
    UIManager::Instance()->OpenUI<PanelSettings>();
    ErasablePicture* cover = puzzle->mLevel->ErasableParts().front().Get();
    // In reference coordinates: the middle of a 1080x1920 screen plus an offset.
    engine::Vec2 centre = {540 + 165, 960 - 245}; // over level 1's cloud
    // The settings sheet's mask takes the touch; even a stroke fed to the picture directly erases nothing.
    engine::InjectedInput::PointerDown(centre);
    engine.Step();
    // Goes past the input system to the mask itself, between the touch and its release, so the
    // test also covers erasing being switched off and not just the panel taking the touch.
    cover->Card()->Mask().BeginStroke(cover->Card()->WorldToPixel({1.9f, 2.9f, 0}));
    engine::InjectedInput::PointerUp(centre);
    engine.RunFrames(2);
    EXPECT_FLOAT_EQ(cover->CurrentProgress(), 0.0f);
    EXPECT_FALSE(puzzle->mIsWin);
}

TEST_F(EraseGameTest, ValidatorReportsALevelWithoutCover) {
    TempAssets fixture;
    // A one-level game with an idle and a win picture but no erase1 picture, so the level has
    // nothing to rub away.
    fixture.Write("Games/erase/Config/GameConfig.json", R"({"LevelList": [1], "EraserSize": 1})");
    fixture.Write(
        "Image/Level/1/idle.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="1080"><rect width="1080" height="1080" fill="#8ECAE6"/></svg>)");
    fixture.Write(
        "Image/Level/1/win.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="1080"><rect width="1080" height="1080" fill="#FFCA3A"/></svg>)");
    std::filesystem::create_directories(fixture.Root() / "Games/erase/LevelErase");
    // Only the shared level object is supplied; level 1 has none of its own in this overlay.
    std::filesystem::copy_file(kAssets / "Games/erase/LevelErase/LevelErase_General.json",
                               fixture.Root() / "Games/erase/LevelErase/LevelErase_General.json");
    std::filesystem::copy(kAssets / "View", fixture.Root() / "View");
    engine::Resources::SetOverlay(fixture.Root() / "Games" / "erase");
    EraseLevelReport report = CheckEraseLevel(engine, 1);
    // Asks for some problem text without fixing its wording.
    EXPECT_FALSE(report.problem.empty());
}

TEST_F(EraseGameTest, RemoteLevelListDropsIdsWithoutContent) {
    // The space after each comma must not matter, and the unknown 999 drops out while the order of
    // the rest stays.
    ScriptedBridge::Get().remote["LevelList"] = "3, 999, 5";
    StartLevel(1);
    EXPECT_EQ(GameConfig::Instance()->LevelList, (std::vector<int>{3, 5}));
    // Builds on the list left by the first half: with both ids unknown the result would be empty,
    // so 3 and 5 stay.
    ScriptedBridge::Get().remote["LevelList"] = "998,999";
    StartLevel(1);
    EXPECT_EQ(GameConfig::Instance()->LevelList, (std::vector<int>{3, 5})); // nothing playable: unchanged
    engine::Resources::UnloadAll();
}

// A million ids: only the first 10000 are used (an error says so), and each distinct id is looked up and warned
// about once, however often it repeats.
TEST_F(EraseGameTest, AMillionRemoteLevelIdsAreReadInBoundedWork) {
    std::string remote;
    // Two ids per round make 1000000; the comma at the end adds none.
    for (int i = 0; i < 500000; ++i)
        remote += "3,999,";
    ScriptedBridge::Get().remote["LevelList"] = remote;
    LogCapture log;
    StartLevel(1);
    // The first 10000 ids are 5000 pairs of 3 and 999. The 999s drop out and the repeated 3s stay,
    // so repeats in a list are kept.
    EXPECT_EQ(GameConfig::Instance()->LevelList, std::vector<int>(5000, 3));
    EXPECT_TRUE(log.ContainsError("Remote level list has 1000000 ids; only the first 10000 are used"));
    int warned = 0;
    // The comparison adds 1 for a matching line and 0 otherwise. Warning per occurrence would give
    // 5000 here.
    for (const auto& [level, line] : log.Lines())
        warned += line.find("names level 999, which has no content") != std::string::npos;
    EXPECT_EQ(warned, 1);
    engine::Resources::UnloadAll();
}

TEST_F(EraseGameTest, HintWithoutARewardedAdShowsTheNoAdsToastAndKeepsTheButton) {
    PuzzleErasePart* puzzle = StartLevel(1);
    ASSERT_NE(puzzle, nullptr);
    engine::SceneObject* tip = engine::FindObjectByPath("UIRoot/PanelGame/Gob_Normal/BtnTip");
    ASSERT_NE(tip, nullptr);
    // Presses the button through the pointer at its centre, so the whole path from touch to toast
    // is covered.
    engine::Vec2 press = engine::ReferenceCentreOf(*tip).value();
    engine::InjectedInput::PointerDown(press);
    engine.Step();
    engine::InjectedInput::PointerUp(press);
    engine.RunFrames(3);
    PanelTips* tips = UIManager::Instance()->GetUI<PanelTips>();
    ASSERT_TRUE(tips && tips->IsOpened());
    EXPECT_EQ(tips->Message(), LanguageConfig::GetText("NoAdsTip"));
    EXPECT_TRUE(puzzle->mUIGame->mBtnTip->Owner()->ActiveSelf());
}

TEST_F(EraseGameTest, HintAfterAWatchedRewardedAdAndNoneAfterClosingItEarly) {
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched);
        PuzzleErasePart* puzzle = StartLevel(1);
        ASSERT_NE(puzzle, nullptr);
        ScriptedBridge& bridge = ScriptedBridge::Get();
        // Holds the ad open until FinishReward, which lets the test look at the button while no
        // result has come in.
        bridge.rewardMode = ScriptedBridge::AdMode::Hold;
        // Counted relative to the state before the click, as the bridge is shared and the first
        // pass has already made a request.
        int requests = bridge.CountCalls("showRewardAd RV_Get_Tips -1");
        puzzle->mUIGame->mBtnTip->OnClick().Invoke();
        EXPECT_EQ(bridge.CountCalls("showRewardAd RV_Get_Tips -1"), requests + 1);
        engine.RunFrames(3);
        EXPECT_TRUE(puzzle->mUIGame->mBtnTip->Owner()->ActiveSelf()) << "nothing before the ad reports";
        bridge.FinishReward(watched);
        engine.RunFrames(2);
        // An ad closed early (watched false) keeps the button for another try; a watched one uses
        // it up. StartLevel brings it back for the second pass.
        EXPECT_EQ(puzzle->mUIGame->mBtnTip->Owner()->ActiveSelf(), !watched) << "the hint replaces the button";
        PanelTips* tips = UIManager::Instance()->GetUI<PanelTips>();
        // A panel that was never created counts as closed.
        EXPECT_FALSE(tips && tips->IsOpened()) << "an ad that showed raises no no-ads toast";
    }
}
