/*
 * Shows the settings sheet, writes its toggles through to the stored settings and the running
 * managers, and starts a restore. Awake binds the buttons; OnOpen subscribes, loads the toggles
 * and slides the sheet in, and OnClose drops the subscriptions. Closing by tap goes through
 * OnClickClose, which slides the sheet out first and calls Close at the end. mIsSliding spans both
 * slides and keeps OnClickClose from acting in the middle of one.
 */
#include "ui/PanelSettings.h"

#include "engine/ui/UiTweens.h"
#include "foundation/AudioManager.h"
#include "foundation/SettingData.h"
#include "foundation/VibrateManager.h"
#include "monetisation/IAPTool.h"
#include "monetisation/ORVSDKManager.h"
#include "ui/UIUtils.h"
#include "ui/widgets/LanguageConfig.h"

void PanelSettings::Reflect(engine::FieldVisitor& pVisitor) {
    engine::VisitRef(pVisitor, "mCvsBg", mCvsBg);
    engine::VisitRef(pVisitor, "mRctBg", mRctBg);
    engine::VisitRef(pVisitor, "mBtnMask", mBtnMask);
    engine::VisitRef(pVisitor, "mBtnClose", mBtnClose);
    engine::VisitRef(pVisitor, "mTglSound", mTglSound);
    engine::VisitRef(pVisitor, "mTglVibrate", mTglVibrate);
    engine::VisitRef(pVisitor, "mBtnRestore", mBtnRestore);
    engine::VisitRef(pVisitor, "mBtnPrivacy", mBtnPrivacy);
    engine::VisitRef(pVisitor, "mBtnPolicy", mBtnPolicy);
    engine::VisitRef(pVisitor, "mTxtRestore", mTxtRestore);
}

void PanelSettings::Awake() {
    engine::Ref<PanelSettings> self(this);
    auto bind = [&](engine::Ref<engine::Button>& pButton, void (PanelSettings::*pHandler)()) {
        UIUtils::BindBtn(
            pButton.Get(),
            [self, pHandler] {
                if (self) (self.Get()->*pHandler)();
            },
            AudioClipType::None);
    };
    bind(mBtnMask, &PanelSettings::OnClickClose);
    bind(mBtnClose, &PanelSettings::OnClickClose);
    bind(mBtnRestore, &PanelSettings::OnClickRestore);
    bind(mBtnPrivacy, &PanelSettings::OnClickPrivacy);
    bind(mBtnPolicy, &PanelSettings::OnClickPolicy);
}

void PanelSettings::OnOpen() {
    // Drops subscriptions left by an opening that was not closed, so a toggle is not handled
    // twice.
    Unsubscribe();
    engine::Ref<PanelSettings> self(this);
    mRestoreToken = IAPTool::Instance()->OnRestoreDone.Subscribe([self](bool pOk) {
        if (self) self->SetRestoring(pOk);
    });
    if (auto* toggle = mTglSound.Get()) {
        mSoundToken = toggle->OnSwitch.Subscribe([self](bool pOn) {
            if (self) self->SwitchSound(pOn);
        });
        // The handler is already subscribed here; should SetIsOn raise OnSwitch, it only writes
        // back the value just read.
        toggle->SetIsOn(SettingData::Instance()->IsSoundOn());
    }
    if (auto* toggle = mTglVibrate.Get()) {
        mVibrateToken = toggle->OnSwitch.Subscribe([self](bool pOn) {
            if (self) self->SwitchVibrate(pOn);
        });
        toggle->SetIsOn(SettingData::Instance()->IsVibrateOn());
    }
    if (auto* group = mCvsBg.Get()) {
        // A fade left over from the last closing would pull the alpha down while the new one
        // raises it.
        engine::Tween::KillTweensOf(group);
        group->SetAlpha(0);
        engine::TweenFade(group, 1, kSlideSeconds);
    }
    if (auto* rect = mRctBg.Get()) {
        engine::Tween::KillTweensOf(rect);
        rect->SetAnchoredPosition({0, -160});
        mIsSliding = true;
        engine::TweenAnchorPosY(rect, 100, kSlideSeconds)->OnComplete([self] {
            if (self) self->mIsSliding = false;
        });
    }
    SetRestoring();
    // Hides the button's parent, so whatever shares that group goes with it.
    if (auto* restore = mBtnRestore.Get())
        if (auto* group = restore->Owner()->Parent()) group->SetActive(false);
    if (auto* policy = mBtnPolicy.Get()) policy->Owner()->SetActive(!ORVSDKManager::Instance()->IsIAPEnabled());
}

void PanelSettings::OnClose() {
    // Clears the flag when Close comes from elsewhere in mid-slide, so IsSliding does not report a
    // slide on a closed sheet.
    mIsSliding = false;
    Unsubscribe();
}

void PanelSettings::Unsubscribe() {
    IAPTool::Instance()->OnRestoreDone.Unsubscribe(mRestoreToken);
    if (auto* toggle = mTglSound.Get()) toggle->OnSwitch.Unsubscribe(mSoundToken);
    if (auto* toggle = mTglVibrate.Get()) toggle->OnSwitch.Unsubscribe(mVibrateToken);
    // Zero stands for no subscription, so a second call does not pass an old token again.
    mRestoreToken = mSoundToken = mVibrateToken = 0;
}

// The argument is ignored: the label follows IsRestoring, so a restore that failed and one that
// worked read the same.
void PanelSettings::SetRestoring(bool) {
    if (auto* label = mTxtRestore.Get())
        label->SetText(LanguageConfig::GetText(IAPTool::Instance()->IsRestoring() ? "Restoring" : "Restore"));
}

void PanelSettings::SwitchSound(bool pIsOn) {
    SettingData::Instance()->SetIsSoundOn(pIsOn);
    // The one toggle drives both sound and music.
    AudioManager::Instance()->SetSoundOn(pIsOn);
    AudioManager::Instance()->SetMusicOn(pIsOn);
}

void PanelSettings::SwitchVibrate(bool pIsOn) {
    SettingData::Instance()->SetIsVibrateOn(pIsOn);
    VibrateManager::Instance()->SetVibrateOn(pIsOn);
}

void PanelSettings::OnClickClose() {
    if (mIsSliding) return;
    if (auto* group = mCvsBg.Get()) engine::TweenFade(group, 0, kSlideSeconds);
    engine::Ref<PanelSettings> self(this);
    if (auto* rect = mRctBg.Get()) {
        mIsSliding = true;
        engine::TweenAnchorPosY(rect, -160, kSlideSeconds)->OnComplete([self] {
            if (!self) return;
            self->mIsSliding = false;
            self->Close();
        });
    } else {
        // Without mRctBg there is no slide whose end could call Close, so the sheet closes at
        // once.
        Close();
    }
}

void PanelSettings::OnClickRestore() {
    if (IAPTool::Instance()->IsRestoring()) return;
    IAPTool::Instance()->RestorePurchases();
    // Comes after RestorePurchases, so that the label can pick up the running state.
    SetRestoring();
}

void PanelSettings::OnClickPrivacy() { ORVSDKManager::Instance()->OpenPolicyPop(); }
void PanelSettings::OnClickPolicy() { ORVSDKManager::Instance()->OpenPolicyPop(); }
