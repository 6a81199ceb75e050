// The result block as a player sees it, headless at 1080x1920: its entrance and turning rays in frame sequences,
// the dimmed backdrop kept bit for bit, and the rules for the toast, the count-up and the flying coins.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/FrameProfile.h"
#include "engine/io/Device.h"
#include "engine/ui/BackdropCache.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/PlayerData.h"
#include "ui/GameCanvasFixture.h"
#include "ui/PanelGame.h"
#include "ui/PanelTips.h"
#include "ui/PanelTopBar.h"
#include "ui/ResultPart.h"
#include "ui/UIUtils.h"
#include "ui/widgets/LangText.h"
#include "ui/widgets/LanguageConfig.h"

namespace {

struct EnglishTexts {
    EnglishTexts() { engine::Device::SetLanguageOverride(engine::SystemLanguage::English); }
    ~EnglishTexts() { engine::Device::SetLanguageOverride(std::nullopt); }
};

// A rectangle in reference units (from the top-left, y down).
struct Area {
    float x0, y0, x1, y1;
    bool Overlaps(const Area& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

using Frame = std::vector<uint32_t>;

class ResultScreenTest : private EnglishTexts, public GameCanvasTest {
protected:
    ResultScreenTest() : GameCanvasTest(1080, 1920) {}

    // The game screen at the level, won, with the result shown (the native switch is off by default).
    void ShowResult(int pLevel) {
        PlayerData::Instance()->SetCurrentLevel(pLevel);
        PlayerData::Instance()->SetDiamond(100);
        topBar = manager->OpenUI<PanelTopBar>();
        game = manager->OpenUI<PanelGame>();
        game->SetTipText("Where is the cat hiding?");
        game->DelClickNext = [this] { ++nextCalls; };
        game->ShowWin(true);
        game->ShowOver();
    }
    ResultPart* Result() const { return game->mResult.Get(); }

    Frame Draw() {
        display->RenderFrame();
        return Shown();
    }
    // The frame last drawn.
    Frame Shown() {
        SDL_Surface* s = display->Frame();
        Frame pixels;
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
            pixels.insert(pixels.end(), row, row + s->w);
        }
        return pixels;
    }
    // Pixels that differ between two frames within rows pY0..pY1 (all columns).
    static long Differing(const Frame& a, const Frame& b, int pY0, int pY1) {
        long count = 0;
        for (size_t i = static_cast<size_t>(pY0) * 1080; i < static_cast<size_t>(pY1) * 1080; ++i)
            count += a[i] != b[i];
        return count;
    }
    Area AreaOf(engine::SceneObject* pObject) {
        engine::Vec2 centre = ReferencePointOf(pObject);
        engine::Rect r = engine::RectTransform::Of(pObject)->GetRect();
        return {centre.x - r.w / 2, centre.y - r.h / 2, centre.x + r.w / 2, centre.y + r.h / 2};
    }
    engine::BackdropCache* Backdrop() const { return Result()->mGobDim->GetComponent<engine::BackdropCache>(); }

    PanelTopBar* topBar = nullptr;
    PanelGame* game = nullptr;
    int nextCalls = 0;
};

} // namespace

TEST_F(ResultScreenTest, TheBlockFadesAndRisesIntoPlaceInThreeTenthsOfASecond) {
    ShowResult(2);
    engine::SceneObject* button = Result()->mBtnContinueOnly->Owner();
    std::vector<Frame> frames;
    std::vector<float> heights;
    for (int i = 0; i < 6; ++i) { // frames 0, 4, ... 20: the last one past the 18 frames of the entrance
        frames.push_back(Draw());
        heights.push_back(ReferencePointOf(button).y);
        engine.RunFrames(4);
    }
    // Rising (smaller y) frame after frame while it enters, the block's pixels changing each time.
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(heights[i], heights[i - 1]);
        EXPECT_GT(Differing(frames[i], frames[i - 1], 900, 1300), 10000);
    }
    EXPECT_FALSE(Result()->IsEntering()) << "the entrance takes 0.3 s";
    const float rest = heights.back();
    EXPECT_NEAR(heights.front() - rest, ResultPart::kEntranceRise, 1);
    // At rest the button does not move; only the rays above it turn.
    engine.RunFrames(4);
    EXPECT_EQ(ReferencePointOf(button).y, rest);
    EXPECT_EQ(Differing(Draw(), frames.back(), 1040, 1100), 0);
}

TEST_F(ResultScreenTest, TheRollersContinueButtonNeverShowsAFrameWithoutItsLabel) {
    ShowResult(4);
    engine::SceneObject* button = Result()->mBtnContinue->Owner();
    auto* label = button->Find("Label")->GetComponent<engine::Text>();
    const std::string expected = LanguageConfig::GetText(label->Owner()->GetComponent<LangText>()->Key);
    ASSERT_FALSE(expected.empty());
    int shownFrames = 0;
    for (int frame = 0; frame < 120; ++frame) {
        engine.Step(); // updates, then draws what it shows
        if (!button->ActiveInHierarchy()) continue;
        ++shownFrames;
        EXPECT_EQ(label->GetText(), expected) << "frame " << frame;
    }
    EXPECT_GT(shownFrames, 0) << "it appears after 1.5 s";
}

TEST_F(ResultScreenTest, RaysTurnOverABackdropThatIsPutBackBitForBit) {
    ShowResult(2);
    RunSeconds(0.5); // entered
    Frame before = Draw();
    engine.RunFrames(8);
    Frame after = Draw();
    // The rays' lower part (below the payout, above the button) moves; the dimmed scene below the block stands.
    EXPECT_GT(Differing(before, after, 850, 940), 500);
    EXPECT_EQ(Differing(before, after, 1200, 1900), 0);
    EXPECT_GT(Backdrop()->Hits(), 0) << "the still backdrop is put back, not drawn";

    // The kept backdrop gives the very pixels of a frame drawn whole.
    Frame kept = Draw();
    Backdrop()->SetEnabled(false);
    Frame whole = Draw();
    EXPECT_EQ(Differing(kept, whole, 0, 1920), 0);
    Backdrop()->SetEnabled(true);

    // A change under the dim is drawn at once.
    Draw();
    game->SetTipText("Find the hidden key");
    engine.Step();
    Frame changed = Draw();
    EXPECT_GT(Differing(changed, kept, 150, 450), 100);
    Backdrop()->SetEnabled(false);
    EXPECT_EQ(Differing(changed, Draw(), 0, 1920), 0);
}

TEST_F(ResultScreenTest, AChangingSceneUnderTheDimIsNotCopiedEachFrameAndIsKeptOnceItStands) {
    ShowResult(2);
    RunSeconds(0.5);
    const int copies = Backdrop()->Copies();
    for (int i = 0; i < 6; ++i) {
        game->SetTipText("Where is the cat hiding? " + std::to_string(i));
        engine.Step();
    }
    EXPECT_LE(Backdrop()->Copies(), copies + 1) << "a scene that keeps changing is drawn, not copied too";
    // Bit for bit what a whole frame draws.
    Frame changing = Shown();
    Backdrop()->SetEnabled(false);
    EXPECT_EQ(Differing(changing, Draw(), 0, 1920), 0);
    Backdrop()->SetEnabled(true);

    // Standing again (the tip's text settled), it is kept, and not copied again frame after frame.
    RunSeconds(2);
    const int kept = Backdrop()->Copies();
    EXPECT_GE(kept, 1);
    engine.RunFrames(10);
    EXPECT_EQ(Backdrop()->Copies(), kept);
    Frame standing = Shown();
    Backdrop()->SetEnabled(false);
    EXPECT_EQ(Differing(standing, Draw(), 0, 1920), 0);
}

TEST_F(ResultScreenTest, TheDimFadesInOverTheSceneKeptOnceAndStaysBitExact) {
    ShowResult(2);
    engine.Step();
    Frame previous = Shown();
    ASSERT_TRUE(Result()->IsEntering());
    const int misses = Backdrop()->Misses(), hits = Backdrop()->Hits();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        engine.Step(); // updates, then draws what it shows
        Frame kept = Shown();
        EXPECT_GT(Differing(kept, previous, 1500, 1900), 10000) << "the dim over the scene darkens";
        EXPECT_FALSE(Backdrop()->KeepsOwnGraphics()) << "the fading dim is drawn over the kept scene";
        previous = kept;
    }
    EXPECT_TRUE(Result()->IsEntering());
    EXPECT_EQ(Backdrop()->Misses(), misses) << "the scene under the fading dim is drawn once";
    EXPECT_EQ(Backdrop()->Hits(), hits + 8);
    // A fading frame gives the very pixels of one drawn whole.
    Backdrop()->SetEnabled(false);
    EXPECT_EQ(Differing(previous, Draw(), 0, 1920), 0);
    Backdrop()->SetEnabled(true);

    // At rest the dim is kept with the scene, still bit for bit.
    RunSeconds(0.5);
    EXPECT_TRUE(Backdrop()->KeepsOwnGraphics());
    Frame kept = Draw();
    Backdrop()->SetEnabled(false);
    EXPECT_EQ(Differing(kept, Draw(), 0, 1920), 0);
    Backdrop()->SetEnabled(true);
}

TEST_F(ResultScreenTest, TheWinsConfettiIsRasterisedAheadAndThatRasterIsTheOneDrawn) {
    PlayerData::Instance()->SetCurrentLevel(2);
    topBar = manager->OpenUI<PanelTopBar>();
    game = manager->OpenUI<PanelGame>();
    engine::SceneObject* confetti = nullptr;
    for (size_t i = 0; i < game->mGobWin->ChildCount(); ++i)
        if (game->mGobWin->Child(i)->Name() == "Confetti") confetti = game->mGobWin->Child(i);
    ASSERT_TRUE(confetti);
    auto sprite = confetti->GetComponent<engine::Image>()->GetSprite();
    ASSERT_TRUE(sprite);
    Draw();
    EXPECT_EQ(sprite->RasterBytes(), 0u);
    EXPECT_FALSE(sprite->IsPreparing());
    RunSeconds(0.5);
    EXPECT_TRUE(sprite->IsPreparing() || sprite->RasterBytes() > 0) << "asked for once the level is on screen";
    game->ShowWin(true);
    Draw();
    EXPECT_FALSE(sprite->IsPreparing());
    EXPECT_EQ(sprite->RasterBytes(), 1080u * 1080u * 4u) << "the prepared raster is drawn, no second one made";
}

// Once the level has been on screen a while, winning renders no text: the win's and the result's labels (those
// given their text only when they show, and the payouts the roller swings between) were rendered ahead.
TEST_F(ResultScreenTest, TheWinsAndTheResultsTextsAreRenderedAhead) {
    PlayerData::Instance()->SetCurrentLevel(4);
    PlayerData::Instance()->SetDiamond(100);
    topBar = manager->OpenUI<PanelTopBar>();
    game = manager->OpenUI<PanelGame>();
    RunSeconds(3);
    engine::FrameProfile::SetEnabled(true);
    engine::FrameProfile::Take();
    std::vector<std::string> rendered;
    auto run = [&](double pSeconds) {
        for (int frame = 0; frame < static_cast<int>(pSeconds * 60); ++frame) {
            engine.Step();
            for (auto& [stage, ms] : engine::FrameProfile::Take())
                if (stage == "text raster") rendered.push_back("frame " + std::to_string(frame));
        }
    };
    game->ShowWin(true);
    run(0.5);
    game->ShowOver();
    run(2.5); // the roller swinging, the continue button shown
    engine::FrameProfile::SetEnabled(false);
    EXPECT_TRUE(Result()->mTxtDiamond->Owner()->ActiveInHierarchy());
    EXPECT_EQ(rendered, std::vector<std::string>{});
}

TEST_F(ResultScreenTest, ToastCountUpAndCoinsKeepTheWayForwardClear) {
    struct Case {
        const char* rule;
        int level;
        std::function<void()> check;
    } cases[] = {
        {"the no-ads toast rests above the block, clear of its buttons and on screen", 4,
         [this] {
             RunSeconds(1.6f);
             UIUtils::ShowNoAdsTip();
             RunSeconds(0.5f);
             auto* tips = manager->GetUI<PanelTips>();
             ASSERT_TRUE(tips && tips->IsOpened());
             Area toast = AreaOf(tips->mCvsBg->Owner());
             EXPECT_FALSE(toast.Overlaps(AreaOf(Result()->mBtnContinue->Owner())));
             EXPECT_FALSE(toast.Overlaps(AreaOf(Result()->mBtnAdCoin->Owner())));
             EXPECT_FALSE(toast.Overlaps(AreaOf(Result()->mTxtDiamond->Owner())));
             EXPECT_GE(toast.y0, 180) << "below the top bar";
         }},
        {"without the result the toast keeps its usual place", 0,
         [this] {
             topBar = manager->OpenUI<PanelTopBar>();
             game = manager->OpenUI<PanelGame>();
             UIUtils::ShowNoAdsTip();
             RunSeconds(0.5f);
             Area toast = AreaOf(manager->GetUI<PanelTips>()->mCvsBg->Owner());
             EXPECT_NEAR((toast.y0 + toast.y1) / 2, 1920 * (1 - 0.27f) - 100, 1);
         }},
        {"the next level waits until the counter has counted up to the new balance", 6,
         [this] {
             RunSeconds(1.6f);
             Result()->mBtnContinue->OnClick().Invoke();
             int frames = 0;
             while (nextCalls == 0 && frames < 300) {
                 engine.Step();
                 ++frames;
                 if (nextCalls == 0) continue;
                 EXPECT_FALSE(topBar->mDiamondShower->IsCounting());
                 EXPECT_EQ(topBar->mDiamondShower->CurrentNum(), PlayerData::Instance()->Diamond());
             }
             EXPECT_EQ(nextCalls, 1);
             EXPECT_GE(frames, 90) << "not before the 1.5 s the block waits";
         }},
        {"coins burst from the payout's icon, not from the native-ad strip", 2,
         [this] {
             RunSeconds(0.5f);
             engine::Vec2 payout = ReferencePointOf(Result()->mGobDiamond.Get());
             engine::Vec2 strip = ReferencePointOf(game->mRctNative->Owner());
             Result()->mBtnContinueOnly->OnClick().Invoke();
             engine::SceneObject* icon = topBar->mImgResIcon->Owner();
             ASSERT_GT(icon->ChildCount(), 1u);
             engine::Vec2 coin = ReferencePointOf(icon->Child(icon->ChildCount() - 1));
             EXPECT_LT(engine::Vec2::Distance(coin, payout), 2);
             EXPECT_GT(engine::Vec2::Distance(coin, strip), 300);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        nextCalls = 0;
        if (c.level > 0) ShowResult(c.level);
        c.check();
        for (auto* panel : {static_cast<BasePanel*>(game), static_cast<BasePanel*>(manager->GetUI<PanelTips>())})
            if (panel && panel->IsOpened()) manager->CloseUI(panel);
        engine.Step();
    }
}
