// The secondary panels on the game scene's real canvas, driven through the frame loop: the toast's timing, the
// settings sheet opened and closed by touch, the sound and vibration switches, the special-level icon.
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/ui/AlphaGroup.h"
#include "foundation/AudioManager.h"
#include "foundation/PlayerData.h"
#include "foundation/SettingData.h"
#include "foundation/VibrateManager.h"
#include "monetisation/ORVSDKManager.h"
#include "support/ScriptedBridge.h"
#include "ui/GameCanvasFixture.h"
#include "ui/PanelGame.h"
#include "ui/PanelSettings.h"
#include "ui/PanelSpecialLevel.h"
#include "ui/PanelTips.h"
#include "ui/PanelTopBar.h"
#include "ui/UIUtils.h"
#include "ui/widgets/LanguageConfig.h"

using engine::SceneObject;
using engine::Vec2;

namespace {
// Opens the secondary panels on the real game canvas and checks them after chosen stretches of
// simulated time, so the timings are counted in frames at 60 a second. Touch tests open the top
// bar and game screen first, then tap elements by path or by object, which exercises hit testing,
// the panel's own handlers and its animation together. Results are read from the panel's widgets,
// the manager's open list, the records, and the audio and vibration singletons. A panel that
// animates out stays in the open list until its animation ends.
class GamePanelsTest : public GameCanvasTest {
protected:
    PanelTips* Tips() { return manager->GetUI<PanelTips>(); }
    PanelSettings* Settings() { return manager->GetUI<PanelSettings>(); }
    // Compares by identity against the manager's list, so it tells whether the manager has let go
    // of the panel, which IsOpened alone does not show.
    bool InOpenList(BasePanel* pPanel) {
        for (auto& panel : manager->OpenList())
            if (panel.Get() == pPanel) return true;
        return false;
    }
    // The game screen as during play, with the top bar.
    void OpenGameScreen() {
        // The top bar is opened first so that the game screen ends up last in the open list; the
        // closing test relies on that order when it checks the list's back.
        manager->OpenUI<PanelTopBar>();
        manager->OpenUI<PanelGame>();
        engine.Step();
    }
    // A failed ASSERT leaves just this helper and the test goes on. The 0.35 s wait is 21 frames,
    // enough for the sheet to finish sliding in, so later taps find its elements at rest.
    void OpenSettingsByTouch() {
        TapPath("UIRoot/PanelGame/BtnSettings");
        ASSERT_TRUE(Settings()->IsOpened());
        RunSeconds(0.35);
    }
};
} // namespace

// RunSeconds rounds to whole frames: 30 + 63 = 93 frames is just short of the 96 that make 1.6 s,
// and 6 more make 99, just past it. The two checks bracket the closing time to within a tenth of a
// second.
TEST_F(GamePanelsTest, ToastStaysUpForOnePointSixSecondsThenClosesItself) {
    UIUtils::ShowTips("Saved");
    PanelTips* tips = Tips();
    RunSeconds(0.5);
    EXPECT_TRUE(tips->IsOpened());
    EXPECT_EQ(tips->Message(), "Saved");
    EXPECT_FLOAT_EQ(tips->mCvsBg->Alpha(), 1.0f);
    RunSeconds(1.05); // 1.55 s
    EXPECT_TRUE(tips->IsOpened()) << "still fading out";
    RunSeconds(0.1); // 1.65 s
    EXPECT_FALSE(tips->IsOpened());
    EXPECT_FALSE(InOpenList(tips));
    EXPECT_FLOAT_EQ(tips->mCvsBg->Alpha(), 0.0f);
}

// The toast panel is reused, so the second call has to replace the text and restart the clock.
// After 60 + 42 = 102 frames the first toast's 96 are over, yet the panel is fully opaque; it
// closes between 93 and 99 frames after the second call.
TEST_F(GamePanelsTest, SecondToastRestartsTheTimingWithItsText) {
    UIUtils::ShowTips("First");
    PanelTips* tips = Tips();
    RunSeconds(1.0);
    UIUtils::ShowTips("Second");
    RunSeconds(0.7); // 1.7 s: the first toast would be gone
    EXPECT_TRUE(tips->IsOpened());
    EXPECT_EQ(tips->Message(), "Second");
    EXPECT_FLOAT_EQ(tips->mCvsBg->Alpha(), 1.0f);
    RunSeconds(0.85); // 2.55 s
    EXPECT_TRUE(tips->IsOpened());
    RunSeconds(0.1); // 2.65 s
    EXPECT_FALSE(tips->IsOpened());
    EXPECT_FALSE(InOpenList(tips));
}

TEST_F(GamePanelsTest, SettingsSheetOpensFromItsButtonAndSlidesIn) {
    OpenGameScreen();
    TapPath("UIRoot/PanelGame/BtnSettings");
    PanelSettings* settings = Settings();
    ASSERT_TRUE(settings->IsOpened());
    EXPECT_EQ(manager->OpenList().back().Get(), settings);
    // The tap itself runs two frames, one for the press and one for the release, so the fade has
    // barely begun here.
    EXPECT_LT(settings->mCvsBg->Alpha(), 0.5f) << "fading in";
    RunSeconds(0.35);
    EXPECT_FLOAT_EQ(settings->mCvsBg->Alpha(), 1.0f);
    // 100 is the sheet's resting height; the closing test looks for smaller values to see it
    // sliding out.
    EXPECT_FLOAT_EQ(settings->mRctBg->AnchoredPosition().y, 100.0f);
    // No purchases on this channel: the policy button shows, the restore group never does.
    EXPECT_TRUE(settings->mBtnPolicy->Owner()->ActiveInHierarchy());
    EXPECT_FALSE(settings->mBtnRestore->Owner()->ActiveInHierarchy());
}

TEST_F(GamePanelsTest, SettingsSheetClosesByItsCloseButtonAndByTheMaskAfterItsAnimation) {
    OpenGameScreen();
    struct Case {
        const char* what;
        bool closeButton;
    };
    // Both ways of closing run on the same game screen, so the second pass also shows that the
    // sheet can be opened again after it has closed.
    for (Case c : {Case{"close button", true}, Case{"mask", false}}) {
        SCOPED_TRACE(c.what);
        OpenSettingsByTouch();
        PanelSettings* settings = Settings();
        // The mask is touched below the sheet, near the bottom of the screen.
        Vec2 where = c.closeButton ? ReferencePointOf(settings->mBtnClose->Owner())
                                   : Vec2{engine::Screen::ReferenceWidth() / 2, 1850};
        Tap(where);
        // With the two frames of the tap, 14 frames have passed since the press and the slide is
        // still running. The 9 frames that follow bring it to 23, by which time the sheet must be
        // closed and off the list.
        RunSeconds(0.2);
        EXPECT_TRUE(settings->IsOpened()) << "still sliding out";
        EXPECT_LT(settings->mRctBg->AnchoredPosition().y, 100.0f);
        RunSeconds(0.15);
        EXPECT_FALSE(settings->IsOpened());
        EXPECT_FALSE(InOpenList(settings));
        EXPECT_EQ(manager->OpenList().back().Get(), manager->GetUI<PanelGame>());
    }
}

TEST_F(GamePanelsTest, TouchOnTheSheetItselfDoesNotCloseIt) {
    OpenGameScreen();
    OpenSettingsByTouch();
    // The title lies inside the sheet, so the touch must not reach the mask behind it. The 0.5 s
    // wait outlasts the closing animation, so a close started by mistake would have finished and
    // be seen.
    Tap(ReferencePointOf(Settings()->mRctBg->Owner()->Find("Title")));
    RunSeconds(0.5);
    EXPECT_TRUE(Settings()->IsOpened());
}

TEST_F(GamePanelsTest, SoundToggleStoresTheSwitchAndSilencesMusicAndEffects) {
    OpenGameScreen();
    OpenSettingsByTouch();
    AudioManager* audio = AudioManager::Instance();
    // The loop below expects off and then on, which holds only if the switch starts on.
    ASSERT_TRUE(SettingData::Instance()->IsSoundOn());
    EXPECT_TRUE(audio->MusicPlayer()->Enabled());
    // Each tap flips the switch once, and every place that holds its state must agree: the record
    // in memory, the saved JSON, both audio players and the pair of on and off signs.
    for (bool expected : {false, true}) {
        Tap(Settings()->mTglSound->Owner());
        EXPECT_EQ(SettingData::Instance()->IsSoundOn(), expected);
        EXPECT_EQ(SaveFileJson()["SettingData"]["mIsSoundOn"].get<bool>(), expected);
        EXPECT_EQ(audio->MusicPlayer()->Enabled(), expected);
        EXPECT_EQ(audio->SoundPlayer()->Enabled(), expected);
        EXPECT_EQ(Settings()->mTglSound->mSignOn->ActiveSelf(), expected);
        EXPECT_EQ(Settings()->mTglSound->mSignOff->ActiveSelf(), !expected);
    }
}

TEST_F(GamePanelsTest, VibrationToggleStoresTheSwitchAndSetsTheVibrator) {
    OpenGameScreen();
    OpenSettingsByTouch();
    Tap(Settings()->mTglVibrate->Owner());
    EXPECT_FALSE(SettingData::Instance()->IsVibrateOn());
    EXPECT_FALSE(SaveFileJson()["SettingData"]["mIsVibrateOn"].get<bool>());
    EXPECT_FALSE(VibrateManager::Instance()->IsVibrateOn());
    EXPECT_TRUE(SettingData::Instance()->IsSoundOn()) << "the other switch is untouched";
}

TEST_F(GamePanelsTest, OpeningTheSheetAppliesTheStoredSwitchesAgain) {
    SettingData::Instance()->SetIsSoundOn(false);
    // The players are switched on behind the record's back, so record and audio disagree. Opening
    // the sheet must settle this in favour of the record.
    AudioManager::Instance()->SetMusicOn(true);
    AudioManager::Instance()->SetSoundOn(true);
    OpenGameScreen();
    OpenSettingsByTouch();
    EXPECT_FALSE(Settings()->mTglSound->IsOn());
    EXPECT_FALSE(AudioManager::Instance()->MusicPlayer()->Enabled());
    EXPECT_FALSE(AudioManager::Instance()->SoundPlayer()->Enabled());
    // Closing drops the subscriptions: the toggle no longer writes the records.
    Tap(ReferencePointOf(Settings()->mBtnClose->Owner()));
    // 24 frames let the closing animation finish, as the sheet counts as open until then.
    RunSeconds(0.4);
    Settings()->mTglSound->SetIsOn(true);
    EXPECT_FALSE(SettingData::Instance()->IsSoundOn());
}

// Integer division followed by a cap: 37 / 10 gives 3, while 90 / 10 gives 9 and is cut to 5. A
// spacing of zero or less gives 0 instead of a division.
TEST(PanelSpecialLevel, IconIndexIsTheLevelOverTheSpacingCappedAtFive) {
    struct Case {
        int level, every, expected;
    };
    const Case cases[] = {
        {37, 10, 3}, {90, 10, 5}, {0, 10, 0}, {9, 10, 0}, {50, 10, 5}, {59, 10, 5}, {37, 0, 0}, {37, -3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelSpecialLevel::IconIndex(c.level, c.every), c.expected) << c.level << " / " << c.every;
}

TEST_F(GamePanelsTest, SpecialLevelOfferShowsTheIconOfTheLevel) {
    // The built-in SpecialLevel spacing is 4: level 13 shows icon 3.
    ASSERT_EQ(ORVSDKManager::Instance()->GetConfigInt(ORVParamKey::SpecialLevel), 4);
    PlayerData::Instance()->SetCurrentLevel(13);
    auto* special = manager->OpenUI<PanelSpecialLevel>();
    engine.Step();
    EXPECT_EQ(special->mImgIcon->SpritePath(), "Image/SpecialIcons/Special3");
    ASSERT_TRUE(special->mImgIcon->GetSprite());
    // The image takes the sprite's own size, so icons of other dimensions are not stretched.
    EXPECT_EQ(special->mImgIcon->Rect()->Size(), special->mImgIcon->GetSprite()->Size());
}

TEST_F(GamePanelsTest, BothPrivacyEntriesOpenTheSdkPolicyDialog) {
    ScriptedBridge& bridge = ScriptedBridge::Get();
    for (const char* channel : {"GooglePlay", ""}) {
        SCOPED_TRACE(channel);
        bridge.channel = channel;
        // The calls are cleared for each channel, so the expected 2 is one per button. Listeners
        // left over from the previous opening would raise the count.
        bridge.calls.clear();
        PanelSettings* settings = manager->OpenUI<PanelSettings>();
        ASSERT_NE(settings, nullptr);
        // Invoke runs the click listeners directly, so the test does not depend on which of the
        // two buttons the channel shows.
        settings->mBtnPrivacy->OnClick().Invoke();
        settings->mBtnPolicy->OnClick().Invoke();
        EXPECT_EQ(bridge.CountCalls("OpenPolicyPop"), 2);
        manager->CloseUI<PanelSettings>();
    }
}
