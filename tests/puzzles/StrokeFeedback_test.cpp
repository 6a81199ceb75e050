// Feedback and motion through the real game scene on a headless screen: a failed stroke's sound, shake, hand guide
// and one-stroke tip; the hand hidden while the finger is down; the settings button's second tap and its blocked
// look; frame sequences of the erase win's confetti and of the fade between levels.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/Scenes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InjectedInput.h"
#include "engine/io/Device.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Screen.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/ObjectPoint.h"
#include "foundation/PlayerData.h"
#include "foundation/flow/GameManager.h"
#include "puzzles/LevelFade.h"
#include "puzzles/PuzzleDrawPart.h"
#include "puzzles/PuzzleErasePart.h"
#include "quenbrollet-tool/EraseLevelCheck.h"
#include "support/DataDirFixture.h"
#include "ui/PanelSettings.h"
#include "ui/PanelTips.h"
#include "ui/UIManager.h"

using engine::Vec2;
using engine::Vec3;

namespace {
const std::filesystem::path kAssets = QB_SOURCE_ASSETS_DIR;

// A drawn frame's pixels (ARGB), copied.
struct FrameShot {
    int width = 0, height = 0;
    std::vector<Uint32> pixels;

    static FrameShot Of(const engine::Display& pDisplay) {
        FrameShot picture;
        SDL_Surface* frame = pDisplay.Frame();
        // Without a frame the picture stays empty, with zero width and height.
        if (!frame) return picture;
        picture.width = frame->w;
        picture.height = frame->h;
        picture.pixels.resize(static_cast<size_t>(frame->w) * static_cast<size_t>(frame->h));
        for (int y = 0; y < frame->h; ++y) {
            // The pitch is in bytes and can be larger than four times the width, so the row
            // address is worked out on bytes before the cast to 32-bit pixels. The copy is packed
            // without that padding, so pixel (x, y) is at y * width + x.
            auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch);
            std::copy(row, row + frame->w, picture.pixels.begin() + static_cast<long>(y) * frame->w);
        }
        return picture;
    }
    // Pixels of the rectangle (pixels, top-left origin) that differ from another picture of the same size.
    long Differing(const FrameShot& pOther, int pX, int pY, int pW, int pH) const {
        // Nothing is clipped: both pictures must have the same size and the rectangle must lie
        // inside them. In a picture 1080 wide, the pixel (40, 36) is read at 36 * 1080 + 40 =
        // 38920. One differing channel is enough to count a pixel.
        long count = 0;
        for (int y = pY; y < pY + pH; ++y)
            for (int x = pX; x < pX + pW; ++x)
                if (pixels[static_cast<size_t>(y * width + x)] != pOther.pixels[static_cast<size_t>(y * width + x)])
                    ++count;
        return count;
    }
    long Differing(const FrameShot& pOther) const { return Differing(pOther, 0, 0, width, height); }
    // Pixels of the whole picture that are not the colour c (0xRRGGBB).
    long NotOfColour(Uint32 pRgb) const {
        long count = 0;
        for (Uint32 p : pixels)
            if ((p & 0xFFFFFF) != pRgb) ++count;
        return count;
    }
};

class FeedbackTest : public DataDirEngineTest {
protected:
    FeedbackTest() {
        // The dummy driver is chosen before a level can start a sound, so the tests need no audio
        // device.
        audiotest::UseDummyAudioDriver();
        display = &OpenDisplay();
    }

    // Level number pLevel of the game, built and running.
    void StartLevel(GameKind pKind, int pLevel) {
        kind = pKind;
        // The order matters: the assets and the chosen game's overlay come first, then the scenes
        // are registered, and the level number is set before the scene loads, because the game
        // builds its level from it. It is a level number and not a level id: 25 plays id 1 again.
        engine::Resources::SetRoot(kAssets);
        engine::Resources::SetOverlay(kAssets / "Games" / (pKind == GameKind::Erase ? "erase" : "draw"));
        RegisterGameScenes(engine, pKind);
        GameManager::Instance();
        PlayerData::Instance()->SetCurrentLevel(pLevel);
        engine.Scenes().LoadSceneNow("Game");
        // The level is not there at once, so this waits for its picture. A failed wait leaves just
        // this helper, so a test that goes on to use the picture can still meet null.
        ASSERT_TRUE(engine.RunUntil([&] { return Picture() != nullptr; }, 60));
        engine.RunFrames(2);
    }
    // The overlay is set through a static call and would outlast this test; clearing it keeps one
    // game's files out of the next test.
    ~FeedbackTest() override { engine::Resources::SetOverlay({}); }

    PuzzleBase* Puzzle() const { return GameManager::Instance()->CurrentGame.Get(); }
    // The cast gives null when the other game is running or there is no puzzle yet. The helpers
    // below rely on that to tell the two games apart.
    PuzzleErasePart* ErasePuzzle() const { return dynamic_cast<PuzzleErasePart*>(Puzzle()); }
    PuzzleDrawPart* DrawPuzzle() const { return dynamic_cast<PuzzleDrawPart*>(Puzzle()); }
    // The object that carries the level's picture.
    engine::SceneObject* Picture() const {
        // Null until the level is built, which is what StartLevel polls for.
        if (PuzzleErasePart* erase = ErasePuzzle()) return erase->mLevel ? erase->mLevel->Owner() : nullptr;
        if (PuzzleDrawPart* draw = DrawPuzzle()) return draw->Level() ? draw->Level()->Owner() : nullptr;
        return nullptr;
    }
    // One visible guide is enough in the erase game. Visibility is taken through the parents, so a
    // guide under a hidden object does not count. The level must be running, as it is used without
    // a check.
    bool HandShows() const {
        if (PuzzleErasePart* erase = ErasePuzzle()) {
            for (engine::SceneObject* guide : erase->mLevel->GuideObjects())
                if (guide->ActiveInHierarchy()) return true;
            return false;
        }
        LevelDrawPart* level = DrawPuzzle()->Level();
        return level->mGobGuide && level->mGobGuide->ActiveInHierarchy();
    }
    // The voices sounding the wrong-stroke clip.
    static std::set<int> WrongVoices() {
        // Ids are returned instead of a count so that a later call can be compared with an earlier
        // one: a new id means a new sound, even if the first is still playing.
        std::set<int> ids;
        auto wrong = engine::AudioClip::Load("Audio/Wrong");
        for (const auto& voice : engine::AudioSystem::Get().Voices())
            if (voice.clip == wrong) ids.insert(voice.id);
        return ids;
    }
    static PanelTips* Toast() { return UIManager::Instance()->GetUI<PanelTips>(); }

    // A short scribble in the middle of the picture that wins no level; pEachFrame runs while the finger is down.
    void FailingStroke(const std::function<void()>& pWhileDown = nullptr) {
        // The stroke starts at the centre of the 1080 x 1920 reference screen and travels about
        // 135 units (40, 50 and 45), too little to win. The step after the down lets the game
        // handle it before pWhileDown looks at the state.
        engine::InjectedInput::PointerDown({540, 960});
        engine.Step();
        if (pWhileDown) pWhileDown();
        for (Vec2 p : {Vec2{580, 960}, Vec2{620, 990}, Vec2{580, 1010}})
            engine::InjectedInput::PointerMove(p);
        engine.Step();
        engine::InjectedInput::PointerUp({580, 1010});
        engine.Step(); // the lift, and the stroke judged at the end of its frame
    }
    void RunSeconds(float pSeconds) { engine.RunFrames(static_cast<int>(std::lround(pSeconds * 60))); }
    void Tap(const std::string& pPath) {
        engine::SceneObject* object = engine::FindObjectByPath(pPath);
        ASSERT_NE(object, nullptr) << pPath;
        // An object without a centre is tapped at (-1, -1), off the screen. The tap goes to
        // whatever lies on top at that spot, which need not be the named object; the settings test
        // uses this to hit the sheet's mask.
        Vec2 centre = engine::ReferenceCentreOf(*object).value_or(Vec2{-1, -1});
        engine::InjectedInput::PointerDown(centre);
        engine.Step();
        engine::InjectedInput::PointerUp(centre);
        engine.Step();
    }
    // Plays the level's answer.
    void WinLevel() {
        if (PuzzleErasePart* erase = ErasePuzzle()) {
            float progress = 0;
            // The stroke is planned from the bounds of the first erasable part's mask, so it fits
            // whatever cover the level has.
            engine::Rect cover = CoverBounds(erase->mLevel->ErasableParts().front()->Card()->Mask());
            ASSERT_TRUE(PlayCoverStroke(engine, *erase, cover, false, progress));
            return;
        }
        PuzzleDrawPart* draw = DrawPuzzle();
        std::vector<Vec2> path;
        // The hint line is in world space while injected events are in reference coordinates, so
        // each point goes through the main camera to the screen and from there to the reference.
        for (Vec3 p : draw->Level()->mLrdTip->Positions())
            path.push_back(engine::Screen::ScreenToReference(engine::WorldToScreenPoint(engine::Camera::Main(), p)));
        // Moves at most 3 canvas units apart, six a frame.
        engine::InjectedInput::PointerDown(path.front());
        engine.Step();
        int moves = 0;
        for (size_t i = 1; i < path.size(); ++i) {
            // A gap of 10 units gives 4 pieces of 2.5 each. The minimum of 1 keeps repeated
            // points, with a distance of zero, from dividing by zero below.
            int pieces = std::max(1, static_cast<int>(std::ceil(Vec2::Distance(path[i - 1], path[i]) / 3)));
            for (int k = 1; k <= pieces; ++k) {
                engine::InjectedInput::PointerMove(path[i - 1] + (path[i] - path[i - 1]) * (float(k) / float(pieces)));
                // The count runs on across the segments, so short ones share a frame. Six moves of
                // up to 3 units carry the finger at most 18 units a frame.
                if (++moves % 6 == 0) engine.Step();
            }
        }
        engine::InjectedInput::PointerUp(path.back());
        engine.Step();
        ASSERT_TRUE(draw->mIsWin);
    }

    GameKind kind = GameKind::Erase;
    engine::Display* display = nullptr;
};

struct FailCase {
    const char* name;
    GameKind kind;
    int level;
    engine::SystemLanguage language;
    // Whether the hand is expected to show both before the stroke and again after it has failed.
    bool handReturns;
    const char* tip; // the erase game's one-stroke tip after the first failed stroke; nullptr: none
};

// Levels 3 and 4 sit on either side of the limit for the hand. Level 25 plays the content of level
// 1 but expects no hand, so the level number decides and not the id.
const FailCase kFailCases[] = {
    {"erase_level1_en", GameKind::Erase, 1, engine::SystemLanguage::English, true, "Rub the cover away in one stroke"},
    {"erase_level3_zh", GameKind::Erase, 3, engine::SystemLanguage::Chinese, true, "一笔擦掉遮挡，中途别松手"},
    {"erase_level4_ja", GameKind::Erase, 4, engine::SystemLanguage::Japanese, false,
     "指を離さずに一気にこすって消そう"},
    {"erase_level25_en", GameKind::Erase, 25, engine::SystemLanguage::English, false,
     "Rub the cover away in one stroke"}, // level id 1 again, with no hand
    {"draw_level1", GameKind::Draw, 1, engine::SystemLanguage::English, true, nullptr},
    {"draw_level3", GameKind::Draw, 3, engine::SystemLanguage::English, true, nullptr},
    {"draw_level4", GameKind::Draw, 4, engine::SystemLanguage::English, false, nullptr},
    {"draw_level25", GameKind::Draw, 25, engine::SystemLanguage::English, false, nullptr}, // LevelDraw_1 again
};

class FailedStrokeTest : public FeedbackTest, public ::testing::WithParamInterface<FailCase> {};
} // namespace

TEST_P(FailedStrokeTest, SoundsShakesShowsTheHandOnTheFirstLevelsAndTipsOncePerLevel) {
    const FailCase& c = GetParam();
    engine::Device::SetLanguageOverride(c.language);
    StartLevel(c.kind, c.level);
    engine::SceneObject* picture = Picture();
    ASSERT_NE(picture, nullptr);
    // Taken before any stroke, so that the shake is measured from the true resting place.
    const Vec3 rest = picture->transform().localPosition;
    EXPECT_EQ(HandShows(), c.handReturns) << "the hand shows from the start on levels 1 to 3 only";
    EXPECT_TRUE(WrongVoices().empty());

    // Starts as true so that the check below also fails if the callback never ran.
    bool handWhileDown = true;
    FailingStroke([&] { handWhileDown = HandShows(); });
    ASSERT_FALSE(Puzzle()->mIsWin);
    EXPECT_FALSE(handWhileDown) << "the hand hides while the finger is down";
    const std::set<int> firstWrong = WrongVoices();
    EXPECT_EQ(firstWrong.size(), 1u) << "the wrong sound";
    EXPECT_EQ(HandShows(), c.handReturns);

    // A light shake of the picture, back at rest when it is over.
    float largest = 0;
    // These 12 frames, 0.2 s, keep the largest sideways offset instead of one sample, as the
    // picture swings through its rest position during the shake.
    for (int frame = 0; frame < 12; ++frame) {
        engine.Step();
        largest = std::max(largest, std::fabs(picture->transform().localPosition.x - rest.x));
    }
    // The two sizes are in different units: 16 canvas units at 1920 / 23 to the world unit are
    // about 0.19 world units. The peak must lie between a fifth of the punch and just over all of
    // it, so between 3.2 and 16.16 in the draw game.
    const float punch = c.kind == GameKind::Erase ? 0.19f : 16.0f;
    EXPECT_GT(largest, punch * 0.2f) << "the picture shakes";
    EXPECT_LE(largest, punch * 1.01f) << "lightly";
    // A whole shake length is run on top of the 12 frames above, so the shake is over whatever
    // part of it they covered.
    RunSeconds(PuzzleBase::kShakeSeconds);
    EXPECT_EQ(picture->transform().localPosition, rest);

    PanelTips* toast = Toast();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->IsOpened(), c.tip != nullptr);
    if (c.tip) {
        EXPECT_EQ(toast->mTxtTip->GetText(), c.tip);
        ErasablePicture* cover = ErasePuzzle()->mLevel->ErasableParts().front().Get();
        EXPECT_TRUE(cover->Card()->Enabled()) << "the tip's toast does not hold up the next stroke";
    }

    // The tip once per level; sound, shake and hand again each time.
    RunSeconds(2.0f); // the toast is gone
    // The toast must be closed here, or the later check could not tell a tip left over from the
    // first stroke from one shown again.
    ASSERT_FALSE(toast->IsOpened());
    FailingStroke();
    std::set<int> secondWrong = WrongVoices();
    // Voices of the first failure may still be listed, so they are taken out before counting. What
    // remains must be the one voice the second stroke started.
    for (int id : firstWrong)
        secondWrong.erase(id);
    EXPECT_EQ(secondWrong.size(), 1u) << "the wrong sound again";
    EXPECT_EQ(HandShows(), c.handReturns);
    EXPECT_FALSE(toast->IsOpened()) << "the tip shows after the first failed stroke of a level only";
    // Three frames in, the second shake is still under way, so the picture must be off its rest
    // position.
    engine.RunFrames(3);
    EXPECT_NE(picture->transform().localPosition, rest);
}

// The case names become part of the test names, where GoogleTest accepts letters, digits and
// underscores, and they must be unique within the list.
INSTANTIATE_TEST_SUITE_P(Levels, FailedStrokeTest, ::testing::ValuesIn(kFailCases),
                         [](const ::testing::TestParamInfo<FailCase>& pInfo) { return std::string(pInfo.param.name); });

TEST_F(FeedbackTest, ANewStrokeStopsTheShakeAtTheRestPosition) {
    StartLevel(GameKind::Erase, 5);
    engine::SceneObject* picture = Picture();
    const Vec3 rest = picture->transform().localPosition;
    FailingStroke();
    engine.RunFrames(2);
    // Makes sure the shake is really running; without this the check after the new touch would
    // also pass for a picture that had never moved.
    ASSERT_NE(picture->transform().localPosition, rest);
    engine::InjectedInput::PointerDown({540, 960});
    engine.Step();
    EXPECT_EQ(picture->transform().localPosition, rest) << "the stroke lands where the player sees the picture";
    engine::InjectedInput::PointerUp({540, 960});
    engine.Step();
}

TEST_F(FeedbackTest, ASecondTapOnTheSettingsButtonWhileTheSheetOpensIsIgnored) {
    StartLevel(GameKind::Erase, 5);
    Tap("UIRoot/PanelGame/BtnSettings");
    PanelSettings* settings = UIManager::Instance()->GetUI<PanelSettings>();
    ASSERT_TRUE(settings->IsOpened());
    EXPECT_TRUE(settings->IsSliding());
    Tap("UIRoot/PanelGame/BtnSettings"); // lands on the sheet's mask
    // The margin of 0.1 s lets the slide finish. Had the second tap closed the sheet or begun the
    // slide again, the opened, alpha or position checks that follow would show it.
    RunSeconds(PanelSettings::kSlideSeconds + 0.1f);
    EXPECT_TRUE(settings->IsOpened());
    EXPECT_FALSE(settings->IsSliding());
    EXPECT_FLOAT_EQ(settings->mCvsBg->Alpha(), 1.0f) << "the slide in was not restarted or reversed";
    EXPECT_FLOAT_EQ(settings->mRctBg->AnchoredPosition().y, 100.0f);
    int inList = 0;
    // Each comparison adds 0 or 1, so a panel entered twice in the open list would give 2.
    for (const auto& panel : UIManager::Instance()->OpenList())
        inList += panel.Get() == settings;
    EXPECT_EQ(inList, 1);

    Tap("UIRoot/PanelGame/BtnSettings"); // the sheet is open: the mask closes it
    RunSeconds(PanelSettings::kSlideSeconds + 0.1f);
    EXPECT_FALSE(settings->IsOpened());
}

namespace {
class BlockedSettingsTest : public FeedbackTest, public ::testing::WithParamInterface<GameKind> {};
} // namespace

TEST_P(BlockedSettingsTest, TheSettingsButtonLooksDisabledAndOpensNothingFromTheWinOn) {
    StartLevel(GetParam(), 5);
    PanelGame* game = Puzzle()->mUIGame.Get();
    engine::SceneObject* button = game->mBtnSettings->Owner();
    engine::AlphaGroup* look = button->GetComponent<engine::AlphaGroup>();
    ASSERT_NE(look, nullptr);
    EXPECT_FALSE(game->IsSettingsBlocked());
    EXPECT_FLOAT_EQ(look->Alpha(), 1.0f);
    // A second for the level's opening to settle, so that the picture taken next is a steady one
    // to compare with.
    RunSeconds(1.0f);
    const FrameShot before = FrameShot::Of(*display);

    WinLevel();
    engine.Step();
    EXPECT_TRUE(game->IsSettingsBlocked());
    EXPECT_FLOAT_EQ(look->Alpha(), PanelGame::kBlockedSettingsAlpha);
    const FrameShot won = FrameShot::Of(*display);
    // The button's 130 x 130 canvas units at (96, 92) from the top-left corner, on a 1080 x 1920 screen.
    EXPECT_GT(won.Differing(before, 40, 36, 112, 112), 112 * 112 / 2) << "the button looks different";
    Tap("UIRoot/PanelGame/BtnSettings");
    EXPECT_FALSE(UIManager::Instance()->GetUI<PanelSettings>()->IsOpened());

    // The block has to last beyond the moment of winning, so the tap is tried once more when the
    // result is up.
    ASSERT_TRUE(engine.RunUntil([&] { return game->mResult->Owner()->ActiveInHierarchy(); }, 300));
    EXPECT_TRUE(game->IsSettingsBlocked()) << "and under the result";
    Tap("UIRoot/PanelGame/BtnSettings");
    EXPECT_FALSE(UIManager::Instance()->GetUI<PanelSettings>()->IsOpened());
}

INSTANTIATE_TEST_SUITE_P(Games, BlockedSettingsTest, ::testing::Values(GameKind::Erase, GameKind::Draw),
                         [](const ::testing::TestParamInfo<GameKind>& pInfo) {
                             return std::string(pInfo.param == GameKind::Erase ? "erase" : "draw");
                         });

TEST_F(FeedbackTest, EraseWinThrowsConfettiOverThePictureAndPopsTheLabelIn) {
    StartLevel(GameKind::Erase, 5);
    WinLevel();
    PuzzleErasePart* puzzle = ErasePuzzle();
    ASSERT_TRUE(puzzle->mWinFx->ActiveInHierarchy());
    engine::SceneObject* label = engine::FindObjectByPath("UIRoot/PanelGame/Gob_Win/TxtWellDone");
    ASSERT_NE(label, nullptr);
    // Read straight after the win, while the label is still growing. It is checked again at full
    // size after the 24 frames of the loop below.
    EXPECT_LT(label->transform().localScale.x, 0.9f) << "the label pops in";

    // Frames 0.1 s apart: the pieces fly over the middle of the picture, below the label, where nothing else moves.
    std::vector<FrameShot> frames;
    for (int i = 0; i < 4; ++i) {
        frames.push_back(FrameShot::Of(*display));
        engine.RunFrames(6);
    }
    // Each picture is compared with the one before it, so confetti that appeared and then stood
    // still would fail. The band is 1080 x 500, or 540000 pixels, of which more than 2000 must
    // change between two pictures.
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_GT(frames[i].Differing(frames[i - 1], 0, 560, 1080, 500), 2000) << "frame " << i;
    EXPECT_FLOAT_EQ(label->transform().localScale.x, 1.0f) << "at full size once popped";
}

TEST_F(FeedbackTest, LevelsChangeThroughAShortFade) {
    StartLevel(GameKind::Erase, 5);
    WinLevel();
    PanelGame* game = Puzzle()->mUIGame.Get();
    ASSERT_TRUE(engine.RunUntil([&] { return game->mResult->Owner()->ActiveInHierarchy(); }, 300));
    PuzzleBase* won = Puzzle();
    // One more frame, so that the picture taken next has the result drawn and can serve as the
    // start of the fade.
    engine.Step();
    const FrameShot result = FrameShot::Of(*display);
    won->ToNext();
    ASSERT_NE(LevelFade::Current(), nullptr);

    // Covering: each frame a little more of the paper colour, the old level still underneath.
    std::vector<FrameShot> frames;
    // Twelve frames in all, during which the old puzzle must remain the current one. A change of
    // level before the screen is covered would be seen by the player.
    for (int i = 0; i < 3; ++i) {
        engine.RunFrames(4);
        frames.push_back(FrameShot::Of(*display));
        EXPECT_EQ(Puzzle(), won) << "frame " << i;
    }
    // The screen has 1080 x 1920 = 2073600 pixels, so about a quarter of them must change from one
    // picture to the next. A cover that came down in one jump would leave the later pairs alike.
    EXPECT_GT(frames[0].Differing(result), 500000);
    EXPECT_GT(frames[1].Differing(frames[0]), 500000);
    EXPECT_GT(frames[2].Differing(frames[1]), 500000);

    // Covered, the next level loads under the cover; then the cover lifts over the new level.
    ASSERT_TRUE(engine.RunUntil([&] { return Puzzle() && Puzzle() != won; }, 30));
    EXPECT_EQ(PlayerData::Instance()->CurrentLevel(), 6);
    // Taken as soon as the new puzzle is found: almost all pixels must have the paper colour, or
    // the swap would show.
    EXPECT_LT(FrameShot::Of(*display).NotOfColour(0xFFF8E7), 1000) << "the screen is covered when the level changes";
    // Six frames on, the cover must be partly gone. The last comparison then sets this picture
    // against the uncovered level, which tells a gradual lift from a sudden one.
    engine.RunFrames(6);
    const FrameShot lifting = FrameShot::Of(*display);
    EXPECT_GT(lifting.NotOfColour(0xFFF8E7), 100000);
    ASSERT_TRUE(engine.RunUntil([] { return LevelFade::Current() == nullptr; }, 30));
    engine.Step();
    EXPECT_GT(FrameShot::Of(*display).Differing(lifting), 100000) << "the cover fades away over frames";
}

TEST_F(FeedbackTest, TheFadeLiftsWhenNoLoadFollows) {
    StartLevel(GameKind::Erase, 5);
    LogCapture log;
    // The request does nothing, so no scene load ever comes to end the fade. The cover has to lift
    // by itself, or it would stay over the game for good.
    LevelFade::Run([] {});
    // Asked for while the first fade is still running. Its callback fails the test if it is ever
    // called, so it proves the request is dropped and not queued for later.
    LevelFade::Run([] { ADD_FAILURE() << "a second request while a fade runs is ignored"; });
    ASSERT_TRUE(engine.RunUntil([] { return LevelFade::Current() == nullptr; }, 60 * 4));
    EXPECT_TRUE(log.Contains("Level fade: no scene load followed the request; the cover lifts"));
}
