// The level result on the real game screen: payout, the roller variant from level 4, the multiplier ad, continue,
// the fly-in into the top bar and the hand-over to the next level.
#include <gtest/gtest.h>

#include <climits>

#include "monetisation/ORVSDKManager.h"
#include "support/ScriptedBridge.h"
#include "ui/GameScreenFixture.h"
#include "ui/PanelTips.h"
#include "ui/UIManager.h"
#include "ui/widgets/LanguageConfig.h"

namespace {

// Drives the level result through the real game screen and checks what it pays, shows and flies.
// WinLevel opens a level, wins it and shows the result, which pays the base of 1000 at once. The
// tests then press buttons, run time forward and compare the balance, the payout label, the coins
// under the top bar's icon and the number of continuations. Tests that need another base call Init
// on the result themselves; that pays no base, so the balance moves by the ad's extra alone.
// ScriptedBridge decides how an ad ends, and a Step must follow the press before its reward is
// checked.
class ResultPartTest : public GameScreenTest {
protected:
    // Opens the screen at the level, wins it and shows the result (the native switch is off by default).
    void WinLevel(int pLevel, int pDiamond = 0) {
        OpenGameScreen(pLevel, pDiamond);
        game->DelClickNext = [this] { ++nextCalls; };
        game->ShowWin(true);
        game->ShowOver();
    }
    MultipleRoller* Roller() const { return Result()->mRoller.Get(); }
    engine::Transform& Needle() const { return Roller()->mRctNeedle->Owner()->transform(); }
    // Puts the needle at a local x and lets the roller report it, as a frame of rolling would.
    void PlaceNeedle(float pX) {
        Needle().localPosition.x = pX;
        Roller()->SetMultiple();
    }
    // The text carries its leading plus sign, so a caller that needs the number has to strip the
    // first character.
    std::string Payout() const { return Result()->mTxtDiamond->GetText(); }
    // Fires the listeners directly, without pointer input or a visibility check, so whether a
    // button can be seen has to be asserted separately.
    void Click(engine::Ref<engine::Button>& pButton) { pButton->OnClick().Invoke(); }
    // Coins currently flying into the top bar's icon.
    int CoinsInFlight() const {
        // Flying coins are children of the icon. Destroyed or inactive children are skipped, so
        // the count covers what is on its way at this moment.
        engine::SceneObject* icon = topBar->mImgResIcon->Owner();
        int count = 0;
        for (size_t i = 0; i < icon->ChildCount(); ++i)
            if (icon->Child(i)->IsAlive() && icon->Child(i)->ActiveSelf()) ++count;
        return count;
    }
    int Diamonds() const { return PlayerData::Instance()->Diamond(); }
    std::string Toast() const {
        PanelTips* tips = UIManager::Instance()->GetUI<PanelTips>();
        // Empty both when the panel does not exist and when it is closed, so comparing with a text
        // also proves that the toast is open.
        return tips && tips->IsOpened() ? tips->Message() : std::string();
    }

    int nextCalls = 0;
};

} // namespace

TEST_F(ResultPartTest, LevelThreePaysWithASingleContinueAndLevelFourIsTheFirstWithTheRoller) {
    struct Case {
        int level;
        bool roller;
    } cases[] = {{1, false}, {3, false}, {4, true}, {25, true}};
    // Levels 3 and 4 stand on either side of the switch to the roller; 1 and 25 check that the
    // rule holds further out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        WinLevel(c.level, 50);
        // With the native switch off the result shows within ShowOver, and the base is already paid.
        ASSERT_TRUE(Shown(Result()));
        EXPECT_TRUE(Shown(game->mRctNative.Get()));
        // The 50 diamonds from before plus the base of 1000, with no button pressed yet.
        EXPECT_EQ(Diamonds(), 1050);
        EXPECT_EQ(Payout(), "+1000");
        EXPECT_EQ(Shown(Result()->mBtnContinueOnly.Get()), !c.roller);
        EXPECT_EQ(Shown(Result()->mBtnNormalGroup.Get()), c.roller);
        EXPECT_EQ(Roller()->IsRolling, c.roller);
        EXPECT_TRUE(Shown(Result()->mGobDiamond.Get()));
        EXPECT_FALSE(Shown(Result()->mGobRobux.Get()));
        // The next case opens a screen of its own, so this one is destroyed first and a frame is
        // run for the destruction to take effect.
        engine::SceneObject::Destroy(uiRoot);
        engine.Step();
    }
}

TEST_F(ResultPartTest, RollerVariantLoopsTheWheelSoundAndHoldsBackItsContinueButton) {
    WinLevel(4);
    engine::AudioSource* wheel = Result()->mWheelAS.Get();
    ASSERT_NE(wheel, nullptr);
    EXPECT_TRUE(wheel->Loop());
    EXPECT_FLOAT_EQ(wheel->Volume(), 0.6f);
    EXPECT_NE(wheel->Clip(), nullptr);
    EXPECT_TRUE(Shown(Result()->mBtnAdCoin.Get()));
    EXPECT_FALSE(Shown(Result()->mBtnContinue.Get()));
    // 1.4 s and then 1.6 s in total bracket the 1.5 s after which the continue button appears.
    RunSeconds(1.4f);
    EXPECT_FALSE(Shown(Result()->mBtnContinue.Get()));
    RunSeconds(0.2f);
    EXPECT_TRUE(Shown(Result()->mBtnContinue.Get()));

    // The payout follows the needle every frame.
    float before = Needle().localPosition.x;
    engine.Step();
    EXPECT_NE(Needle().localPosition.x, before);
    // The label is read after the same step that moved the needle, so both sides use one position.
    // The cast drops any fraction, as the label does.
    EXPECT_EQ(Payout(), "+" + std::to_string(static_cast<int>(1000 * Roller()->Multiple())));
}

TEST_F(ResultPartTest, CompletedAdPaysTheMultipleFrozenAtPressTime) {
    struct Case {
        int base;
        float needleX;
        const char* shown;
        int extra;
    } cases[] = {
        {10, 150, "+20", 10}, // 2X
        {7, 300, "+10", 3},   // 1.5X: 10.5 and 3.5 truncated
        {10, -40, "+30", 20}, // 3X, left of the centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        OpenGameScreen(4, 100);
        game->DelClickNext = [this] { ++nextCalls; };
        game->ShowWin(true);
        // The result is switched on by hand instead of through ShowOver, which would pay 1000 and
        // fix the base. Here the balance stays at 100 until the ad pays.
        Result()->Owner()->SetActive(true);
        Result()->Init(c.base, true, {0, 0, 0}, [this] { ++nextCalls; });
        // The fixture lives through all the cases, so the count has to start again for each.
        nextCalls = 0;
        PlaceNeedle(c.needleX);
        EXPECT_EQ(Payout(), c.shown);

        ScriptedBridge::Get().rewardMode = ScriptedBridge::AdMode::Auto;
        LogCapture log;
        Click(Result()->mBtnAdCoin);
        engine.Step(); // the reward arrives at the next frame
        // The extra is base x (multiple - 1), since the base counts as already paid: 10 at 3X adds
        // 20, and 7 at 1.5X adds 3.5, cut to 3.
        EXPECT_EQ(Diamonds(), 100 + c.extra);
        EXPECT_EQ(Payout(), c.shown);
        EXPECT_FALSE(Roller()->IsRolling);
        EXPECT_EQ(Result()->mWheelAS.Get(), nullptr);
        EXPECT_TRUE(ScriptedBridge::Get().HasCall("showRewardAd RV_Get_Coin -1"));
        EXPECT_TRUE(log.Contains("Reward module: result page Get_More"));
        // base x multiple flies: that many coins (at most 20), the counter ending on the player's diamonds.
        int flown = std::stoi(std::string(c.shown).substr(1));
        // The coins follow the whole payout, not the extra: 7 at 1.5X flies 10 coins, while 10 at
        // 3X would be 30 and stops at 20.
        EXPECT_EQ(CoinsInFlight(), std::min(flown, 20));
        EXPECT_FALSE(Shown(Result()->mBtnAdCoin.Get()));
        EXPECT_FALSE(Shown(Result()->mBtnContinue.Get()));

        RunSeconds(1.4f);
        EXPECT_EQ(nextCalls, 0);
        RunSeconds(0.4f); // 1.5 s, and the top bar's count-up has ended
        EXPECT_EQ(nextCalls, 1);
        RunSeconds(2);
        EXPECT_EQ(nextCalls, 1) << "the continuation runs once";
        EXPECT_EQ(topBar->mDiamondShower->CurrentNum(), Diamonds());
        // The cases share one bridge, so the mode is put back before the next screen opens.
        ScriptedBridge::Get().rewardMode = ScriptedBridge::AdMode::NoFill;
        engine::SceneObject::Destroy(uiRoot);
        engine.Step();
    }
}

TEST_F(ResultPartTest, MultipliedPayoutsNearTheLimitSaturate) {
    struct Case {
        int base;
        int diamonds;
        const char* shown;
    } cases[] = {
        {10, INT_MAX - 5, "+30"},      // the balance stops at INT_MAX
        {1 << 30, 100, "+2147483647"}, // 3 x 2^30 does not fit: shown and paid as INT_MAX
        {INT_MAX, INT_MAX, "+2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        OpenGameScreen(4, c.diamonds);
        game->ShowWin(true);
        Result()->Owner()->SetActive(true);
        Result()->Init(c.base, true, {0, 0, 0}, [] {});
        PlaceNeedle(-40); // 3X
        // The label saturates by itself, apart from the balance: the first case shows its full +30
        // although only 5 more diamonds fit.
        EXPECT_EQ(Payout(), c.shown);
        ScriptedBridge::Get().rewardMode = ScriptedBridge::AdMode::Auto;
        Click(Result()->mBtnAdCoin);
        engine.Step(); // the reward arrives at the next frame
        // For base 2^30 the extra at 3X is 2 x 2^30 = 2147483648, one above INT_MAX, so it is
        // clamped before it is added and the sum with 100 is clamped again. Taking the base from
        // the clamped label instead would end at 1073741923.
        EXPECT_EQ(Diamonds(), INT_MAX);
        ScriptedBridge::Get().rewardMode = ScriptedBridge::AdMode::NoFill;
        engine::SceneObject::Destroy(uiRoot);
        engine.Step();
    }
}

TEST_F(ResultPartTest, AdOutsideEveryRangeAddsNothing) {
    OpenGameScreen(4, 100);
    game->ShowWin(true);
    Result()->Owner()->SetActive(true);
    Result()->Init(10, true, {0, 0, 0}, [] {});
    // Sets the needle's travel so that 455 lies within it. No multiple applies there, so the
    // payout is the plain base and the extra is 10 x 0.
    Roller()->mRollArea = {-460, 460};
    PlaceNeedle(455);
    EXPECT_EQ(Payout(), "+10");
    ScriptedBridge::Get().rewardMode = ScriptedBridge::AdMode::Auto;
    Click(Result()->mBtnAdCoin);
    engine.Step();
    EXPECT_EQ(Diamonds(), 100);
    // The base still flies, one coin per diamond, although the balance does not change.
    EXPECT_EQ(CoinsInFlight(), 10);
}

TEST_F(ResultPartTest, AdNotShownFreezesTheNeedleAndTheLabelShowsWhatContinuePays) {
    WinLevel(5, 0);
    // Waits past the 1.5 s delay, so that the continue button is already up when the ad fails and
    // must stay up.
    RunSeconds(1.6f);
    Click(Result()->mBtnAdCoin);
    EXPECT_TRUE(ScriptedBridge::Get().HasCall("showRewardAd RV_Get_Coin -1"));
    engine.Step();
    EXPECT_EQ(Toast(), LanguageConfig::GetText("NoAdsTip"));
    float frozen = Needle().localPosition.x;
    RunSeconds(3);
    EXPECT_EQ(Needle().localPosition.x, frozen);
    EXPECT_EQ(Payout(), "+1000") << "the label shows the base that continue pays, not the frozen multiple";
    EXPECT_EQ(Diamonds(), 1000);
    EXPECT_TRUE(Shown(Result()->mBtnAdCoin.Get()));
    EXPECT_TRUE(Shown(Result()->mBtnContinue.Get()));
    EXPECT_EQ(CoinsInFlight(), 0);
    EXPECT_EQ(nextCalls, 0);

    // Continue still takes the base after a failed ad.
    Click(Result()->mBtnContinue);
    // The base went into the balance when the result appeared; continue plays the coins and moves
    // on without paying it again.
    EXPECT_EQ(Diamonds(), 1000);
    // Long enough for the 1.5 s wait and for the top bar's count-up, both of which come before the
    // next level.
    RunSeconds(1.8f);
    EXPECT_EQ(nextCalls, 1);
}

TEST_F(ResultPartTest, ContinueFliesTheBaseAndLeavesTheNeedleMoving) {
    WinLevel(6, 20);
    RunSeconds(1.6f);
    LogCapture log;
    Click(Result()->mBtnContinue);
    EXPECT_EQ(Result()->mWheelAS.Get(), nullptr);
    // Unlike a press on the ad button, continue does not freeze the needle; only the wheel's sound
    // ends.
    EXPECT_TRUE(Roller()->IsRolling);
    float x = Needle().localPosition.x;
    engine.Step();
    EXPECT_NE(Needle().localPosition.x, x);
    EXPECT_EQ(Diamonds(), 1020) << "continue pays nothing beyond the base";
    EXPECT_EQ(CoinsInFlight(), 20);
    EXPECT_TRUE(log.Contains("Reward module: result page Normal_Get"));
    // With all three buttons gone, the player cannot start a second payout while the coins fly.
    for (auto* button : {Result()->mBtnContinueOnly.Get(), Result()->mBtnAdCoin.Get(), Result()->mBtnContinue.Get()})
        EXPECT_FALSE(Shown(button));
    RunSeconds(1.8f);
    EXPECT_EQ(nextCalls, 1);
}

TEST_F(ResultPartTest, ContinueOnlyPaysTheBaseOnce) {
    WinLevel(2, 0);
    Click(Result()->mBtnContinueOnly);
    EXPECT_EQ(Diamonds(), 1000);
    EXPECT_EQ(CoinsInFlight(), 20);
    RunSeconds(1.8f);
    EXPECT_EQ(nextCalls, 1);
    RunSeconds(0.5f);
    // The counter's number and its drawn text are checked separately, since both have to arrive at
    // the balance.
    EXPECT_EQ(topBar->mDiamondShower->CurrentNum(), 1000);
    EXPECT_EQ(topBar->mDiamondShower->mTxtCurrency->GetText(), "1000");
}

TEST_F(ResultPartTest, ShowWinFalseHidesTheResultAgain) {
    WinLevel(4);
    game->ShowWin(false);
    EXPECT_FALSE(Shown(Result()));
    EXPECT_TRUE(Shown(game->mGobNormal.Get()));
    EXPECT_FALSE(Shown(game->mGobWin.Get()));
}

TEST_F(ResultPartTest, NativeAdShowsAloneForASecondWithTheBannerHidden) {
    OpenGameScreen(4);
    // The banner has to be up first, or its disappearance with the native ad would prove nothing.
    ORVSDKManager::Instance()->ShowBanner(ORVBannerAlign::BannerCenterBottomAlign);
    game->ShowWin(true);
    EXPECT_TRUE(ScriptedBridge::Get().bannerShown);
    // Called directly because the native switch is off by default. The result follows about a
    // second later, which the checks at 0.9 s and 1.1 s bracket.
    game->ShowNative();
    EXPECT_TRUE(ScriptedBridge::Get().HasCall("ShowNativeAd "));
    EXPECT_FALSE(ScriptedBridge::Get().bannerShown);
    RunSeconds(0.9f);
    EXPECT_FALSE(Shown(Result()));
    // The base is paid when the result appears, not at the win, so nothing has been added while
    // the ad stands alone.
    EXPECT_EQ(Diamonds(), 0);
    RunSeconds(0.2f);
    EXPECT_TRUE(Shown(Result()));
    EXPECT_EQ(Diamonds(), 1000);
}

TEST_F(ResultPartTest, PendingResultIsDroppedWithTheScreen) {
    OpenGameScreen(4);
    game->ShowNative();
    engine::SceneObject::Destroy(uiRoot);
    // Runs past the one-second delay. A result still pending after the screen is gone would pay
    // 1000 here.
    RunSeconds(1.5f);
    EXPECT_EQ(Diamonds(), 0);
}

TEST_F(ResultPartTest, LoopingWheelStopsWhenTheScreenGoes) {
    WinLevel(4);
    // The Ref turns false once its audio source is destroyed, so it can still be tested after the
    // screen has gone, where a raw pointer would dangle.
    engine::Ref<engine::AudioSource> wheel(Result()->mWheelAS.Get());
    ASSERT_TRUE(wheel);
    engine::SceneObject::Destroy(uiRoot);
    engine.Step();
    EXPECT_FALSE(wheel);
}

TEST_F(ResultPartTest, AdCompletedBeforeTheContinueButtonShowsKeepsItHidden) {
    WinLevel(4);
    RunSeconds(0.5f);
    ScriptedBridge::Get().rewardMode = ScriptedBridge::AdMode::Auto;
    Click(Result()->mBtnAdCoin);
    // Reaches 1.7 s after the win, past the moment the continue button would have appeared. The
    // reward has to cancel that pending appearance.
    RunSeconds(1.2f);
    EXPECT_FALSE(Shown(Result()->mBtnContinue.Get())) << "the reward was taken: no second continue";
    RunSeconds(1);
    EXPECT_EQ(nextCalls, 1);
}

TEST_F(ResultPartTest, LateOrRepeatedRewardAfterContinuePaysNothingMore) {
    WinLevel(4, 0);
    RunSeconds(1.6f);
    ScriptedBridge& bridge = ScriptedBridge::Get();
    // Hold keeps the ad open until FinishReward is called, which lets continue be pressed in
    // between.
    bridge.rewardMode = ScriptedBridge::AdMode::Hold;
    Click(Result()->mBtnAdCoin);
    Click(Result()->mBtnContinue); // the ad still runs; the player continues with the base
    EXPECT_EQ(Diamonds(), 1000);
    // Continue has already taken the payout, so neither this report nor the repeated one may add
    // the multiple's extra or start another continuation.
    bridge.FinishReward(true); // the ad reports late
    engine.Step();
    bridge.FinishReward(true); // and once more
    engine.Step();
    EXPECT_EQ(Diamonds(), 1000) << "the payout was taken once";
    RunSeconds(3);
    EXPECT_EQ(nextCalls, 1) << "the next level loads once";
}
