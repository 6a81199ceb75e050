// The game screen's level bar and reward-module buttons: shown only for an accessible, registered player; bands
// of 20 levels with a milestone every 5; the fill tween of a won level and the reached milestone.
#include <gtest/gtest.h>

#include "engine/tween/Tween.h"
#include "foundation/Tools.h"
#include "ui/GameScreenFixture.h"

namespace {

// Opens the game screen at a given level and reads the level bar's fill, milestone spots and
// visibility, along with the reward-module buttons. The module's access and registration flags
// decide what is shown; they are read when the screen opens, so tests set them beforehand or
// trigger a refresh afterwards. Winning a level starts a fill tween, and its callback tells
// whether a milestone was reached.
class MMOLevelBarTest : public GameScreenTest {
protected:
    void OpenAsMember(int pLevel) {
        Module()->SetAccessibleForTest(true);
        Module()->SetRegisteredForTest(true);
        OpenGameScreen(pLevel);
    }
    MMOLevelBar* Bar() const { return game->LevelBar(); }
    float Fill() const { return Bar()->mImgProgress->FillAmount(); }
    std::vector<MMOLevelSpot*> Spots() const { return Tools::GetChildList<MMOLevelSpot>(Bar()->mCtnSpot.Get()); }
};

} // namespace

// Entering level 6 means five levels are won, 5 / 20 = 0.25. The spots lie 225 units apart, 45 per
// level, from -255 for level 5 to 420 for level 20.
TEST_F(MMOLevelBarTest, EnteringLevelSixShowsAQuarterAndTheFirstMilestonePassed) {
    OpenAsMember(6);
    ASSERT_TRUE(Shown(Bar()));
    EXPECT_FLOAT_EQ(Fill(), 0.25f);
    std::vector<MMOLevelSpot*> spots = Spots();
    ASSERT_EQ(spots.size(), 4u);
    const int levels[] = {5, 10, 15, 20};
    const float xs[] = {-255, -30, 195, 420};
    for (size_t i = 0; i < spots.size(); ++i) {
        SCOPED_TRACE(levels[i]);
        EXPECT_EQ(spots[i]->mLevel, levels[i]);
        EXPECT_EQ(spots[i]->mTxtLevel->GetText(), "Level" + std::to_string(levels[i]));
        EXPECT_EQ(engine::RectTransform::Of(spots[i]->Owner())->AnchoredPosition(), (engine::Vec2{xs[i], 0}));
        EXPECT_TRUE(spots[i]->Owner()->ActiveSelf());
        EXPECT_EQ(spots[i]->mGobPassed->ActiveSelf(), levels[i] == 5);
    }
    EXPECT_FALSE(Bar()->mTplSpot->ActiveSelf()) << "the template stays hidden";
}

TEST_F(MMOLevelBarTest, BandsOfTwentyLevels) {
    struct Case {
        int level;
        float fill;
        int firstSpot;
        // The fill counts levels won within the band: level 20 has 19 of 20, or 0.95, with 5, 10
        // and 15 passed. Level 21 starts the next band at 0, and level 47 has 6 of 20, or 0.3,
        // with 45 passed.
        int passed;
    } cases[] = {{1, 0, 5, 0}, {20, 0.95f, 5, 3}, {21, 0, 25, 0}, {40, 0.95f, 25, 3}, {47, 0.3f, 45, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        OpenAsMember(c.level);
        EXPECT_FLOAT_EQ(Fill(), c.fill);
        std::vector<MMOLevelSpot*> spots = Spots();
        ASSERT_EQ(spots.size(), 4u);
        EXPECT_EQ(spots.front()->mLevel, c.firstSpot);
        int passed = 0;
        for (auto* spot : spots)
            passed += spot->mGobPassed->ActiveSelf() ? 1 : 0;
        EXPECT_EQ(passed, c.passed);
        // Each case builds a new canvas, so the old one is destroyed and a frame run before the
        // next.
        engine::SceneObject::Destroy(uiRoot);
        engine.Step();
    }
}

TEST_F(MMOLevelBarTest, InitialisingAgainReplacesTheSpots) {
    OpenAsMember(6);
    // Level 26 belongs to the band 21 to 40, so the first spot becomes 25. The child count after
    // the frame shows that the old four are gone and not merely joined by new ones.
    Bar()->InitBar(26, 20, 5);
    engine.Step();
    std::vector<MMOLevelSpot*> spots = Spots();
    ASSERT_EQ(spots.size(), 4u);
    EXPECT_EQ(spots.front()->mLevel, 25);
    EXPECT_EQ(Bar()->mCtnSpot->ChildCount(), 4u);
}

// The fill goes from 9 / 20 to 10 / 20. After 15 frames the 18-frame tween is still running, so
// neither the callback nor the passed mark may have come; 6 more frames take it past the end.
TEST_F(MMOLevelBarTest, WinningLevelTenFillsToHalfThenReportsTheMilestone) {
    OpenAsMember(10);
    EXPECT_FLOAT_EQ(Fill(), 0.45f);
    int calls = 0;
    bool reached = false;
    Bar()->PassLevel(10, [&](bool pReached) {
        ++calls;
        reached = pReached;
    });
    EXPECT_TRUE(engine::Tween::IsTweening(Bar()->mImgProgress.Get()));
    RunSeconds(0.25f);
    EXPECT_EQ(calls, 0) << "reported when the 0.3 s fill ends";
    EXPECT_FALSE(Spots()[1]->mGobPassed->ActiveSelf());
    RunSeconds(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(reached);
    EXPECT_FLOAT_EQ(Fill(), 0.5f);
    EXPECT_TRUE(Spots()[1]->mGobPassed->ActiveSelf());
    EXPECT_FALSE(Spots()[2]->mGobPassed->ActiveSelf());

    // Level 11 is no multiple of 5. The flag is still true from level 10, so reading false proves
    // that this callback ran.
    Bar()->PassLevel(11, [&](bool pReached) { reached = pReached; });
    RunSeconds(0.4f);
    EXPECT_FALSE(reached);
    EXPECT_FLOAT_EQ(Fill(), 0.55f);
}

TEST_F(MMOLevelBarTest, HiddenAndNeverReachedUnlessAccessibleAndRegistered) {
    struct Case {
        bool accessible, registered;
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.accessible << c.registered);
        Module()->SetAccessibleForTest(c.accessible);
        Module()->SetRegisteredForTest(c.registered);
        OpenGameScreen(10);
        EXPECT_FALSE(Shown(Bar()));
        EXPECT_TRUE(Spots().empty());
        int calls = 0;
        // Starts as true so that the false expected below can come only from the callback.
        bool reached = true;
        // With the bar hidden there is no tween to wait for, and the caller must still get its
        // answer. No frame is run before the check.
        Bar()->PassLevel(10, [&](bool pReached) {
            ++calls;
            reached = pReached;
        });
        EXPECT_EQ(calls, 1) << "answered at once";
        EXPECT_FALSE(reached);
        engine::SceneObject::Destroy(uiRoot);
        engine.Step();
    }
}

TEST_F(MMOLevelBarTest, ModuleButtonsFollowAccessAndOpenTheModuleOnTheirPart) {
    OpenGameScreen(3, 70);
    MMOBtns* buttons = game->mMMOBtns.Get();
    EXPECT_FALSE(Shown(buttons->mBtnRobux.Get()));
    EXPECT_FALSE(Shown(buttons->mBtnSkin.Get()));
    EXPECT_FALSE(Shown(buttons->mBtnInvitationCode.Get())) << "nobody can be invited while the module is off";

    Module()->SetAccessibleForTest(true);
    // Calling OnOpen again makes the open screen read the changed access flag. Registration is not
    // set here, as these two buttons need access alone.
    game->OnOpen();
    EXPECT_TRUE(Shown(buttons->mBtnRobux.Get()));
    EXPECT_TRUE(Shown(buttons->mBtnSkin.Get()));

    LogCapture log;
    buttons->mBtnRobux->OnClick().Invoke();
    EXPECT_TRUE(log.Contains("Reward module: enter part 0 with 70 diamonds at level 3"));
    buttons->mBtnSkin->OnClick().Invoke();
    EXPECT_TRUE(log.Contains("Reward module: enter part 1 with 70 diamonds at level 3"));
}

TEST_F(MMOLevelBarTest, InvitationRefreshesTheTopBarIconAndTheBar) {
    OpenGameScreen(12);
    EXPECT_FALSE(Shown(Bar()));
    Module()->SetAccessibleForTest(true);
    Module()->SetRegisteredForTest(true);
    // Calls the handler directly, as if an invitation had just succeeded. The flags changed after
    // the screen opened, so this call is what brings up the bar, at 11 / 20 = 0.55, and switches
    // the icon.
    game->mMMOBtns->DelInvited();
    EXPECT_EQ(topBar->mImgResIcon->SpritePath(), topBar->mSprRobux);
    ASSERT_TRUE(Shown(Bar()));
    EXPECT_FLOAT_EQ(Fill(), 0.55f);
}
