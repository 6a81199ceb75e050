// The draw-level editor: level numbers that wrap and persist, a stroke that becomes the level's hint, saving the
// level object and loading it back, the level-number input.
#include <gtest/gtest.h>

#include <climits>

#include "app/DrawScenes.h"
#include "engine/io/Prefab.h"
#include "engine/io/SettingsStore.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/CircleCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/ObjectPoint.h"
#include "foundation/GameConfig.h"
#include "puzzles/DrawComponents.h"
#include "puzzles/DrawTestSupport.h"
#include "puzzles/editor/DrawLevelEditor.h"

using engine::Vec3;

namespace {
// Runs the editor scene on a headless display and compares what it builds, stores and writes with
// fixed expectations. A test picks the level by storing the edit level first, then opens the
// scene, since the editor reads that stored number as it loads. Strokes come from injected pointer
// input, and their result is read back from the editor's current level object. Replaced objects
// leave at the end of a frame, so checks after a level change or a stroke first step the engine.
// The stored number outlives a scene load, which the restart test relies on.
class DrawLevelEditorTest : public DrawGameTest {
protected:
    // An empty save root opens an editor that refuses to save, so a test that saves has to pass a
    // folder. A second call loads the scene again and builds a new editor.
    void OpenEditor(const std::filesystem::path& pSaveRoot = {}) {
        RegisterDrawEditorScene(engine, pSaveRoot);
        engine.Scenes().LoadSceneNow(kDrawEditorScene);
        engine.RunFrames(2);
    }
    // Looks the editor up on each call instead of caching it, because loading the scene again
    // replaces the object. Null before the scene is open.
    DrawLevelEditor* Editor() {
        engine::SceneObject* object = engine.GetWorld().FindRoot("DrawLevelEditor");
        return object ? object->GetComponent<DrawLevelEditor>() : nullptr;
    }
    // Needs an open editor, as the result of Editor() is used unchecked; an editor without a level
    // gives an empty name.
    std::string LevelName() { return Editor()->Level() ? Editor()->Level()->Owner()->Name() : ""; }
    // A straight smooth-mode stroke of 20 points: the down point, 18 resampled points 0.05 apart, the up point.
    void StrokeOfTwentyPoints() {
        // The stroke is 0.93 long, so the resampled points run from -1.95 to -1.10 (18 steps of
        // 0.05). The remaining 0.03 is short of another step, and the up point at -1.07 makes the
        // twentieth. Ending between two steps keeps rounding from changing the count.
        Stroke({{-2, 0, 0}, {-1.07f, 0, 0}});
        ASSERT_EQ(Editor()->mDrawer->LinePositions().size(), 20u);
    }
};

// A level list of ten levels over the draw game's assets.
class TenLevels {
public:
    // Has to be created after the fixture, whose constructor sets the draw game's overlay that
    // this one replaces.
    TenLevels() {
        nlohmann::json config = {{"LevelList", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {"TipPointSize", 50}};
        WriteFileText(mOverlay.Path() / "Config" / "GameConfig.json", config.dump());
        engine::Resources::SetOverlay(mOverlay.Path());
    }
    // Puts the game's own overlay back while mOverlay still exists, so resources no longer point
    // into the temporary folder when that member is destroyed.
    ~TenLevels() { engine::Resources::SetOverlay(SourceAssets() / "Games" / "draw"); }

private:
    TempDir mOverlay;
};
} // namespace

TEST_F(DrawLevelEditorTest, LevelNumbersWrapIntoTheLevelList) {
    TenLevels ten;
    EXPECT_EQ(DrawLevelEditor::CurrentEditLevel(), 1) << "1 when nothing is stored";
    struct Case {
        int set, stored;
        const char* why;
    };
    // The expected values follow ((set - 1) mod 10) + 1 with a non-negative remainder: 13 gives 12
    // mod 10 + 1 = 3, and -10 gives -11 mod 10 = 9, so 10. For INT_MIN the subtraction needs a
    // wider type than int.
    const Case cases[] = {
        {0, 10, "last on level 1"},
        {11, 1, "next on level 10"},
        {13, 3, "typed 13 of 10"},
        {-9, 1, "1 - count is the lowest number the rule covers"},
        {10, 10, "the last level itself"},
        {-10, 10, "below 1 - count still wraps"},
        {INT_MIN, 2, "the lowest number wraps without overflow"},
        {INT_MAX, 7, "the highest number wraps"},
    };
    for (const Case& c : cases) {
        DrawLevelEditor::SetCurrentEditLevel(c.set);
        EXPECT_EQ(DrawLevelEditor::CurrentEditLevel(), c.stored) << c.why;
    }
}

// A stored edit level at the 32-bit limits (a hand-edited settings file) steps and maps into the list without
// overflow.
TEST_F(DrawLevelEditorTest, StoredEditLevelsAtTheLimitsStepWithoutOverflow) {
    TenLevels ten;
    for (int stored : {INT_MIN, INT_MAX}) {
        SCOPED_TRACE(stored);
        // Writes to the store directly, because SetCurrentEditLevel would wrap the number before
        // storing it.
        engine::SettingsStore::SetInt(DrawLevelEditor::kEditLevelKey, stored);
        // The wide type keeps INT_MIN - 1 in range, and adding 10 turns C++'s negative remainder
        // into an index: INT_MIN gives -9, then 1, so id 2. The list holds 1 to 10 in order, hence
        // id = index + 1.
        const long long index = ((static_cast<long long>(stored) - 1) % 10 + 10) % 10;
        EXPECT_EQ(DrawLevelEditor::CurrentLevelID(), index + 1) << "ids 1 to 10";
    }
}

TEST_F(DrawLevelEditorTest, LastAndNextWrapAndTheEditedLevelSurvivesARestart) {
    DrawLevelEditor::SetCurrentEditLevel(24);
    OpenEditor();
    EXPECT_EQ(LevelName(), "LevelDraw_24");
    EXPECT_EQ(Editor()->mIpfLevel->GetText(), "24");
    Editor()->OnClickNext();
    engine.Step();
    EXPECT_EQ(LevelName(), "LevelDraw_1");
    Editor()->OnClickLast();
    // Two clicks within one frame step from 1 to 24 and on to 23, so two levels are replaced
    // before the engine runs; the count of one below shows that neither stays behind.
    Editor()->OnClickLast();
    engine.Step();
    EXPECT_EQ(LevelName(), "LevelDraw_23");
    EXPECT_EQ(engine.GetWorld().FindRoot("EditorCanvas")->GetComponentsInChildren<LevelDrawPart>().size(), 1u)
        << "the previous level goes";

    // Stands in for the restart: the editor opened next has to find 23 in the saved settings.
    engine::SettingsStore::Reload();
    OpenEditor();
    EXPECT_EQ(LevelName(), "LevelDraw_23");
    EXPECT_EQ(nlohmann::json::parse(ReadFileText(SettingsPath()))["ints"]["mCurrentEditLevel"], 23);
}

TEST_F(DrawLevelEditorTest, TypedLevelNumberLoadsThatLevelAndOtherTextIsIgnored) {
    OpenEditor();
    engine::InputField* input = Editor()->mIpfLevel.Get();
    ASSERT_EQ(input->GetText(), "1");
    // Clicking the field and typing replaces the shown number instead of appending to it.
    std::optional<engine::Vec2> centre = engine::ReferenceCentreOf(*input->Owner());
    ASSERT_TRUE(centre);
    engine::InjectedInput::PointerDown(*centre);
    engine::InjectedInput::PointerUp(*centre);
    engine.Step();
    ASSERT_TRUE(input->IsFocused());
    engine::InjectedInput::Text("7");
    engine::InjectedInput::EndEdit();
    engine.RunFrames(2);
    EXPECT_EQ(LevelName(), "LevelDraw_7");
    EXPECT_EQ(input->GetText(), "7");
    // Text that is no number leaves both the loaded level and the stored edit level at 7.
    input->SetText("seven");
    Editor()->OnClickLoad();
    engine.Step();
    EXPECT_EQ(LevelName(), "LevelDraw_7");
    EXPECT_EQ(DrawLevelEditor::CurrentEditLevel(), 7);
}

TEST_F(DrawLevelEditorTest, StrokeBecomesTheHintLengthAndHitPointsAtEveryEighthPoint) {
    OpenEditor();
    LevelDrawPart* level = Editor()->Level();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->mLrdTip->Owner()->ActiveSelf()) << "the current hint shows while editing";
    EXPECT_TRUE(level->mGobWin->ActiveSelf()) << "the solved picture blinks over the unsolved one";
    StrokeOfTwentyPoints();
    engine.Step(); // the replaced hit points go at the end of the frame
    std::vector<Vec3> stroke = Editor()->mDrawer->LinePositions();
    // The length equals 20 points times the 0.05 spacing, not the 0.93 between the stroke's ends.
    EXPECT_FLOAT_EQ(level->TipLength(), 1.0f);
    EXPECT_EQ(level->mLrdTip->Positions(), stroke);
    ASSERT_EQ(level->DrawPath().size(), 4u);
    // Indices 0, 8 and 16 are the eighth-point steps; 19 is the stroke's last point, marked
    // although it is no multiple of 8. The child count below also proves that the old hit points
    // left the container.
    const size_t markers[] = {0, 8, 16, 19};
    ASSERT_EQ(level->mCtnDrawPath->ChildCount(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        engine::SceneObject* point = level->DrawPath()[k].Get();
        EXPECT_EQ(point->Name(), "Points_" + std::to_string(k));
        EXPECT_EQ(point->Layer(), engine::Layers::CorrectPoint);
        EXPECT_EQ(point->GetComponent<engine::Image>()->SpritePath(), LevelDrawPart::kHitPointSprite) << "a dot";
        EXPECT_FLOAT_EQ(point->GetComponent<engine::CircleCollider>()->Radius(), GameConfig::Instance()->TipPointSize);
        Vec3 at = point->WorldPosition();
        EXPECT_NEAR(at.x, stroke[markers[k]].x, 1e-3) << "marker " << k;
        EXPECT_NEAR(at.y, stroke[markers[k]].y, 1e-3) << "marker " << k;
    }
}

TEST_F(DrawLevelEditorTest, SavedLevelLoadsBackAsTheSameLevel) {
    TempDir saveRoot;
    // Chosen before opening, so the editor loads level 4 and the saved file carries that number.
    DrawLevelEditor::SetCurrentEditLevel(4);
    OpenEditor(saveRoot.Path());
    StrokeOfTwentyPoints();
    ASSERT_TRUE(Editor()->OnClickSave());
    std::filesystem::path file = saveRoot.Path() / "Games/draw/LevelDraw/LevelDraw_4.json";
    ASSERT_TRUE(std::filesystem::exists(file));

    LevelDrawPart* edited = Editor()->Level();
    // Builds the copy straight from the file's text, so the comparison covers what was written. It
    // shares the edited level's parent, which makes the world positions comparable.
    engine::SceneObject* copy =
        engine::Prefab::Instantiate(nlohmann::json::parse(ReadFileText(file)), Editor()->mCtnLevel.Get(), "saved");
    ASSERT_NE(copy, nullptr);
    auto* loaded = copy->GetComponent<LevelDrawPart>();
    EXPECT_NEAR(loaded->TipLength(), edited->TipLength(), 1e-4);
    EXPECT_EQ(loaded->mDrawColor, edited->mDrawColor);
    ASSERT_EQ(loaded->mLrdTip->Positions().size(), edited->mLrdTip->Positions().size());
    for (size_t i = 0; i < edited->mLrdTip->Positions().size(); ++i)
        EXPECT_NEAR(Vec3::Distance(loaded->mLrdTip->Positions()[i], edited->mLrdTip->Positions()[i]), 0, 1e-3);
    ASSERT_EQ(loaded->DrawPath().size(), 4u);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(Vec3::Distance(loaded->DrawPath()[k]->WorldPosition(), edited->DrawPath()[k]->WorldPosition()), 0,
                    1e-2);
    EXPECT_FALSE(loaded->mLrdTip->Owner()->ActiveSelf()) << "saved as the game loads it: hint line off";
    EXPECT_FALSE(loaded->mGobWin->ActiveSelf());
    EXPECT_FLOAT_EQ(loaded->mGobWin->GetComponent<engine::AlphaGroup>()->Alpha(), 1);
    EXPECT_EQ(loaded->DrawPath()[0]->GetComponent<engine::Image>()->GetColor().a, GameConfig::Instance()->TipPointAlpha)
        << "hit points take the game's look again";
    EXPECT_TRUE(edited->mLrdTip->Owner()->ActiveSelf()) << "the editor's preview goes on";

    // The editor itself sees the saved level when it loads it again.
    Editor()->LoadLevel();
    engine.Step();
    EXPECT_FLOAT_EQ(Editor()->Level()->TipLength(), 1.0f);
}

TEST_F(DrawLevelEditorTest, SavingWithoutAnAssetsFolderIsRefused) {
    // No save root is given, so saving returns false and logs the reason.
    OpenEditor();
    LogCapture log;
    EXPECT_FALSE(Editor()->OnClickSave());
    EXPECT_TRUE(log.ContainsError("Editor: saving needs --assets naming the assets folder to write into"));
}

// Surrounding spaces and a minus sign are accepted, since numbers below 1 wrap later. Trailing
// letters, empty text and a value beyond int give no number, which the editor treats as nothing
// typed.
TEST(DrawLevelNumber, ParsesWholeDecimalNumbersOnly) {
    EXPECT_EQ(ParseLevelNumber(" 13 "), 13);
    EXPECT_EQ(ParseLevelNumber("-4"), -4);
    EXPECT_EQ(ParseLevelNumber("1x"), std::nullopt);
    EXPECT_EQ(ParseLevelNumber(""), std::nullopt);
    EXPECT_EQ(ParseLevelNumber("99999999999"), std::nullopt);
}
