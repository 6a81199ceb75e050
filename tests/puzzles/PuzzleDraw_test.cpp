// The draw puzzle: the win rule, a won and a failed stroke through the game scene, the hint, the guide, the
// riddle's language, and a level without hit points.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/io/Prefab.h"
#include "engine/render/Sprite.h"
#include "foundation/EngineResourceLoaders.h"
#include "foundation/GameConfig.h"
#include "foundation/ResourceManager.h"
#include "foundation/SettingData.h"
#include "monetisation/ORVSDKManager.h"
#include "puzzles/DrawTestSupport.h"
#include "puzzles/RiddleText.h"
#include "support/ScriptedBridge.h"
#include "ui/PanelGame.h"
#include "ui/UIManager.h"

using engine::Vec3;

TEST(DrawWinRule, TouchedShareAndLengthBounds) {
    struct Case {
        int touched, count;
        float length, tip;
        bool wins;
        const char* why;
    };
    // The rows pin three conditions: at least the given share of points touched (0.5 here), a
    // length above 0.3 x tip, and a length below the larger of 4 x tip and tip + 1. For a tip of
    // 2.0 the length must lie between 0.6 and 8.0, for a tip of 0.2 between 0.06 and 1.2, both
    // ends excluded. A count of zero loses whatever else holds.
    const Case cases[] = {
        {5, 10, 1.5f, 2.0f, true, "half the points, length within bounds"},
        {4, 10, 1.5f, 2.0f, false, "below half the points"},
        {8, 10, 0.5f, 2.0f, false, "too short: not above 0.3 x 2.0"},
        {8, 10, 0.6f, 2.0f, false, "0.6 is not above 0.6"},
        {8, 10, 0.61f, 2.0f, true, "just above the lower bound"},
        {8, 10, 8.0f, 2.0f, false, "too long: not below 4 x 2.0"},
        {8, 10, 7.99f, 2.0f, true, "just below the upper bound"},
        {8, 10, 1.19f, 0.2f, true, "a short path's upper bound is tip + 1 = 1.2, not 0.8"},
        {8, 10, 1.2f, 0.2f, false, "1.2 is not below 1.2"},
        {0, 0, 1.0f, 1.0f, false, "no hit points: nothing wins"},
        {3, 0, 1.0f, 1.0f, false, "no hit points, whatever the touched count"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PuzzleDrawPart::IsWinningStroke(c.touched, c.count, c.length, c.tip, 0.5f), c.wins) << c.why;
}

namespace {
// The path moved sideways, square to the line from its first to its last point.
std::vector<Vec3> Beside(const std::vector<Vec3>& pPath, float pDistance) {
    // The direction comes from the first and last points alone, so the path must not be empty and
    // its ends must differ. Turning it a quarter turn gives the normal: a chord of (1, 0) gives
    // (0, 1), and a positive distance then moves the path up.
    Vec3 chord = (pPath.back() - pPath.front()).Normalized();
    Vec3 normal{-chord.y, chord.x, 0};
    std::vector<Vec3> out;
    for (auto& p : pPath)
        out.push_back(p + normal * pDistance);
    return out;
}

bool AllPointsShown(const LevelDrawPart& pLevel) {
    for (auto& point : pLevel.DrawPath())
        if (!point || !point->ActiveSelf()) return false;
    // An empty path returns false; otherwise a level without hit points would pass as having all
    // of them shown.
    return !pLevel.DrawPath().empty();
}
} // namespace

class DrawPuzzleTest : public DrawGameTest {};

TEST_F(DrawPuzzleTest, StrokeAlongTheHintPathWinsAndThePlayMovesToTheNextLevel) {
    BootIntoGame();
    LogCapture log;
    PuzzleDrawPart* puzzle = Puzzle();
    LevelDrawPart* level = puzzle->Level();
    Stroke(HintPath());
    ASSERT_TRUE(puzzle->mIsWin);
    EXPECT_TRUE(level->mGobWin->ActiveSelf());
    EXPECT_FALSE(level->mGobIdle->ActiveSelf());
    EXPECT_TRUE(puzzle->mWinFx->ActiveSelf());
    EXPECT_TRUE(puzzle->mUIGame->mGobWin->ActiveSelf()) << "the game screen's won state";
    EXPECT_FALSE(level->mGobGuide->ActiveSelf());
    EXPECT_FALSE(level->mLrdTip->Owner()->ActiveSelf());
    EXPECT_TRUE(log.Contains("[ORVSDKNative] logEvent : draw_line , _key : Level , _value : 1"));
    EXPECT_TRUE(log.Contains("[ORVSDKNative] LevelEnd _level : 1 , _stageResult : StageSucc"));
    EXPECT_EQ(PlayerData::Instance()->CurrentLevel(), 1) << "the level advances 0.5 s after the win";

    ASSERT_TRUE(engine.RunUntil([] { return PlayerData::Instance()->CurrentLevel() == 2; }, 60));
    EXPECT_EQ(SaveFileJson()["PlayerData"]["mCurrentLevel"], 2) << "saved at once";
    EXPECT_TRUE(log.Contains("Game screen: level 1 pays")) << "the result";
    puzzle->mUIGame->OnClickNext(); // the result's continue, then the fade to the next level
    // Puzzle() can be null between levels, so it is checked before its level is asked for. Waiting
    // for a different puzzle that already has a level avoids reading the old one. The old pointer
    // is just compared here, not followed.
    ASSERT_TRUE(engine.RunUntil([&] { return Puzzle() && Puzzle() != puzzle && Puzzle()->Level(); }, 30));
    EXPECT_TRUE(log.Contains("[ORVSDKNative] LevelStart _level : 2"));
    EXPECT_EQ(Puzzle()->Level()->Owner()->Name(), "LevelDraw_2");
}

// The win picture is rasterised ahead once the level is on screen, and the next level's first picture after a win,
// both at the size the shown picture is drawn at.
TEST_F(DrawPuzzleTest, WinPictureAndTheNextLevelsFirstPictureAreRasterisedAhead) {
    BootIntoGame();
    // Loading a sprite does not by itself make it ready: it must be preparing or already hold
    // raster bytes. That is why this helper can load the next level's picture and still return
    // false for it before the win.
    auto ready = [](const std::string& pPath) {
        auto sprite = ResourceManager::Instance()->LoadRes<engine::Sprite>(pPath);
        return sprite && (sprite->IsPreparing() || sprite->RasterBytes() > 0);
    };
    LevelDrawPart* level = Puzzle()->Level();
    auto* idle = level->mGobIdle->GetComponent<engine::Image>();
    ASSERT_TRUE(idle && idle->GetSprite());
    // The scale at which the first picture was really drawn. The picture prepared for the next
    // level is asked for at this same scale further down.
    const float drawnAt = idle->GetSprite()->LastScale();
    ASSERT_GT(drawnAt, 0);
    // The delay is turned into frames at 60 a second, with two more to make up for the cast
    // rounding down and to let the work start.
    engine.RunFrames(static_cast<int>(PuzzleDrawPart::kWinPictureDelaySeconds * 60) + 2);
    EXPECT_TRUE(ready("Image/LevelDraw/1/win"));
    EXPECT_FALSE(ready("Image/LevelDraw/2/idle"));
    Stroke(HintPath());
    ASSERT_TRUE(Puzzle()->mIsWin);
    engine.RunFrames(static_cast<int>(PuzzleDrawPart::kNextPictureDelaySeconds * 60) + 2);
    EXPECT_TRUE(ready("Image/LevelDraw/2/idle"));
    auto next = ResourceManager::Instance()->LoadRes<engine::Sprite>("Image/LevelDraw/2/idle");
    const SDL_Surface* raster = next->RasterFor(drawnAt);
    ASSERT_TRUE(raster);
    // A raster made at another scale would have a different width. A picture 300 units wide drawn
    // at 1.5 must give 450 pixels.
    EXPECT_EQ(raster->w, static_cast<int>(std::lround(next->Size().x * drawnAt)));
}

TEST_F(DrawPuzzleTest, StrokeBesideThePathFailsAndLeavesTheLevelPlayable) {
    BootIntoGame();
    LogCapture log;
    PuzzleDrawPart* puzzle = Puzzle();
    LevelDrawPart* level = puzzle->Level();
    // The stroke has the shape and length of the hint but lies 1.5 world units to its side, so it
    // fails for the points it misses and not for its length.
    Stroke(Beside(HintPath(), 1.5f));
    EXPECT_FALSE(puzzle->mIsWin);
    EXPECT_TRUE(AllPointsShown(*level)) << "touched points show again";
    EXPECT_TRUE(level->mGobIdle->ActiveSelf());
    EXPECT_FALSE(level->mGobWin->ActiveSelf());
    EXPECT_FALSE(puzzle->mUIGame->mGobWin->ActiveSelf());
    EXPECT_TRUE(log.Contains("[ORVSDKNative] logEvent : draw_line , _key : Level , _value : 1"))
        << "every stroke is logged";
    EXPECT_FALSE(log.Contains("LevelEnd"));

    std::vector<Vec3> hint = HintPath();
    // Integer division gives the first third of the points: 20 points would give 6. The full hint
    // path follows on the same puzzle, which shows that neither failure left anything behind that
    // stops a win.
    Stroke(std::vector<Vec3>(hint.begin(), hint.begin() + static_cast<long>(hint.size() / 3)));
    EXPECT_FALSE(puzzle->mIsWin) << "a third of the path touches too few points";
    Stroke(hint);
    EXPECT_TRUE(puzzle->mIsWin) << "still playable after failed strokes";
}

TEST_F(DrawPuzzleTest, BoughtHintShowsTheBlinkingLineAndHidesTheHintButtonForTheLevel) {
    BootIntoGame();
    PuzzleDrawPart* puzzle = Puzzle();
    LevelDrawPart* level = puzzle->Level();
    EXPECT_FALSE(level->mLrdTip->Owner()->ActiveSelf()) << "hidden until bought";
    puzzle->TipAdSucceed();
    EXPECT_TRUE(level->mLrdTip->Owner()->ActiveSelf());
    EXPECT_FALSE(puzzle->mUIGame->mBtnTip->Owner()->ActiveSelf());
    // Read before any further frame runs, so this is the alpha at the start of the fade. After 24
    // frames, 0.4 s, half of it is left. After 48 more, 1.2 s in all, the line is 0.4 s into
    // fading back and at half again.
    float alpha = level->mLrdTip->MaterialColor().a;
    engine.RunFrames(24); // 0.4 s of the 0.8 s fade
    EXPECT_NEAR(level->mLrdTip->MaterialColor().a, alpha * 0.5f, 0.05f);
    engine.RunFrames(48);
    EXPECT_NEAR(level->mLrdTip->MaterialColor().a, alpha * 0.5f, 0.05f) << "fading back";
    Stroke(Beside(HintPath(), 1.5f));
    EXPECT_TRUE(level->mLrdTip->Owner()->ActiveSelf()) << "the hint stays after a failed stroke";
    EXPECT_FALSE(puzzle->mUIGame->mBtnTip->Owner()->ActiveSelf());
}

TEST_F(DrawPuzzleTest, GuideShowsOnLevelNumbersOneToThreeOnly) {
    // Level number 25 plays id 1 again (the list has 24 ids), the level object with a guide.
    PlayerData::Instance()->SetCurrentLevel(25);
    BootIntoGame();
    EXPECT_EQ(Puzzle()->Level()->Owner()->Name(), "LevelDraw_1");
    EXPECT_FALSE(Puzzle()->Level()->mGobGuide->ActiveSelf());
}

TEST_F(DrawPuzzleTest, RiddleShowsInThePlayersLanguage) {
    // The override is set before the boot so that the riddle is in Chinese as soon as the level is
    // built. The changes of language in the loop below need an explicit Refresh to reach the
    // label.
    engine::Device::SetLanguageOverride(engine::SystemLanguage::Chinese);
    BootIntoGame();
    auto* riddle = Puzzle()->Level()->Owner()->GetComponentInChildren<RiddleText>();
    ASSERT_NE(riddle, nullptr);
    auto* label = riddle->Owner()->GetComponent<engine::Text>();
    EXPECT_EQ(label->GetText(), "给风筝画上线");
    EXPECT_FALSE(UIManager::Instance()->Owner()->Find("PanelGame/RiddleBanner")->ActiveSelf())
        << "the game screen's own riddle banner makes way";

    const std::pair<engine::SystemLanguage, const char*> cases[] = {
        {engine::SystemLanguage::Japanese, "たこの糸をかこう"},
        {engine::SystemLanguage::English, "Draw the kite's string"},
    };
    for (const auto& [language, text] : cases) {
        engine::Device::SetLanguageOverride(language);
        riddle->Refresh();
        EXPECT_EQ(label->GetText(), text);
    }
}

TEST_F(DrawPuzzleTest, LevelWithoutHitPointsLogsAnErrorAndNoStrokeWins) {
    TempDir overlay;
    // The temporary overlay gets its own copy of the draw game's config beside the altered level
    // file.
    WriteFileText(overlay.Path() / "Config" / "GameConfig.json",
                  ReadFileText(SourceAssets() / "Games" / "draw" / "Config" / "GameConfig.json"));
    auto level = nlohmann::json::parse(ReadFileText(SourceAssets() / "Games/draw/LevelDraw/LevelDraw_1.json"));
    // Just the children of DrawPath are emptied. The hint line stays in the level, so the usual
    // stroke along it can still be played.
    for (auto& child : level["children"])
        if (child["name"] == "DrawPath") child["children"] = nlohmann::json::array();
    WriteFileText(overlay.Path() / "LevelDraw" / "LevelDraw_1.json", level.dump());
    UseOverlay(overlay.Path());
    BootIntoGame();
    LogCapture log;
    Stroke(HintPath());
    EXPECT_FALSE(Puzzle()->mIsWin);
    EXPECT_TRUE(log.ContainsError("Draw level has no hit points: no stroke can win it"));
}

TEST_F(DrawPuzzleTest, RemoteLevelListKeepsOnlyIdsWithADrawLevel) {
    // Set before the boot so that the list is in place when the game starts. 999 has no draw level
    // and is dropped, while the remaining ids keep their order, so level number 1 plays id 2.
    ScriptedBridge::Get().remote["LevelList"] = "2, 999, 1";
    BootIntoGame();
    EXPECT_EQ(GameConfig::Instance()->LevelList, (std::vector<int>{2, 1}));
    EXPECT_NE(Puzzle()->Level()->Owner()->Name().find("LevelDraw_2"), std::string::npos); // level 1 plays id 2
}
