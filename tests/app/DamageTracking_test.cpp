// Scripted play of both games with every frame drawn by damage tracking checked against the same frame drawn
// whole: a stroke, the win, the result with its turning rays, continue and the level fade, the settings sheet
// sliding in and out, a toast.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Scenes.h"
#include "engine/render/Display.h"
#include "foundation/PlayerData.h"
#include "foundation/flow/GameManager.h"
#include "puzzles/LevelDrawPart.h"
#include "puzzles/PuzzleDrawPart.h"
#include "puzzles/PuzzleErasePart.h"
#include "quenbrollet-tool/EraseLevelCheck.h"
#include "quenbrollet-tool/HeadlessSession.h"
#include "ui/PanelSettings.h"
#include "ui/UIManager.h"
#include "ui/UIUtils.h"

namespace {

// The settings sheet in and out, then a toast, on the open level.
void SheetAndToast(engine::Engine& pEngine) {
    UIManager::Instance()->OpenUI<PanelSettings>();
    pEngine.RunFrames(30);
    UIManager::Instance()->CloseUI<PanelSettings>();
    pEngine.RunFrames(30);
    UIUtils::ShowTips("Saved");
    pEngine.RunFrames(110);
}

// The win, the result for a second and a half, continue and the next level's first frames.
void ResultAndContinue(engine::Engine& pEngine, int pLevel) {
    pEngine.RunUntil([&] { return PlayerData::Instance()->CurrentLevel() == pLevel + 1; }, 240);
    pEngine.RunFrames(130);
    GameManager::Instance()->LoadGame();
    pEngine.RunFrames(40);
}

void ExpectEveryFrameAsDrawnWhole(const engine::Display& pDisplay) {
    const auto& checked = pDisplay.DamageChecked();
    const auto& drawn = pDisplay.DrawnFrames();
    EXPECT_GT(checked.frames, 400u);
    EXPECT_EQ(checked.differing, 0u) << "first differing frame " << checked.firstDifferingFrame;
    // Tracking did its work: still frames drew nothing, small changes only their rectangles.
    EXPECT_GT(drawn.nothing, 20u);
    EXPECT_GT(drawn.rects, 50u);
}

struct DamageCheckOn {
    DamageCheckOn() { engine::Display::SetDamageTracking(true); }
};

TEST(DamageTrackingTest, EraseGameFramesMatchWholeFrames) {
    DamageCheckOn on;
    HeadlessSession session(QB_SOURCE_ASSETS_DIR, "erase");
    ASSERT_TRUE(session.IsOpen());
    engine::Engine& engine = session.GetEngine();
    session.GetDisplay().SetDamageCheck(true);
    RegisterGameScenes(engine, GameKind::Erase);
    auto puzzle = [] { return dynamic_cast<PuzzleErasePart*>(GameManager::Instance()->CurrentGame.Get()); };
    engine.Scenes().LoadSceneNow("Boot");
    engine.RunUntil([&] { return puzzle() && puzzle()->mLevel; }, 240);
    engine.RunFrames(10);
    SheetAndToast(engine);
    PuzzleErasePart* current = puzzle();
    ASSERT_TRUE(current && current->mLevel && !current->mLevel->ErasableParts().empty());
    engine::MaskEraser* card = current->mLevel->ErasableParts().front()->Card();
    ASSERT_NE(card, nullptr);
    const float step = engine::MaskEraser::kBaseBrushDiameter * 0.4f;
    std::vector<float> peaks;
    PlayPartStroke(engine, *current, PixelsToReference(*card, PartSweep(card->Mask(), step, step)), false, peaks);
    ResultAndContinue(engine, 1);
    ExpectEveryFrameAsDrawnWhole(session.GetDisplay());
}

TEST(DamageTrackingTest, DrawGameFramesMatchWholeFrames) {
    DamageCheckOn on;
    HeadlessSession session(QB_SOURCE_ASSETS_DIR, "draw");
    ASSERT_TRUE(session.IsOpen());
    engine::Engine& engine = session.GetEngine();
    session.GetDisplay().SetDamageCheck(true);
    RegisterGameScenes(engine, GameKind::Draw);
    auto puzzle = [] { return dynamic_cast<PuzzleDrawPart*>(GameManager::Instance()->CurrentGame.Get()); };
    engine.Scenes().LoadSceneNow("Boot");
    engine.RunUntil([&] { return puzzle() && puzzle()->Level(); }, 240);
    engine.RunFrames(10);
    SheetAndToast(engine);
    LevelDrawPart* level = puzzle() ? puzzle()->Level() : nullptr;
    ASSERT_TRUE(level && level->mLrdTip);
    std::vector<engine::Vec2> stroke;
    for (const engine::Vec3& p : level->mLrdTip->Positions())
        stroke.push_back(WorldToReference(p));
    session.PlayStroke(stroke);
    ResultAndContinue(engine, 1);
    ExpectEveryFrameAsDrawnWhole(session.GetDisplay());
}

} // namespace
